// The invoice in UN/CEFACT CII D16B: XRechnung 3.0 and Factur-X's EN 16931 profile. Elements come
// in the order the schema demands.

#include "einvoice/EInvoice.h"
#include "einvoice/Rules.h"
#include "einvoice/XmlWriter.h"

namespace tv {

using namespace einvoice;

namespace {

// Writes the caller's element wrapping a udt:DateTimeString with format 102, whose text comes from
// compactDate. The same helper serves the issue, period and due dates.
void writeDate(XmlWriter& w, const char* name, const std::wstring& date) {
    w.start(name);
    w.element("udt:DateTimeString", compactDate(date), "format", "102");
    w.end();
}

// Follows the schema's order: post code, line one, line two, city, country. Each optional part is
// skipped when blank, but CountryID is always written. streetLine and secondLine are each computed
// twice, once for the test and once for the value.
void writeAddress(XmlWriter& w, const InvoiceParty& party) {
    w.start("ram:PostalTradeAddress");
    if (!blank(party.postcode))
        w.element("ram:PostcodeCode", party.postcode);
    if (!blank(streetLine(party)))
        w.element("ram:LineOne", streetLine(party));
    if (!blank(secondLine(party)))
        w.element("ram:LineTwo", secondLine(party));
    if (!blank(party.city))
        w.element("ram:CityName", party.city);
    w.element("ram:CountryID", party.country);
    w.end();
}

void writeContact(XmlWriter& w, const InvoiceParty& party) {
    // Writes nothing when all three are blank, so no empty DefinedTradeContact element appears.
    // Otherwise the fields that are present follow in the order name, telephone, e-mail.
    if (blank(party.contactname) && blank(party.telephone) && blank(party.email))
        return;
    w.start("ram:DefinedTradeContact");
    if (!blank(party.contactname))
        w.element("ram:PersonName", party.contactname);
    if (!blank(party.telephone)) {
        w.start("ram:TelephoneUniversalCommunication");
        w.element("ram:CompleteNumber", party.telephone);
        w.end();
    }
    if (!blank(party.email)) {
        w.start("ram:EmailURIUniversalCommunication");
        w.element("ram:URIID", party.email);
        w.end();
    }
    w.end();
}

void writeElectronicAddress(XmlWriter& w, const InvoiceParty& party) {
    // Skipped when blank. For both XRechnung formats, missingEInvoiceDetails has already required
    // this address for the seller and the buyer.
    if (blank(party.einvoiceemail))
        return;
    w.start("ram:URIUniversalCommunication");
    w.element("ram:URIID", party.einvoiceemail, "schemeID", "EM");
    w.end();
}

// Writes one tax registration. writeSeller and writeBuyer pass scheme VA with a VAT id and FC with
// a tax number.
void writeTaxRegistration(XmlWriter& w, const std::wstring& id, const char* scheme) {
    w.start("ram:SpecifiedTaxRegistration");
    w.element("ram:ID", id, "schemeID", scheme);
    w.end();
}

// The tax view decides which seller identifiers appear. The tax number may be written both as
// ram:ID and as an FC registration, and the VAT id as a VA registration. The contact precedes the
// address, as the schema orders them.
void writeSeller(XmlWriter& w, const IssuedInvoice& invoice, const TaxView& tax) {
    const InvoiceParty& seller = invoice.seller;
    w.start("ram:SellerTradeParty");
    if (tax.sellerIdentifier)
        w.element("ram:ID", seller.taxnumber);
    w.element("ram:Name", seller.name);
    writeContact(w, seller);
    writeAddress(w, seller);
    writeElectronicAddress(w, seller);
    if (tax.sellerVatId)
        writeTaxRegistration(w, seller.vatid, "VA");
    if (tax.sellerTaxNumber)
        writeTaxRegistration(w, seller.taxnumber, "FC");
    w.end();
}

// Works like writeSeller, but there is no ram:ID, and the only registration is a VAT id, written
// when the tax view asks for one.
void writeBuyer(XmlWriter& w, const IssuedInvoice& invoice, const TaxView& tax) {
    const InvoiceParty& buyer = invoice.buyer;
    w.start("ram:BuyerTradeParty");
    w.element("ram:Name", buyer.name);
    writeContact(w, buyer);
    writeAddress(w, buyer);
    writeElectronicAddress(w, buyer);
    if (tax.buyerVatId)
        writeTaxRegistration(w, buyer.vatid, "VA");
    w.end();
}

// Every line carries the invoice's one VAT category. The rate is left out when the tax view's
// lineRate is false.
void writeLineTax(XmlWriter& w, const TaxView& tax) {
    w.start("ram:ApplicableTradeTax");
    w.element("ram:TypeCode", "VAT");
    w.element("ram:CategoryCode", tax.category);
    if (tax.lineRate)
        w.element("ram:RateApplicablePercent", rateText(tax.rateHundredths));
    w.end();
}

// Writes one item: its number, a name chosen by the line kind with the invoice-wide description,
// the net unit price, the billed quantity with the kind's unit code, then the tax and the line's
// net total. Amounts are in cents and quantities in hundredths, formatted by the Rules.h helpers.
void writeLine(XmlWriter& w, const IssuedInvoice& invoice, const InvoiceLine& line, int number,
               const TaxView& tax) {
    w.start("ram:IncludedSupplyChainTradeLineItem");
    w.start("ram:AssociatedDocumentLineDocument");
    w.element("ram:LineID", std::to_string(number));
    w.end();
    w.start("ram:SpecifiedTradeProduct");
    w.element("ram:Name", lineName(line.kind));
    w.element("ram:Description", lineDescription(invoice));
    w.end();
    w.start("ram:SpecifiedLineTradeAgreement");
    w.start("ram:NetPriceProductTradePrice");
    w.element("ram:ChargeAmount", amountText(line.priceCents));
    w.end();
    w.end();
    w.start("ram:SpecifiedLineTradeDelivery");
    w.element("ram:BilledQuantity", quantityText(lineQuantityHundredths(line)), "unitCode",
              unitCode(line.kind));
    w.end();
    w.start("ram:SpecifiedLineTradeSettlement");
    writeLineTax(w, tax);
    w.start("ram:SpecifiedTradeSettlementLineMonetarySummation");
    w.element("ram:LineTotalAmount", amountText(line.netCents));
    w.end();
    w.end();
    w.end();
}

// Writes the header settlement in schema order: payment reference, currency, payment means, one
// tax breakdown, billing period, payment terms, then the totals. All lines share one tax category,
// so a single ApplicableTradeTax covers the invoice, and its basis is the whole net total.
void writeSettlement(XmlWriter& w, const IssuedInvoice& invoice, const IssuedFigures& figures,
                     const TaxView& tax) {
    w.start("ram:ApplicableHeaderTradeSettlement");
    // The remittance information: what the payer quotes with the transfer.
    w.element("ram:PaymentReference", invoice.number);
    w.element("ram:InvoiceCurrencyCode", invoice.currency);
    // Payment means are written only when an IBAN is stored. Inside them, the account name and the
    // BIC are each optional.
    if (!blank(invoice.iban)) {
        w.start("ram:SpecifiedTradeSettlementPaymentMeans");
        w.element("ram:TypeCode", paymentMeansCode(invoice));
        w.start("ram:PayeePartyCreditorFinancialAccount");
        w.element("ram:IBANID", invoice.iban);
        if (!blank(invoice.accountholder))
            w.element("ram:AccountName", invoice.accountholder);
        w.end();
        if (!blank(invoice.bic)) {
            w.start("ram:PayeeSpecifiedCreditorFinancialInstitution");
            w.element("ram:BICID", invoice.bic);
            w.end();
        }
        w.end();
    }
    // The schema puts ExemptionReason between TypeCode and BasisAmount, and ExemptionReasonCode
    // after CategoryCode. That is why the two exemption fields are written apart.
    w.start("ram:ApplicableTradeTax");
    w.element("ram:CalculatedAmount", amountText(figures.vatCents));
    w.element("ram:TypeCode", "VAT");
    if (!blank(tax.exemptionText))
        w.element("ram:ExemptionReason", tax.exemptionText);
    w.element("ram:BasisAmount", amountText(figures.netCents));
    w.element("ram:CategoryCode", tax.category);
    if (!tax.exemptionCode.empty())
        w.element("ram:ExemptionReasonCode", tax.exemptionCode);
    w.element("ram:RateApplicablePercent", rateText(tax.rateHundredths));
    w.end();
    // Both period dates are written unconditionally. Through makeEInvoice, an invoice lacking
    // either date never reaches this point.
    w.start("ram:BillingSpecifiedPeriod");
    writeDate(w, "ram:StartDateTime", invoice.startdate);
    writeDate(w, "ram:EndDateTime", invoice.enddate);
    w.end();
    w.start("ram:SpecifiedTradePaymentTerms");
    w.element("ram:Description", paymentTermsText(invoice));
    if (!blank(invoice.duedate))
        writeDate(w, "ram:DueDateDateTime", invoice.duedate);
    w.end();
    // The net total serves as both the line total and the tax basis, since no header allowances or
    // charges are written. Grand total and due amount are both the payable figure, so nothing
    // shows as prepaid.
    w.start("ram:SpecifiedTradeSettlementHeaderMonetarySummation");
    w.element("ram:LineTotalAmount", amountText(figures.netCents));
    w.element("ram:TaxBasisTotalAmount", amountText(figures.netCents));
    w.element("ram:TaxTotalAmount", amountText(figures.vatCents), "currencyID",
              xmlText(invoice.currency));
    w.element("ram:GrandTotalAmount", amountText(figures.payableCents));
    w.element("ram:DuePayableAmount", amountText(figures.payableCents));
    w.end();
    w.end();
}

} // namespace

// Builds the document in one pass of XmlWriter: the root with four namespaces, the context naming
// the profile, the document header, then a transaction holding lines, agreement, delivery and
// settlement in that order. taxView is computed once and passed down, so every part agrees on the
// category and on which identifiers appear. makeEInvoice treats an empty result as failure.
std::string writeCii(const IssuedInvoice& invoice, const IssuedFigures& figures,
                     CiiProfile profile) {
    const TaxView tax = taxView(invoice);
    XmlWriter w;
    w.start("rsm:CrossIndustryInvoice");
    w.attribute("xmlns:rsm", "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
    w.attribute("xmlns:ram", "urn:un:unece:uncefact:data:standard:"
                             "ReusableAggregateBusinessInformationEntity:100");
    w.attribute("xmlns:qdt", "urn:un:unece:uncefact:data:standard:QualifiedDataType:100");
    w.attribute("xmlns:udt", "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");

    w.start("rsm:ExchangedDocumentContext");
    // Only XRechnung names a business process. Factur-X's EN 16931 profile gets just the guideline
    // identifier.
    if (profile == CiiProfile::XRechnung) {
        w.start("ram:BusinessProcessSpecifiedDocumentContextParameter");
        w.element("ram:ID", "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0");
        w.end();
    }
    w.start("ram:GuidelineSpecifiedDocumentContextParameter");
    w.element("ram:ID", profile == CiiProfile::XRechnung
                            ? "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:"
                              "xrechnung_3.0"
                            : "urn:cen.eu:en16931:2017");
    w.end();
    w.end();

    w.start("rsm:ExchangedDocument");
    w.element("ram:ID", invoice.number);
    // The document type code is fixed; this writer produces no other type.
    w.element("ram:TypeCode", "380");
    writeDate(w, "ram:IssueDateTime", invoice.issuedate);
    w.end();

    w.start("rsm:SupplyChainTradeTransaction");
    // Line numbers start at 1 and follow the order of figures.lines.
    int number = 0;
    for (const InvoiceLine& line : figures.lines)
        writeLine(w, invoice, line, ++number, tax);
    w.start("ram:ApplicableHeaderTradeAgreement");
    if (!blank(invoice.buyer.buyerreference))
        w.element("ram:BuyerReference", invoice.buyer.buyerreference);
    writeSeller(w, invoice, tax);
    writeBuyer(w, invoice, tax);
    w.end();
    // Where the services went: the buyer's address (its country at least, which the rules ask
    // of every invoice without a delivery date).
    w.start("ram:ApplicableHeaderTradeDelivery");
    w.start("ram:ShipToTradeParty");
    writeAddress(w, invoice.buyer);
    w.end();
    w.end();
    writeSettlement(w, invoice, figures, tax);
    // Closes SupplyChainTradeTransaction, then the root.
    w.end();
    w.end();
    return w.finish();
}

} // namespace tv
