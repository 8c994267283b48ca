// The invoice as a UBL 2.1 Invoice under XRechnung 3.0. Elements come in the order the schema
// demands.

#include "einvoice/EInvoice.h"
#include "einvoice/Rules.h"
#include "einvoice/XmlWriter.h"

#include "base/Text.h"

namespace tv {

using namespace einvoice;

namespace {

// Amounts always carry two decimals and the currency as an attribute: 150000 cents in EUR gives
// 1500.00 with currencyID EUR.
void writeAmount(XmlWriter& w, const char* name, std::int64_t cents, const std::string& currency) {
    w.element(name, amountText(cents), "currencyID", currency);
}

void writeTaxScheme(XmlWriter& w, const char* id) {
    w.start("cac:TaxScheme");
    w.element("cbc:ID", id);
    w.end();
}

// The line's category (`breakdown` false) or the VAT breakdown's, which alone gives the reasons
// and always states a rate.
void writeCategory(XmlWriter& w, const char* element, const TaxView& tax, bool breakdown) {
    // On a line (breakdown false) the rate is left out only when lineRate is false, which is
    // category O. The breakdown always states a rate, 0 for O, and is the only place the exemption
    // code and reason appear.
    const bool reasons = breakdown;
    w.start(element);
    w.element("cbc:ID", tax.category);
    if (tax.lineRate || breakdown)
        w.element("cbc:Percent", rateText(tax.rateHundredths));
    if (reasons && !tax.exemptionCode.empty())
        w.element("cbc:TaxExemptionReasonCode", tax.exemptionCode);
    if (reasons && !blank(tax.exemptionText))
        w.element("cbc:TaxExemptionReason", tax.exemptionText);
    writeTaxScheme(w, "VAT");
    w.end();
}

// Street lines, city and postcode are written only when not blank, but the country element always
// is, even when empty; missingEInvoiceDetails is what asks for it.
void writeAddress(XmlWriter& w, const InvoiceParty& party, const char* element) {
    w.start(element);
    if (!blank(streetLine(party)))
        w.element("cbc:StreetName", streetLine(party));
    if (!blank(secondLine(party)))
        w.element("cbc:AdditionalStreetName", secondLine(party));
    if (!blank(party.city))
        w.element("cbc:CityName", party.city);
    if (!blank(party.postcode))
        w.element("cbc:PostalZone", party.postcode);
    w.start("cac:Country");
    w.element("cbc:IdentificationCode", party.country);
    w.end();
    w.end();
}

void writePartyTaxScheme(XmlWriter& w, const std::wstring& id, const char* scheme) {
    w.start("cac:PartyTaxScheme");
    w.element("cbc:CompanyID", id);
    writeTaxScheme(w, scheme);
    w.end();
}

void writeContact(XmlWriter& w, const InvoiceParty& party) {
    // With all three blank the whole Contact element is left out instead of being written empty.
    if (blank(party.contactname) && blank(party.telephone) && blank(party.email))
        return;
    w.start("cac:Contact");
    if (!blank(party.contactname))
        w.element("cbc:Name", party.contactname);
    if (!blank(party.telephone))
        w.element("cbc:Telephone", party.telephone);
    if (!blank(party.email))
        w.element("cbc:ElectronicMail", party.email);
    w.end();
}

// Children follow the schema's order: endpoint, identification, postal address, tax schemes, legal
// entity, contact. `identifier` puts the tax number in PartyIdentification; vatId and taxNumber
// each add a PartyTaxScheme, under VAT and FC.
void writeParty(XmlWriter& w, const InvoiceParty& party, bool vatId, bool taxNumber,
                bool identifier) {
    w.start("cac:Party");
    if (!blank(party.einvoiceemail))
        w.element("cbc:EndpointID", party.einvoiceemail, "schemeID", "EM");
    if (identifier) {
        w.start("cac:PartyIdentification");
        w.element("cbc:ID", party.taxnumber);
        w.end();
    }
    writeAddress(w, party, "cac:PostalAddress");
    if (vatId)
        writePartyTaxScheme(w, party.vatid, "VAT");
    if (taxNumber)
        writePartyTaxScheme(w, party.taxnumber, "FC");
    w.start("cac:PartyLegalEntity");
    w.element("cbc:RegistrationName", party.name);
    w.end();
    writeContact(w, party);
    w.end();
}

// `number` counts from 1 in the order of figures.lines. The quantity is hours in hundredths, or 1
// for a fixed amount, with its unit code. The line total and price come from the figures and are
// not recomputed here.
void writeLine(XmlWriter& w, const IssuedInvoice& invoice, const InvoiceLine& line, int number,
               const TaxView& tax, const std::string& currency) {
    w.start("cac:InvoiceLine");
    w.element("cbc:ID", std::to_string(number));
    w.element("cbc:InvoicedQuantity", quantityText(lineQuantityHundredths(line)), "unitCode",
              unitCode(line.kind));
    writeAmount(w, "cbc:LineExtensionAmount", line.netCents, currency);
    w.start("cac:Item");
    w.element("cbc:Description", lineDescription(invoice));
    w.element("cbc:Name", lineName(line.kind));
    writeCategory(w, "cac:ClassifiedTaxCategory", tax, false);
    w.end();
    w.start("cac:Price");
    writeAmount(w, "cbc:PriceAmount", line.priceCents, currency);
    w.end();
    w.end();
}

} // namespace

std::string writeUbl(const IssuedInvoice& invoice, const IssuedFigures& figures) {
    // Computed once and shared by the parties, the breakdown and the lines, so the category and
    // the ids shown agree everywhere in the document.
    const TaxView tax = taxView(invoice);
    // Trimmed and encoded once, then reused as every currencyID.
    const std::string currency = xmlText(invoice.currency);
    XmlWriter w;
    w.start("ubl:Invoice");
    w.attribute("xmlns:ubl", kUblInvoiceNamespace);
    w.attribute("xmlns:cac", kUblAggregateNamespace);
    w.attribute("xmlns:cbc", kUblBasicNamespace);
    w.element("cbc:CustomizationID",
              "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
    w.element("cbc:ProfileID", "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0");
    w.element("cbc:ID", invoice.number);
    w.element("cbc:IssueDate", invoice.issuedate);
    if (!blank(invoice.duedate))
        w.element("cbc:DueDate", invoice.duedate);
    w.element("cbc:InvoiceTypeCode", "380");
    w.element("cbc:DocumentCurrencyCode", currency);
    if (!blank(invoice.buyer.buyerreference))
        w.element("cbc:BuyerReference", invoice.buyer.buyerreference);
    w.start("cac:InvoicePeriod");
    w.element("cbc:StartDate", invoice.startdate);
    w.element("cbc:EndDate", invoice.enddate);
    w.end();

    w.start("cac:AccountingSupplierParty");
    writeParty(w, invoice.seller, tax.sellerVatId, tax.sellerTaxNumber, tax.sellerIdentifier);
    w.end();
    w.start("cac:AccountingCustomerParty");
    // The buyer only ever shows a VAT id: no tax number and no party identification.
    writeParty(w, invoice.buyer, tax.buyerVatId, false, false);
    w.end();
    // Where the services went: the buyer's address.
    w.start("cac:Delivery");
    w.start("cac:DeliveryLocation");
    writeAddress(w, invoice.buyer, "cac:Address");
    w.end();
    w.end();

    // Payment means are written only with an IBAN. The invoice number goes in PaymentID so the
    // payment can be matched to it; the holder and BIC are optional.
    if (!blank(invoice.iban)) {
        w.start("cac:PaymentMeans");
        w.element("cbc:PaymentMeansCode", paymentMeansCode(invoice));
        w.element("cbc:PaymentID", invoice.number);
        w.start("cac:PayeeFinancialAccount");
        w.element("cbc:ID", invoice.iban);
        if (!blank(invoice.accountholder))
            w.element("cbc:Name", invoice.accountholder);
        if (!blank(invoice.bic)) {
            w.start("cac:FinancialInstitutionBranch");
            w.element("cbc:ID", invoice.bic);
            w.end();
        }
        w.end();
        w.end();
    }
    w.start("cac:PaymentTerms");
    w.element("cbc:Note", paymentTermsText(invoice));
    w.end();

    // There is a single TaxSubtotal because an invoice has one treatment and so one category. Its
    // taxable amount is the whole net, and its tax equals the total tax.
    w.start("cac:TaxTotal");
    writeAmount(w, "cbc:TaxAmount", figures.vatCents, currency);
    w.start("cac:TaxSubtotal");
    writeAmount(w, "cbc:TaxableAmount", figures.netCents, currency);
    writeAmount(w, "cbc:TaxAmount", figures.vatCents, currency);
    writeCategory(w, "cac:TaxCategory", tax, true);
    w.end();
    w.end();

    // There are no document-level allowances or charges, so the line total and the tax-exclusive
    // amount are both the net, and the tax-inclusive amount equals the payable amount.
    w.start("cac:LegalMonetaryTotal");
    writeAmount(w, "cbc:LineExtensionAmount", figures.netCents, currency);
    writeAmount(w, "cbc:TaxExclusiveAmount", figures.netCents, currency);
    writeAmount(w, "cbc:TaxInclusiveAmount", figures.payableCents, currency);
    writeAmount(w, "cbc:PayableAmount", figures.payableCents, currency);
    w.end();

    // The lines come last, after the totals, as UBL places InvoiceLine at the end of the Invoice.
    int number = 0;
    for (const InvoiceLine& line : figures.lines)
        writeLine(w, invoice, line, ++number, tax, currency);
    w.end();
    return w.finish();
}

} // namespace tv
