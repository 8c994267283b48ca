// The e-invoice writers without the validator: which details each format needs and how their
// absence is named, what XML carries of hostile text, and the Factur-X file's assembly.

#include "einvoice/EInvoice.h"
#include "EInvoiceCases.h"
#include "EInvoiceTestSupport.h"
#include "base/Text.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>

#include <functional>
#include <vector>

namespace tv {
namespace {

using namespace einvoicetest;

// Each missing-detail message ends with one of these two suffixes, naming the screen where the
// detail is entered; the expectations below compare whole strings, so any change to this wording
// must match the messages exactly.
const std::wstring kVendorTax = L" \u2014 Vendor Profile, Tax and e-invoicing";
const std::wstring kClientTax = L" \u2014 the client's Tax and e-invoicing dialog";

// One row of the table: a change applied to a fresh baseInvoice, the format whose requirements are
// checked, and the complete list missingEInvoiceDetails must answer.
struct MissingCase {
    const char* name;
    std::function<void(IssuedInvoice&)> change;
    EInvoiceFormat format;
    std::vector<std::wstring> expected; // exactly these, in this order
};

// baseInvoice is complete for every format, so each expected list names only what that row's
// change removed; an empty list means the change takes away nothing the format needs.
TEST(EInvoiceMissingDetails, EachMissingDetailNamesItselfAndWhereToEnterIt) {
    const std::vector<MissingCase> cases = {
        {"complete", [](IssuedInvoice&) {}, EInvoiceFormat::XRechnungCii, {}},
        {"no VAT or tax number",
         [](IssuedInvoice& i) { i.seller.vatid = i.seller.taxnumber = L""; },
         EInvoiceFormat::FacturX,
         {L"the seller's VAT number or tax number" + kVendorTax}},
        {"tax number alone is enough",
         [](IssuedInvoice& i) { i.seller.vatid = L""; },
         EInvoiceFormat::XRechnungUbl,
         {}},
        {"buyer reference for XRechnung",
         [](IssuedInvoice& i) { i.buyer.buyerreference = L"  "; },
         EInvoiceFormat::XRechnungCii,
         {L"the buyer reference (Leitweg-ID)" + kClientTax}},
        {"no buyer reference needed for Factur-X",
         [](IssuedInvoice& i) {
             // Factur-X: clearing every XRechnung-only detail at once (buyer reference, both
             // e-invoice addresses, seller contact, buyer postcode and city, IBAN) must still
             // report nothing, so none of them is required for this format.
             i.buyer.buyerreference = i.buyer.einvoiceemail = i.seller.einvoiceemail = L"";
             i.seller.telephone = i.seller.contactname = i.seller.email = L"";
             i.buyer.postcode = i.buyer.city = i.iban = L"";
         },
         EInvoiceFormat::FacturX,
         {}},
        {"XRechnung's contact, addresses and bank",
         [](IssuedInvoice& i) {
             // Only the buyer's city is cleared, not the postcode. The expected seven messages
             // list the seller's details, each with kVendorTax, before the buyer's, each with
             // kClientTax.
             i.seller.contactname = i.seller.telephone = i.seller.email = L"";
             i.seller.einvoiceemail = i.buyer.einvoiceemail = i.iban = L"";
             i.buyer.city = L"";
         },
         EInvoiceFormat::XRechnungUbl,
         {L"the seller's contact name" + kVendorTax, L"the seller's telephone" + kVendorTax,
          L"the seller's e-mail" + kVendorTax,
          L"the e-mail address that receives e-invoices" + kVendorTax, L"the IBAN" + kVendorTax,
          L"the buyer's city" + kClientTax,
          L"the buyer's e-mail address that receives e-invoices" + kClientTax}},
        {"reverse charge needs both VAT numbers",
         [](IssuedInvoice& i) {
             // With reverse charge, the seller's remaining tax number is not enough: both VAT ids
             // are named, each with its own screen. In the standard case, by contrast, the tax
             // number alone suffices.
             i.treatment = VatTreatment::ReverseCharge;
             i.seller.vatid = i.buyer.vatid = L"";
         },
         EInvoiceFormat::FacturX,
         {L"the seller's VAT number (for reverse charge)" + kVendorTax,
          L"the buyer's VAT number (for reverse charge)" + kClientTax}},
        {"outside the scope needs the tax number",
         [](IssuedInvoice& i) {
             // Outside the scope of VAT, the seller's VAT id is still present but does not count,
             // so removing the tax number alone produces the message.
             i.treatment = VatTreatment::OutsideScope;
             i.seller.taxnumber = L"";
         },
         EInvoiceFormat::XRechnungCii,
         {L"the seller's tax number (an invoice outside the scope of VAT shows no VAT number)" +
          kVendorTax}},
        {"exempt needs the note",
         [](IssuedInvoice& i) {
             // An exempt invoice must explain why no VAT is charged; an empty note is reported.
             // The exempt row in validCases has a note, so it passes.
             i.treatment = VatTreatment::Exempt;
             i.exemptnote = L"";
         },
         EInvoiceFormat::FacturX,
         {L"the note for invoices without VAT (why none is charged)" + kVendorTax}},
        {"standard VAT needs a rate",
         [](IssuedInvoice& i) { i.vatRateHundredths = 0; },
         EInvoiceFormat::FacturX,
         {L"the VAT rate (above 0 for standard VAT)" + kVendorTax}},
        {"countries and currency",
         [](IssuedInvoice& i) { i.seller.country = i.buyer.country = i.currency = L""; },
         EInvoiceFormat::FacturX,
         {L"the seller's country" + kVendorTax, L"the currency" + kVendorTax,
          L"the buyer's country" + kClientTax}},
        {"no charges",
         [](IssuedInvoice& i) { i.lines.clear(); },
         EInvoiceFormat::XRechnungCii,
         {L"a charge (hours in the period or a fixed amount) \u2014 the Timesheet or the "
          L"invoice's fixed amount"}},
    };
    // Each row edits its own copy of baseInvoice, so one change never leaks into the next row; the
    // row's name is streamed so a failure shows which one broke.
    for (const MissingCase& c : cases) {
        IssuedInvoice invoice = baseInvoice();
        c.change(invoice);
        EXPECT_EQ(missingEInvoiceDetails(invoice, c.format), c.expected) << c.name;
    }
}

// With the tax identity and buyer reference both gone, every format must refuse. The result is no
// bytes and one error that carries the invoice number and each missing detail.
TEST(EInvoiceMissingDetails, NoFileAndOneMessageListingThemAll) {
    IssuedInvoice invoice = baseInvoice();
    invoice.seller.vatid = invoice.seller.taxnumber = L"";
    invoice.buyer.buyerreference = L"";
    for (EInvoiceFormat format :
         {EInvoiceFormat::XRechnungCii, EInvoiceFormat::XRechnungUbl, EInvoiceFormat::FacturX}) {
        // Pre-filled so the emptiness check below shows that a failed makeEInvoice clears its
        // output rather than leaving earlier content behind.
        std::string bytes = "stale";
        std::wstring error;
        EXPECT_FALSE(
            makeEInvoice(invoice, figuresOf(invoice), format, samplePagePdf(), bytes, error));
        EXPECT_TRUE(bytes.empty());
        // "2026-0007" is baseInvoice's number; the error names the invoice it is about.
        EXPECT_NE(error.find(L"invoice 2026-0007"), std::wstring::npos) << toUtf8(error);
        EXPECT_NE(error.find(L"the seller's VAT number or tax number" + kVendorTax),
                  std::wstring::npos)
            << toUtf8(error);
        // The Leitweg-ID message appears exactly when the format is one of the two XRechnung ones,
        // because Factur-X asks for no buyer reference.
        EXPECT_EQ(error.find(L"Leitweg") != std::wstring::npos, format != EInvoiceFormat::FacturX)
            << toUtf8(error);
    }
}

// ---- What the XML carries ------------------------------------------------------------------

using XmlDoc = Owned<xmlDoc, xmlFreeDoc>;

// The text of every node `path` selects in `xml`, joined by '|'; "<unparsable>" when the
// document is not well-formed.
std::string select(const std::string& xml, const char* path) {
    // XML_PARSE_NONET keeps the parser from loading anything over the network while reading the
    // writers' output.
    XmlDoc doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "e-invoice.xml", nullptr,
                             XML_PARSE_NONET));
    if (!doc)
        return "<unparsable>";
    Owned<xmlXPathContext, xmlXPathFreeContext> context(xmlXPathNewContext(doc.get()));
    // XPath can only use prefixes that are registered on the context. The CII namespaces are given
    // literally and the UBL ones come from the library's constants, so the paths in kPaths resolve
    // in both formats.
    const std::pair<const char*, const char*> namespaces[] = {
        {"rsm", "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"},
        {"ram",
         "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"},
        {"ubl", kUblInvoiceNamespace},
        {"cac", kUblAggregateNamespace},
        {"cbc", kUblBasicNamespace},
    };
    for (const auto& [prefix, uri] : namespaces)
        xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>(prefix),
                           reinterpret_cast<const xmlChar*>(uri));
    Owned<xmlXPathObject, xmlXPathFreeObject> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), context.get()));
    std::string out;
    // An expression that fails to evaluate, or that yields no node set, gives the same empty
    // string as a path that matches nothing. An expected "" therefore cannot tell these cases
    // apart.
    if (!found || !found->nodesetval)
        return out;
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
        // xmlNodeGetContent returns a new string that must be released with xmlFree, which the
        // lambda hands to Owned. For an attribute node it gives the value, which is how
        // "@unitCode" yields "HUR".
        Owned<xmlChar, [](xmlChar* p) { xmlFree(p); }> text(
            xmlNodeGetContent(found->nodesetval->nodeTab[i]));
        if (i > 0)
            out += "|";
        out += reinterpret_cast<const char*>(text.get());
    }
    return out;
}

