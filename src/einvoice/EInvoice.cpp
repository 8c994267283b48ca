/*
 * Checks an issued invoice for what its e-invoice format needs, then produces the file.
 * missingEInvoiceDetails lists each gap, missingDetailsMessage joins that list into one error, and
 * makeEInvoice refuses to write until the list is empty. It then writes CII or UBL XML and, for
 * Factur-X, hands the XML to assembleFacturX with the page PDF. The name and extension functions
 * map formats to the strings used outside this code.
 */
#include "einvoice/EInvoice.h"

#include "einvoice/Rules.h"

namespace tv {

using einvoice::blank;

namespace {

// These name where a missing value is entered, so each message tells the user which dialog to
// open.
const wchar_t* const kVendorTax = L"Vendor Profile, Tax and e-invoicing";
const wchar_t* const kClientTax = L"the client's Tax and e-invoicing dialog";

} // namespace

// Both XRechnung syntaxes demand more than Factur-X: post codes, cities, the seller's contact, the
// IBAN, the buyer reference and both e-invoice addresses. Each gap becomes one text "what —
// where", in the order the dialogs show them. An empty result means the invoice can be written.
std::vector<std::wstring> missingEInvoiceDetails(const IssuedInvoice& invoice,
                                                 EInvoiceFormat format) {
    // Any format other than FacturX counts as XRechnung, so any further enumerator would get the
    // stricter checks.
    const bool xrechnung = format != EInvoiceFormat::FacturX;
    std::vector<std::wstring> missing;
    auto need = [&missing](bool present, const std::wstring& what, const wchar_t* where) {
        if (!present)
            missing.push_back(what + L" \u2014 " + where);
    };
    const InvoiceParty& seller = invoice.seller;
    const InvoiceParty& buyer = invoice.buyer;

    // The seller, in the order of its dialogs.
    need(!blank(seller.name), L"the seller's name", L"Vendor Profile");
    if (xrechnung) {
        need(!blank(seller.postcode), L"the seller's post code", kVendorTax);
        need(!blank(seller.city), L"the seller's city", kVendorTax);
    }
    need(!blank(seller.country), L"the seller's country", kVendorTax);
    // The VAT treatment decides the seller identifier required: the VAT id or the tax number
    // normally, the VAT id for reverse charge, and the tax number outside the scope of VAT.
    switch (invoice.treatment) {
    case VatTreatment::Standard:
    case VatTreatment::ZeroRated:
    case VatTreatment::Exempt:
        need(!blank(seller.vatid) || !blank(seller.taxnumber),
             L"the seller's VAT number or tax number", kVendorTax);
        break;
    case VatTreatment::ReverseCharge:
        need(!blank(seller.vatid), L"the seller's VAT number (for reverse charge)", kVendorTax);
        break;
    case VatTreatment::OutsideScope:
        // Such an invoice may not show a VAT number, and the buyer must still be able to tell
        // who the seller is.
        need(!blank(seller.taxnumber),
             L"the seller's tax number (an invoice outside the scope of VAT shows no VAT number)",
             kVendorTax);
        break;
    }
    if (invoice.treatment == VatTreatment::Standard)
        need(invoice.vatRateHundredths > 0, L"the VAT rate (above 0 for standard VAT)", kVendorTax);
    if (invoice.treatment == VatTreatment::Exempt)
        need(!blank(invoice.exemptnote), L"the note for invoices without VAT (why none is charged)",
             kVendorTax);
    if (xrechnung) {
        need(!blank(seller.contactname), L"the seller's contact name", kVendorTax);
        need(!blank(seller.telephone), L"the seller's telephone", kVendorTax);
        need(!blank(seller.email), L"the seller's e-mail", kVendorTax);
        need(!blank(seller.einvoiceemail), L"the e-mail address that receives e-invoices",
             kVendorTax);
        need(!blank(invoice.iban), L"the IBAN", kVendorTax);
    }
    need(!blank(invoice.currency), L"the currency", kVendorTax);

    // The buyer.
    need(!blank(buyer.name), L"the buyer's name", L"the client's dialog");
    if (xrechnung) {
        need(!blank(buyer.postcode), L"the buyer's post code", kClientTax);
        need(!blank(buyer.city), L"the buyer's city", kClientTax);
    }
    need(!blank(buyer.country), L"the buyer's country", kClientTax);
    if (invoice.treatment == VatTreatment::ReverseCharge)
        need(!blank(buyer.vatid), L"the buyer's VAT number (for reverse charge)", kClientTax);
    if (xrechnung) {
        need(!blank(buyer.buyerreference), L"the buyer reference (Leitweg-ID)", kClientTax);
        need(!blank(buyer.einvoiceemail), L"the buyer's e-mail address that receives e-invoices",
             kClientTax);
    }

    // The invoice itself: dates and charges are fixed when it is issued.
    need(!blank(invoice.number), L"the invoice number", L"issue the invoice");
    need(!blank(invoice.issuedate), L"the issue date", L"issue the invoice");
    // Both ends of the period are required because the CII writer writes both dates
    // unconditionally.
    need(!blank(invoice.startdate) && !blank(invoice.enddate), L"the service period",
         L"the invoice's dates");
    need(!invoice.lines.empty(), L"a charge (hours in the period or a fixed amount)",
         L"the Timesheet or the invoice's fixed amount");
    return missing;
}

// Example: with the items A and B missing for invoice 7, the text reads "The e-invoice of invoice
// 7 needs A; B. An issued invoice keeps…".
std::wstring missingDetailsMessage(const std::wstring& number,
                                   const std::vector<std::wstring>& missing) {
    std::wstring text = L"The e-invoice of invoice " + number + L" needs ";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0)
            text += L"; ";
        text += missing[i];
    }
    // Only issued invoices get this far, and what they were issued with never changes.
    return text + L". An issued invoice keeps the details it was issued with: what is entered now "
                  L"applies to the invoices issued after it.";
}

