// The Factur-X PDF/A-3b: the invoice page as the program renders it, with the invoice's XML
// embedded beside it and the descriptions PDF/A-3 and Factur-X ask for. libqpdf reports faults by
// exception; none leaves this file.

#include "einvoice/EInvoice.h"
#include "einvoice/SrgbProfile.h"
#include "einvoice/XmlWriter.h"

#include "base/Text.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace tv {

using namespace einvoice;

namespace {

using Object = QPDFObjectHandle;

// Written as producer and creator tool in both the XMP and the Info dictionary, which must agree
// for PDF/A.
const char* const kProducer = "Tallyvane";

// The document's dates are the issue date's midnight in UTC: the same invoice gives the same
// file whenever it is saved.
struct Dates {
    std::string pdf; // D:YYYYMMDD000000+00'00'
    std::string xmp; // YYYY-MM-DDT00:00:00+00:00
};

// compactDate strips the dashes. Anything that is not then exactly eight ASCII digits, such as a
// blank or malformed issue date, falls back to a fixed day, so both strings are always well
// formed. A date of the form YYYY-MM-DD becomes D:YYYYMMDD000000+00'00' and, cut again by substr
// at 0, 4 and 6, YYYY-MM-DDT00:00:00+00:00.
Dates documentDates(const IssuedInvoice& invoice) {
    std::string day = compactDate(invoice.issuedate);
    bool digits = day.size() == 8;
    for (char c : day)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        day = "19700101";
    return {"D:" + day + "000000+00'00'",
            day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2) + "T00:00:00+00:00"};
}

// Passed through xmlText, so the XMP title and the Info title are the same trimmed UTF-8 text.
std::string documentTitle(const IssuedInvoice& invoice) {
    return xmlText(L"Invoice " + invoice.number);
}

// One property entry of the extension schema. Each fx: value written later must have its name
// declared this way.
void describeProperty(XmlWriter& w, const char* name, const char* description) {
    w.start("rdf:li");
    w.attribute("rdf:parseType", "Resource");
    w.element("pdfaProperty:name", name);
    w.element("pdfaProperty:valueType", "Text");
    w.element("pdfaProperty:category", "external");
    w.element("pdfaProperty:description", description);
    w.end();
}