// The same facts located by one XPath per format, so each XML test runs once for CII and once for
// UBL with identical expectations.
struct Paths {
    const char* name;
    EInvoiceFormat format;
    const char* sellerName;
    const char* number;
    const char* vatIds;     // every VAT id shown
    const char* lineNets;   // every line's net
    const char* quantities; // every line's quantity and unit
    const char* payable;
};

// The quantity paths are unions, returned in document order: an element comes before its
// attribute, giving for example "152.5|HUR|12.75|HUR".
const Paths kPaths[] = {
    {"CII", EInvoiceFormat::XRechnungCii, "//ram:SellerTradeParty/ram:Name",
     "/rsm:CrossIndustryInvoice/rsm:ExchangedDocument/ram:ID",
     "//ram:SpecifiedTaxRegistration/ram:ID[@schemeID='VA']",
     "//ram:SpecifiedTradeSettlementLineMonetarySummation/ram:LineTotalAmount",
     "//ram:BilledQuantity/@unitCode|//ram:BilledQuantity", "//ram:DuePayableAmount"},
    {"UBL", EInvoiceFormat::XRechnungUbl, "//cac:AccountingSupplierParty//cbc:RegistrationName",
     "/ubl:Invoice/cbc:ID", "//cac:PartyTaxScheme[cac:TaxScheme/cbc:ID='VAT']/cbc:CompanyID",
     "//cac:InvoiceLine/cbc:LineExtensionAmount",
     "//cbc:InvoicedQuantity/@unitCode|//cbc:InvoicedQuantity", "//cbc:PayableAmount"},
};

