#pragma once
// Issued invoices built directly, for the e-invoice writers: one complete German seller and
// buyer, and the table of cases every format must turn into a valid e-invoice.

#include "billing/IssuedInvoice.h"
#include "billing/Issuing.h"
#include "billing/Money.h"

#include <string>
#include <vector>

namespace tv::einvoicetest {

inline InvoiceParty germanSeller() {
    InvoiceParty p;
    p.name = L"Anna Schmidt IT-Beratung";
    p.contactname = L"Anna Schmidt";
    p.street = L"Lindenstraße 12";
    p.postcode = L"10115";
    p.city = L"Berlin";
    p.country = L"DE";
    p.vatid = L"DE123456789";
    p.taxnumber = L"30/123/45678";
    p.telephone = L"+49 30 1234567";
    p.email = L"anna@schmidt-it.example";
    p.einvoiceemail = L"rechnung@schmidt-it.example";
    return p;
}

inline InvoiceParty germanBuyer() {
    InvoiceParty p;
    p.name = L"Stadtwerke Musterstadt GmbH";
    p.contactname = L"Jonas Weber";
    p.street = L"Am Markt 1";
    p.postcode = L"20095";
    p.city = L"Hamburg";
    p.country = L"DE";
    p.vatid = L"DE987654321";
    p.buyerreference = L"04011000-12345-03";
    p.einvoiceemail = L"eingangsrechnung@stadtwerke.example";
    return p;
}

inline InvoiceLine hours(ChargeKind kind, std::int64_t quantityHundredths,
                         std::int64_t priceCents) {
    return {kind, quantityHundredths, priceCents,
            multiplyHundredths(quantityHundredths, priceCents)};
}

inline InvoiceLine fixed(std::int64_t cents) {
    return {ChargeKind::FixedAmount, 100, cents, cents};
}

// An hourly invoice for March 2026 at 19 %, complete for every format.
inline IssuedInvoice baseInvoice() {
    IssuedInvoice inv;
    inv.invoiceid = L"7";
    inv.number = L"2026-0007";
    inv.issuedate = L"2026-04-01";
    inv.duedate = L"2026-05-01";
    inv.startdate = L"2026-03-01";
    inv.enddate = L"2026-03-31";
    inv.paymenttermsdays = 30;
    inv.paytype = L"Hourly";
    inv.currency = L"EUR";
    inv.treatment = VatTreatment::Standard;
    inv.vatRateHundredths = 1900;
    inv.seller = germanSeller();
    inv.buyer = germanBuyer();
    inv.iban = L"DE02120300000000202051";
    inv.bic = L"BYLADEM1001";
    inv.accountholder = L"Anna Schmidt";
    inv.lines = {hours(ChargeKind::RegularHours, 16000, 9500)};
    return inv;
}

// The figures the writers are given: the one function every screen and file uses.
inline IssuedFigures figuresOf(const IssuedInvoice& inv) {
    return computeIssuedFigures(inv);
}

struct InvoiceCase {
    const char* name; // a file name: letters, digits and '-'
    IssuedInvoice invoice;
};

inline std::vector<InvoiceCase> validCases() {
    std::vector<InvoiceCase> cases;
    auto add = [&cases](const char* name, auto change) {
        IssuedInvoice inv = baseInvoice();
        change(inv);
        cases.push_back({name, std::move(inv)});
    };
    add("hourly-overtime-19", [](IssuedInvoice& inv) {
        inv.lines = {hours(ChargeKind::RegularHours, 15250, 9500),
                     hours(ChargeKind::OvertimeHours, 1275, 12333)};
    });
    add("fixed-7", [](IssuedInvoice& inv) {
        inv.paytype = L"Fixed";
        inv.vatRateHundredths = 700;
        inv.lines = {fixed(250000)};
        inv.seller.vatid.clear(); // VAT charged under the tax number alone
    });
    add("two-months", [](IssuedInvoice& inv) {
        inv.startdate = L"2026-02-20";
        inv.enddate = L"2026-03-05";
        inv.issuedate = L"2026-03-06";
        inv.duedate = L"2026-03-20";
        inv.paymenttermsdays = 14;
        inv.vatRateHundredths = 750; // a rate with decimals
        // The vendor profile's address lines instead of a street.
        inv.seller.street.clear();
        inv.seller.addressline1 = L"Hinterhof 3";
        inv.seller.addressline2 = L"c/o Coworking Mitte";
        inv.lines = {hours(ChargeKind::RegularHours, 7725, 8850)};
    });
    add("zero-rated", [](IssuedInvoice& inv) {
        inv.treatment = VatTreatment::ZeroRated;
        inv.vatRateHundredths = 0;
    });
    add("exempt-note", [](IssuedInvoice& inv) {
        inv.treatment = VatTreatment::Exempt;
        inv.vatRateHundredths = 0;
        inv.exemptnote = L"Gemäß § 19 UStG wird keine Umsatzsteuer berechnet (Kleinunternehmer).";
        inv.seller.vatid.clear(); // a small business often has only its tax number
    });
    add("reverse-charge-fr", [](IssuedInvoice& inv) {
        inv.treatment = VatTreatment::ReverseCharge;
        inv.vatRateHundredths = 0;
        inv.buyer.name = L"Société Générale d'Études SARL";
        inv.buyer.street = L"12 rue de la Paix";
        inv.buyer.postcode = L"75002";
        inv.buyer.city = L"Paris";
        inv.buyer.country = L"FR";
        inv.buyer.vatid = L"FR40303265045";
        inv.lines = {hours(ChargeKind::RegularHours, 4000, 11000),
                     hours(ChargeKind::OvertimeHours, 500, 14000)};
    });
    add("outside-eu-usd", [](IssuedInvoice& inv) {
        inv.treatment = VatTreatment::OutsideScope;
        inv.vatRateHundredths = 0;
        inv.currency = L"USD";
        inv.buyer.name = L"Acme Widgets Inc.";
        inv.buyer.street = L"500 Market Street";
        inv.buyer.postcode = L"94105";
        inv.buyer.city = L"San Francisco";
        inv.buyer.country = L"US";
        inv.buyer.vatid = L"US123456789"; // recorded, but such an invoice may show no VAT id
        inv.iban = L"DE02120300000000202051";
    });
    add("chf", [](IssuedInvoice& inv) {
        inv.currency = L"CHF";
        inv.buyer.street.clear(); // a street is not required
        inv.lines = {hours(ChargeKind::RegularHours, 2000, 15000)};
    });
    add("names-escaped", [](IssuedInvoice& inv) {
        inv.number = L"R&D-<7>";
        inv.seller.name = L"Müller & Söhne <Beratung> \"Ωmega\" 東京";
        inv.seller.contactname = L"Zoë O'Brien-Łukasiewicz";
        inv.seller.street = L"Straße \"A\" & <B>";
        inv.buyer.name = L"Ελληνική Εταιρεία & Co <ΑΕ>";
        inv.buyer.country = L"GR";
        inv.buyer.vatid = L"EL094259216";
        inv.buyer.city = L"Αθήνα";
        inv.buyer.postcode = L"10557";
        inv.buyer.street = L"Οδός Ερμού 5";
        inv.buyer.buyerreference = L"ref & <1> \"q\"";
        inv.accountholder = L"Müller & Söhne";
    });
    // The largest net an invoice may have, at the largest rate; the VAT goes beyond it.
    add("largest-amounts", [](IssuedInvoice& inv) {
        inv.lines = {hours(ChargeKind::RegularHours, 100, kMaxAmountCents)};
    });
    // An hourly invoice without hours in its period: a line of nothing, a total of nothing.
    add("no-hours-due-on-receipt", [](IssuedInvoice& inv) {
        inv.lines = {hours(ChargeKind::RegularHours, 0, 9500)};
        inv.paymenttermsdays = 0;
        inv.duedate = inv.issuedate;
    });
    add("largest-fixed", [](IssuedInvoice& inv) {
        inv.paytype = L"Fixed";
        inv.lines = {fixed(kMaxAmountCents)};
    });
    return cases;
}

} // namespace tv::einvoicetest