// The XMP packet: PDF/A-3b, the document's title, producer and dates (as in the Info
// dictionary), and Factur-X's own schema, described as PDF/A requires of an extension.
std::string xmpPacket(const IssuedInvoice& invoice, const Dates& dates) {
    // Indented and without an XML declaration: the packet is wrapped in xpacket processing
    // instructions instead. finish returns an empty string if libxml2 failed.
    XmlWriter w(true, false);
    w.processingInstruction("xpacket", "begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"");
    w.start("x:xmpmeta");
    w.attribute("xmlns:x", "adobe:ns:meta/");
    w.start("rdf:RDF");
    w.attribute("xmlns:rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#");

    w.start("rdf:Description");
    w.attribute("rdf:about", "");
    w.attribute("xmlns:pdfaid", "http://www.aiim.org/pdfa/ns/id/");
    w.element("pdfaid:part", "3");
    w.element("pdfaid:conformance", "B");
    w.end();

    w.start("rdf:Description");
    w.attribute("rdf:about", "");
    w.attribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    w.start("dc:title");
    w.start("rdf:Alt");
    w.element("rdf:li", documentTitle(invoice), "xml:lang", "x-default");
    w.end();
    w.end();
    w.end();

    w.start("rdf:Description");
    w.attribute("rdf:about", "");
    w.attribute("xmlns:pdf", "http://ns.adobe.com/pdf/1.3/");
    w.element("pdf:Producer", kProducer);
    w.end();

    w.start("rdf:Description");
    w.attribute("rdf:about", "");
    w.attribute("xmlns:xmp", "http://ns.adobe.com/xap/1.0/");
    w.element("xmp:CreatorTool", kProducer);
    w.element("xmp:CreateDate", dates.xmp);
    w.element("xmp:ModifyDate", dates.xmp);
    w.end();

    w.start("rdf:Description");
    w.attribute("rdf:about", "");
    w.attribute("xmlns:pdfaExtension", "http://www.aiim.org/pdfa/ns/extension/");
    w.attribute("xmlns:pdfaSchema", "http://www.aiim.org/pdfa/ns/schema#");
    w.attribute("xmlns:pdfaProperty", "http://www.aiim.org/pdfa/ns/property#");
    w.start("pdfaExtension:schemas");
    w.start("rdf:Bag");
    w.start("rdf:li");
    w.attribute("rdf:parseType", "Resource");
    w.element("pdfaSchema:schema", "Factur-X PDFA Extension Schema");
    w.element("pdfaSchema:namespaceURI", "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");
    w.element("pdfaSchema:prefix", "fx");
    w.start("pdfaSchema:property");
    w.start("rdf:Seq");
    describeProperty(w, "DocumentFileName", "name of the embedded XML invoice file");
    describeProperty(w, "DocumentType", "INVOICE");
    describeProperty(w, "Version", "The actual version of the Factur-X XML schema");
    describeProperty(w, "ConformanceLevel", "The conformance level of the embedded Factur-X data");
    w.end();
    w.end();
    w.end();
    w.end();
    w.end();
    w.end();

    // The values of the four properties declared in the extension schema above; the file name is
    // the same constant used for the embedded file.
    w.start("rdf:Description");
    w.attribute("rdf:about", "");
    w.attribute("xmlns:fx", "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");
    w.element("fx:DocumentType", "INVOICE");
    w.element("fx:DocumentFileName", kFacturXFileName);
    w.element("fx:Version", "1.0");
    w.element("fx:ConformanceLevel", "EN 16931");
    w.end();

    w.end();
    w.end();
    w.processingInstruction("xpacket", "end=\"w\"");
    return w.finish();
}

Object name(const char* text) {
    return Object::newName(text);
}

// Edits the parsed document in place: it adds the embedded XML, the output intent and the XMP, and
// replaces the Info dictionary. Any libqpdf exception propagates to assembleFacturX, which catches
// it.
void assemble(QPDF& pdf, const IssuedInvoice& invoice, std::string_view xml) {
    const Dates dates = documentDates(invoice);
    Object root = pdf.getRoot();
    const std::string file(kFacturXFileName);

    // The invoice's XML, embedded as the alternative form of the document.
    Object data = pdf.newStream(std::string(xml));
    Object dataDict = data.getDict();
    dataDict.replaceKey("/Type", name("/EmbeddedFile"));
    dataDict.replaceKey("/Subtype", name("/text/xml"));
    Object params = Object::newDictionary();
    params.replaceKey("/ModDate", Object::newString(dates.pdf));
    // /Size is the byte length of the XML exactly as embedded.
    params.replaceKey("/Size", Object::newInteger(static_cast<long long>(xml.size())));
    dataDict.replaceKey("/Params", params);

    Object embedded = Object::newDictionary();
    embedded.replaceKey("/F", data);
    // Both keys of /EF point to the same stream, so the XML is stored once.
    embedded.replaceKey("/UF", data);
    // Indirect because the same file specification is referenced from two places: the catalog's
    // /AF array and the EmbeddedFiles name tree.
    Object spec = pdf.makeIndirectObject(Object::newDictionary());
    spec.replaceKey("/Type", name("/Filespec"));
    spec.replaceKey("/F", Object::newString(file));
    spec.replaceKey("/UF", Object::newUnicodeString(file));
    spec.replaceKey("/Desc", Object::newString("Factur-X invoice"));
    spec.replaceKey("/AFRelationship", name("/Alternative"));
    spec.replaceKey("/EF", embedded);

    // Replaces any /AF the renderer wrote, leaving the XML as the only associated file.
    root.replaceKey("/AF", Object::newArray({spec}));
    Object names = root.getKey("/Names");
    // An existing /Names dictionary is kept, so its other name trees survive. Only its
    // /EmbeddedFiles entry is replaced by a one-entry tree keyed by the file name.
    if (!names.isDictionary()) {
        names = Object::newDictionary();
        root.replaceKey("/Names", names);
    }
    Object tree = Object::newDictionary();
    tree.replaceKey("/Names", Object::newArray({Object::newString(file), spec}));
    names.replaceKey("/EmbeddedFiles", tree);

    // What the colours mean: sRGB, as the page is drawn.
    Object profile = pdf.newStream(std::string(srgbIccProfile()));
    // /N 3: the profile describes three colour components, as an RGB profile does.
    profile.getDict().replaceKey("/N", Object::newInteger(3));
    Object intent = Object::newDictionary();
    intent.replaceKey("/Type", name("/OutputIntent"));
    // GTS_PDFA1 is the output-intent subtype PDF/A uses, PDF/A-3 included.
    intent.replaceKey("/S", name("/GTS_PDFA1"));
    intent.replaceKey("/OutputConditionIdentifier", Object::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/Info", Object::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/RegistryName", Object::newString("http://www.color.org"));
    intent.replaceKey("/DestOutputProfile", profile);
    root.replaceKey("/OutputIntents", Object::newArray({intent}));

    Object metadata = pdf.newStream(xmpPacket(invoice, dates));
    metadata.getDict().replaceKey("/Type", name("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", name("/XML"));
    root.replaceKey("/Metadata", metadata);

    // The Info dictionary says what the XMP says, and nothing else (the renderer's own dates
    // would make every file different).
    Object info = pdf.makeIndirectObject(Object::newDictionary());
    info.replaceKey("/Title", Object::newUnicodeString(documentTitle(invoice)));
    info.replaceKey("/Producer", Object::newString(kProducer));
    info.replaceKey("/Creator", Object::newString(kProducer));
    info.replaceKey("/CreationDate", Object::newString(dates.pdf));
    info.replaceKey("/ModDate", Object::newString(dates.pdf));
    pdf.getTrailer().replaceKey("/Info", info);
}

} // namespace

bool assembleFacturX(const IssuedInvoice& invoice, std::string_view pagePdf, std::string_view xml,
                     std::string& out, std::wstring& error) {
    // Cleared here and again on every failure, so the caller never holds partial bytes.
    out.clear();
    // An empty page means the renderer produced nothing, and it is reported as that rather than as
    // a PDF fault.
    if (pagePdf.empty()) {
        error = L"the invoice page could not be rendered";
        return false;
    }
    try {
        QPDF pdf;
        // Warnings about the rendered page are silenced; only an exception counts as failure.
        pdf.setSuppressWarnings(true);
        // The description names this buffer in libqpdf's messages, which reach `error` through
        // what().
        pdf.processMemoryFile("invoice page", pagePdf.data(), pagePdf.size());
        assemble(pdf, invoice, xml);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        // Raises the header version to at least 1.7, the PDF version PDF/A-3 is based on.
        writer.setMinimumPDFVersion("1.7");
        // The id follows from the content, so saving again gives the same bytes.
        writer.setDeterministicID(true);
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // Copies the bytes out while the writer still holds its buffer, before the writer and the
        // QPDF leave scope.
        out.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        return true;
    } catch (const std::exception& e) {
        // The exception text is read as UTF-8.
        error = L"the Factur-X PDF could not be assembled: " + fromUtf8(e.what());
    } catch (...) {
        error = L"the Factur-X PDF could not be assembled";
    }
    out.clear();
    return false;
}

} // namespace tv