// Every format other than UBL is written as CII with the XRechnung profile; the Factur-X profile
// is exercised only through makeEInvoice below.
std::string xmlOf(const IssuedInvoice& invoice, EInvoiceFormat format) {
    return format == EInvoiceFormat::XRechnungUbl
               ? writeUbl(invoice, figuresOf(invoice))
               : writeCii(invoice, figuresOf(invoice), CiiProfile::XRechnung);
}

TEST(EInvoiceXml, HostileTextComesBackAsTypedAndControlCharactersAreLeftOut) {
    for (const Paths& p : kPaths) {
        IssuedInvoice invoice = baseInvoice();
        // The name ends in U+0001, U+001F and U+FFFE, which XML 1.0 cannot carry; the expected
        // text drops exactly those and keeps the markup characters, the CJK pair and the emoji
        // outside the basic plane.
        invoice.seller.name = L"A&B <C> \"D\" 'E' \u6771\u4eac \U0001F600\u0001\u001F\uFFFE";
        // A CDATA terminator, a tag and an entity reference must come back verbatim after parsing,
        // so they are escaped exactly once.
        invoice.number = L"]]><x>&amp;";
        const std::string xml = xmlOf(invoice, p.format);
        EXPECT_EQ(select(xml, p.sellerName), toUtf8(L"A&B <C> \"D\" 'E' \u6771\u4eac \U0001F600"))
            << p.name;
        EXPECT_EQ(select(xml, p.number), "]]><x>&amp;") << p.name;
    }
}

