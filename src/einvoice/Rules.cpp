/*
 * Maps an issued invoice's VAT treatment and fields to the values both e-invoice writers state:
 * the VAT category, the rate, the exemption reasons and which tax ids to show, plus line names,
 * unit codes, payment means and terms, and the address lines. Each function reads only the
 * invoice, line or party passed in, so CII and UBL get the same answers from the same invoice.
 */
#include "einvoice/Rules.h"

#include "base/Text.h"

namespace tv::einvoice {

// Whitespace-only text counts as blank. These are the same four characters xmlText trims, so
// nothing judged present here turns empty when written.
bool blank(const std::wstring& text) {
    return trimmed(text, L" \t\r\n").empty();
}

TaxView taxView(const IssuedInvoice& invoice) {
    TaxView view;
    const bool hasVatId = !blank(invoice.seller.vatid);
    const bool hasTaxNumber = !blank(invoice.seller.taxnumber);
    switch (invoice.treatment) {
    case VatTreatment::Standard:
    case VatTreatment::ZeroRated:
    case VatTreatment::Exempt:
        // S carries the invoice's own rate; Z and E state a rate of 0, and only E takes its reason
        // from the invoice's exemption note.
        view.category = invoice.treatment == VatTreatment::Standard    ? "S"
                        : invoice.treatment == VatTreatment::ZeroRated ? "Z"
                                                                       : "E";
        view.rateHundredths =
            invoice.treatment == VatTreatment::Standard ? invoice.vatRateHundredths : 0;
        if (invoice.treatment == VatTreatment::Exempt)
            view.exemptionText = invoice.exemptnote;
        view.sellerVatId = hasVatId;
        view.sellerTaxNumber = hasTaxNumber;
        view.buyerVatId = !blank(invoice.buyer.vatid);
        break;
    // The rate stays at its default 0, and the reason text and VATEX code are fixed here, not
    // taken from the invoice.
    case VatTreatment::ReverseCharge:
        view.category = "AE";
        view.exemptionText = L"Reverse charge";
        view.exemptionCode = "VATEX-EU-AE";
        view.sellerVatId = hasVatId;
        view.sellerTaxNumber = hasTaxNumber;
        view.buyerVatId = !blank(invoice.buyer.vatid);
        break;
    case VatTreatment::OutsideScope:
        // Neither party's VAT id may appear; the tax number stands in to identify the seller.
        view.category = "O";
        view.lineRate = false;
        view.exemptionText = L"Not subject to VAT";
        view.exemptionCode = "VATEX-EU-O";
        view.sellerTaxNumber = hasTaxNumber;
        break;
    }
    // A buyer must be able to tell who the seller is: without a VAT id, by the tax number.
    view.sellerIdentifier = !view.sellerVatId && view.sellerTaxNumber;
    return view;
}

std::wstring lineName(ChargeKind kind) {
    switch (kind) {
    case ChargeKind::RegularHours:
        return L"Regular hours";
    case ChargeKind::OvertimeHours:
        return L"Overtime hours";
    case ChargeKind::FixedAmount:
        // FixedAmount, like any value no case matches, falls through to the name below.
        break;
    }
    return L"Fixed amount";
}

std::string unitCode(ChargeKind kind) {
    // Every kind other than FixedAmount is counted in hours.
    return kind == ChargeKind::FixedAmount ? "C62" : "HUR";
}

std::int64_t lineQuantityHundredths(const InvoiceLine& line) {
    return line.kind == ChargeKind::FixedAmount ? 100 : line.quantityHundredths;
}

std::wstring lineDescription(const IssuedInvoice& invoice) {
    return L"Services from " + invoice.startdate + L" to " + invoice.enddate;
}

std::string paymentMeansCode(const IssuedInvoice& invoice) {
    // An exact comparison: a currency written "eur" or with spaces gets 30.
    return invoice.currency == L"EUR" ? "58" : "30";
}

std::wstring paymentTermsText(const IssuedInvoice& invoice) {
    // With 14 days and due date D this gives "Payable within 14 days without deduction, by D.";
    // zero or negative days give the on-receipt wording.
    std::wstring text = invoice.paymenttermsdays > 0
                            ? L"Payable within " + std::to_wstring(invoice.paymenttermsdays) +
                                  (invoice.paymenttermsdays == 1 ? L" day" : L" days") +
                                  L" without deduction"
                            : L"Payable on receipt without deduction";
    if (!blank(invoice.duedate))
        text += L", by " + invoice.duedate;
    return text + L".";
}

std::wstring streetLine(const InvoiceParty& party) {
    // A street that is set wins and the address lines are ignored, which is why secondLine is then
    // empty.
    return blank(party.street) ? party.addressline1 : party.street;
}

std::wstring secondLine(const InvoiceParty& party) {
    return blank(party.street) ? party.addressline2 : std::wstring();
}

} // namespace tv::einvoice