bool makeEInvoice(const IssuedInvoice& invoice, const IssuedFigures& figures, EInvoiceFormat format,
                  std::string_view pagePdf, std::string& bytes, std::wstring& error) {
    // Cleared first, so every failure path leaves bytes empty.
    bytes.clear();
    const std::vector<std::wstring> missing = missingEInvoiceDetails(invoice, format);
    if (!missing.empty()) {
        error = missingDetailsMessage(invoice.number, missing);
        return false;
    }
    std::string xml;
    switch (format) {
    case EInvoiceFormat::XRechnungCii:
        xml = writeCii(invoice, figures, CiiProfile::XRechnung);
        break;
    case EInvoiceFormat::XRechnungUbl:
        xml = writeUbl(invoice, figures);
        break;
    case EInvoiceFormat::FacturX:
        xml = writeCii(invoice, figures, CiiProfile::FacturX);
        break;
    }
    // An empty document from either writer is taken to mean memory ran out.
    if (xml.empty()) {
        error = L"the e-invoice could not be written (out of memory)";
        return false;
    }
    if (format != EInvoiceFormat::FacturX) {
        bytes = std::move(xml);
        return true;
    }
    // Only Factur-X gets here. assembleFacturX combines the XML with pagePdf and sets bytes and
    // error itself.
    return assembleFacturX(invoice, pagePdf, xml, bytes, error);
}

// FacturX breaks to the final return, so every path returns a name. eInvoiceFormatFromName relies
// on the three names being distinct.
std::string eInvoiceFormatName(EInvoiceFormat format) {
    switch (format) {
    case EInvoiceFormat::XRechnungCii:
        return "xrechnung-cii";
    case EInvoiceFormat::XRechnungUbl:
        return "xrechnung-ubl";
    case EInvoiceFormat::FacturX:
        break;
    }
    return "factur-x";
}

// Inverts eInvoiceFormatName by trying each format in turn. An unknown name returns false and
// leaves format untouched.
bool eInvoiceFormatFromName(std::string_view name, EInvoiceFormat& format) {
    for (EInvoiceFormat f :
         {EInvoiceFormat::XRechnungCii, EInvoiceFormat::XRechnungUbl, EInvoiceFormat::FacturX})
        if (name == eInvoiceFormatName(f)) {
            format = f;
            return true;
        }
    return false;
}

std::string eInvoiceFileExtension(EInvoiceFormat format) {
    // Factur-X yields a PDF. Both XRechnung syntaxes are plain XML.
    return format == EInvoiceFormat::FacturX ? ".pdf" : ".xml";
}

} // namespace tv