TEST(EInvoiceXml, LinesQuantitiesAndTotalsComeFromTheFigures) {
    IssuedInvoice invoice = baseInvoice();
    invoice.lines = {hours(ChargeKind::RegularHours, 15250, 9500),
                     hours(ChargeKind::OvertimeHours, 1275, 12333)};
    IssuedInvoice fixedInvoice = baseInvoice();
    // A single fixed line at kMaxAmountCents; its expected net, 999999999.99, checks that the
    // largest amount is written without loss.
    fixedInvoice.lines = {fixed(kMaxAmountCents)};
    for (const Paths& p : kPaths) {
        const std::string xml = xmlOf(invoice, p.format);
        // 152.5 h x 95.00 = 14487.50; 12.75 h x 123.33 = 1572.4575, half up 1572.46.
        EXPECT_EQ(select(xml, p.lineNets), "14487.50|1572.46") << p.name;
        EXPECT_EQ(select(xml, p.quantities), "152.5|HUR|12.75|HUR") << p.name;
        // 16059.96 + 19 % (3051.3924, half up 3051.39) = 19111.35.
        EXPECT_EQ(select(xml, p.payable), "19111.35") << p.name;

        const std::string largest = xmlOf(fixedInvoice, p.format);
        EXPECT_EQ(select(largest, p.lineNets), "999999999.99") << p.name;
        // A fixed amount is one piece, quantity 100 hundredths, with unit C62, while hour lines
        // carry HUR.
        EXPECT_EQ(select(largest, p.quantities), "1|C62") << p.name;
        // 999999999.99 + 189999999.9981 (half up .00) = 1189999999.99.
        EXPECT_EQ(select(largest, p.payable), "1189999999.99") << p.name;
    }
}

// Both fixtures have VAT ids. The standard and reverse-charge treatments show the seller's and the
// buyer's, in that order, while OutsideScope shows none.
TEST(EInvoiceXml, VatIdsShownByTreatment) {
    struct Case {
        VatTreatment treatment;
        const char* shown; // the seller's, then the buyer's
    };
    const Case cases[] = {
        {VatTreatment::Standard, "DE123456789|DE987654321"},
        {VatTreatment::ReverseCharge, "DE123456789|DE987654321"},
        // Outside the scope of VAT neither may appear, though both are recorded.
        {VatTreatment::OutsideScope, ""},
    };
    for (const Paths& p : kPaths)
        for (const Case& c : cases) {
            IssuedInvoice invoice = baseInvoice();
            invoice.treatment = c.treatment;
            // The treatment is streamed as its integer, alongside the format name, to identify the
            // failing combination.
            EXPECT_EQ(select(xmlOf(invoice, p.format), p.vatIds), c.shown)
                << p.name << " " << static_cast<int>(c.treatment);
        }
}

// ---- Factur-X -------------------------------------------------------------------------------

std::string facturX(const IssuedInvoice& invoice, const std::string& page) {
    std::string pdf;
    std::wstring error;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // The returned bytes are empty on failure, and the callers assert on that.
    EXPECT_TRUE(
        makeEInvoice(invoice, figuresOf(invoice), EInvoiceFormat::FacturX, page, pdf, error))
        << toUtf8(error);
    return pdf;
}

// Saving the same invoice twice must give identical bytes, so nothing in the file may depend on
// the clock or on chance. A different number must still change the document id.
TEST(EInvoiceFacturX, SavingAgainGivesTheSameBytesAndAnotherInvoiceAnotherId) {
    const std::string page = samplePagePdf();
    const IssuedInvoice invoice = baseInvoice();
    const std::string first = facturX(invoice, page);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(facturX(invoice, page), first);

    IssuedInvoice other = invoice;
    other.number = L"2026-0008";
    const std::string second = facturX(other, page);
    auto idOf = [](const std::string& pdf) {
        // Takes 80 bytes from the last "/ID [" in the file, which is enough to hold the id array;
        // a file without one gives an empty string, which the check below rejects.
        const std::size_t at = pdf.rfind("/ID [");
        return at == std::string::npos ? std::string() : pdf.substr(at, 80);
    };
    EXPECT_FALSE(idOf(first).empty());
    EXPECT_NE(idOf(first), idOf(second));
}

TEST(EInvoiceFacturX, CarriesTheXmlThePageAndTheDatesOfIssue) {
    const std::string page = samplePagePdf();
    IssuedInvoice invoice = baseInvoice();
    invoice.number = L"A&B <1>";
    const std::string pdf = facturX(invoice, page);
    ASSERT_FALSE(pdf.empty());

    // qpdf throws on a file it cannot read, and gtest reports an escaped exception as a failure of
    // this test.
    QPDF doc;
    doc.processMemoryFile("factur-x", pdf.data(), pdf.size());
    QPDFEmbeddedFileDocumentHelper files(doc);
    auto spec = files.getEmbeddedFile("factur-x.xml");
    ASSERT_TRUE(spec);
    // The XML is attached with the /Alternative relationship, marking it as another form of the
    // page's content.
    EXPECT_EQ(spec->getObjectHandle().getKey("/AFRelationship").getName(), "/Alternative");
    QPDFEFStreamObjectHelper stream(spec->getEmbeddedFileStream());
    EXPECT_EQ(stream.getSubtype(), "text/xml");
    const std::shared_ptr<Buffer> data = stream.getObjectHandle().getStreamData();
    // The embedded bytes must equal a fresh writeCii with the Factur-X profile, not the XRechnung
    // one used by xmlOf.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
              writeCii(invoice, figuresOf(invoice), CiiProfile::FacturX));
    // The modification date is the issue date, 2026-04-01, at midnight UTC rather than the time of
    // saving, which is what lets the byte-for-byte comparison above succeed.
    EXPECT_EQ(stream.getModDate(), "D:20260401000000+00'00'");
    EXPECT_EQ(stream.getSize(), data->getSize());

    EXPECT_EQ(doc.getAllPages().size(), 1u);
    QPDFObjectHandle info = doc.getTrailer().getKey("/Info");
    EXPECT_EQ(info.getKey("/CreationDate").getUTF8Value(), "D:20260401000000+00'00'");
    EXPECT_EQ(info.getKey("/Title").getUTF8Value(), "Invoice A&B <1>");
    QPDFObjectHandle root = doc.getRoot();
    // The first output intent declares the PDF/A kind.
    EXPECT_EQ(root.getKey("/OutputIntents").getArrayItem(0).getKey("/S").getName(), "/GTS_PDFA1");
    const std::shared_ptr<Buffer> xmpData = root.getKey("/Metadata").getStreamData();
    const std::string xmp(reinterpret_cast<const char*>(xmpData->getBuffer()), xmpData->getSize());
    // Parsing starts at the xmpmeta element, and local-name() matches the title's list item
    // without registering the RDF and Dublin Core namespaces; the title comes back unescaped.
    EXPECT_EQ(select(xmp.substr(xmp.find("<x:xmpmeta")),
                     "//*[local-name()='title']//*[local-name()='li']"),
              "Invoice A&B <1>");
    EXPECT_NE(xmp.find("<xmp:CreateDate>2026-04-01T00:00:00+00:00</xmp:CreateDate>"),
              std::string::npos);
    EXPECT_NE(xmp.find("<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>"), std::string::npos);
    // PDF/A keeps the packet readable: the metadata stream is not compressed.
    EXPECT_NE(pdf.find("<pdfaid:part>3</pdfaid:part>"), std::string::npos);
}

TEST(EInvoiceFacturX, APageThatIsNoPdfGivesNoFile) {
    const IssuedInvoice invoice = baseInvoice();
    // Three unusable pages: no bytes, text that is no PDF, and the first 200 bytes of a valid PDF.
    for (const std::string& page :
         {std::string(), std::string("not a PDF at all"), samplePagePdf().substr(0, 200)}) {
        std::string pdf = "stale";
        std::wstring error;
        EXPECT_FALSE(
            makeEInvoice(invoice, figuresOf(invoice), EInvoiceFormat::FacturX, page, pdf, error));
        EXPECT_TRUE(pdf.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(EInvoiceFormats, NamesAndExtensions) {
    const std::pair<const char*, EInvoiceFormat> names[] = {
        {"xrechnung-cii", EInvoiceFormat::XRechnungCii},
        {"xrechnung-ubl", EInvoiceFormat::XRechnungUbl},
        {"factur-x", EInvoiceFormat::FacturX},
    };
    // Each name must parse to its format and the format must print back as the same name.
    for (const auto& [name, format] : names) {
        EInvoiceFormat read = EInvoiceFormat::FacturX;
        EXPECT_TRUE(eInvoiceFormatFromName(name, read));
        EXPECT_EQ(read, format);
        EXPECT_EQ(eInvoiceFormatName(format), name);
    }
    EInvoiceFormat read = EInvoiceFormat::XRechnungUbl;
    // Matching is exact: a different letter case, another format's name or a bare "xrechnung" is
    // rejected.
    for (const char* wrong : {"", "Factur-X", "zugferd", "xrechnung"})
        EXPECT_FALSE(eInvoiceFormatFromName(wrong, read)) << wrong;
    EXPECT_EQ(eInvoiceFileExtension(EInvoiceFormat::FacturX), ".pdf");
    EXPECT_EQ(eInvoiceFileExtension(EInvoiceFormat::XRechnungCii), ".xml");
}

} // namespace
} // namespace tv
