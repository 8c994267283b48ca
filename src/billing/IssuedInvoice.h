#pragma once
// An issued invoice: the legal document an invoice becomes when the person issues it. Issuing
// fixes its number, issue and due dates, currency, VAT treatment and rate, and a copy of the
// seller's and the buyer's details as they were at that moment; from then on the invoice, its
// hours and this copy never change, so printing it again a year later gives the same document.
//
// Money and hours here are exact: integer hundredths (cents, hundredths of an hour), never binary
// floating point. No toolkit header: the command line and the e-invoice writers use this without
// a window.

#include "base/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// How VAT applies to an invoice. Stored as the text of vatTreatmentCode; the EN 16931 VAT
// category is vatCategoryCode.
enum class VatTreatment {
    Standard,      // S: a positive rate (19 %, 7 %, ...)
    ZeroRated,     // Z: taxable at 0 %
    Exempt,        // E: exempt, with the vendor's note (e.g. a small-business exemption)
    ReverseCharge, // AE: the buyer (a business in another EU country) accounts for the VAT
    OutsideScope,  // O: not subject to VAT here (a client outside the EU)
};

// The seller's tax and e-invoicing details, kept beside the vendor profile. Every field is text
// as typed after its check (billing/TaxDetails.h); all are optional.
struct VendorTaxDetails {
    std::wstring street;
    std::wstring postcode;
    std::wstring city;
    std::wstring country; // ISO 3166-1 alpha-2
    std::wstring vatid;   // with its country prefix (EL for Greece)
    std::wstring taxnumber;
    std::wstring contactname;
    std::wstring telephone;
    std::wstring email;
    std::wstring einvoiceemail; // the address that receives e-invoices
    std::wstring iban;          // stored without blanks, upper case
    std::wstring bic;
    std::wstring accountholder;
    std::wstring currency;     // ISO 4217; empty: the locale's
    std::wstring vattreatment; // vatTreatmentCode text; empty: standard
    std::wstring vatrate;      // percent, "19" or "7.5"; checked 0-100
    std::wstring exemptnote;   // printed on invoices without VAT

    bool operator==(const VendorTaxDetails&) const = default;
};

// The buyer's tax and e-invoicing details, one per client.
struct ClientTaxDetails {
    std::wstring street;
    std::wstring postcode;
    std::wstring city;
    std::wstring country;
    std::wstring vatid;
    std::wstring buyerreference; // the routing id German public buyers require
    std::wstring einvoiceemail;
    std::wstring vattreatment; // empty: the vendor's usual treatment

    bool operator==(const ClientTaxDetails&) const = default;
};

// A party as it stood on the invoice when it was issued.
struct InvoiceParty {
    std::wstring name;        // the seller's vendor name; the buyer's legal name (or list name)
    std::wstring contactname; // the seller's contractor name; the buyer's contact
    std::wstring addressline1;
    std::wstring addressline2;
    std::wstring street;
    std::wstring postcode;
    std::wstring city;
    std::wstring country;
    std::wstring vatid;
    std::wstring taxnumber; // the seller's only
    std::wstring telephone;
    std::wstring email;
    std::wstring einvoiceemail;
    std::wstring buyerreference; // the buyer's only

    bool operator==(const InvoiceParty&) const = default;
};

enum class ChargeKind { RegularHours, OvertimeHours, FixedAmount };

// One line per kind of charge: quantity x price = net, the net rounded half up to the cent.
struct InvoiceLine {
    ChargeKind kind = ChargeKind::RegularHours;
    std::int64_t quantityHundredths = 0; // hours in hundredths; a fixed amount: 100 (one)
    std::int64_t priceCents = 0;
    std::int64_t netCents = 0;

    bool operator==(const InvoiceLine&) const = default;
};

// The figures of an issued invoice, from computeIssuedFigures alone: the page, the PDF, the
// e-invoice, the Receivables and the CSV export all show these.
struct IssuedFigures {
    std::vector<InvoiceLine> lines;
    std::int64_t totalHoursHundredths = 0;
    std::int64_t netCents = 0;
    std::int64_t vatCents = 0;     // the VAT rate applied to netCents, rounded half up
    std::int64_t payableCents = 0; // netCents + vatCents

    bool operator==(const IssuedFigures&) const = default;
};

struct IssuedInvoice {
    std::wstring invoiceid;
    std::wstring number; // the legal invoice number, sequential in the order of issuing
    std::wstring issuedate;
    std::wstring duedate;
    std::wstring startdate; // the service period
    std::wstring enddate;
    int paymenttermsdays = 30;
    std::wstring paytype; // "Fixed" or hourly, as the invoice row held it
    std::wstring currency;
    VatTreatment treatment = VatTreatment::Standard;
    std::int64_t vatRateHundredths = 0; // 19 % is 1900
    std::wstring exemptnote;
    InvoiceParty seller;
    InvoiceParty buyer;
    std::wstring iban;
    std::wstring bic;
    std::wstring accountholder;
    // The charges as they were at issue (the invoice's rates and the hours of its period).
    std::vector<InvoiceLine> lines;
    // The hours of the period counted at issue (regular and overtime; a fixed-amount invoice's
    // too, which its lines do not show).
    std::int64_t periodHoursHundredths = 0;

    bool operator==(const IssuedInvoice&) const = default;
};

// The e-invoice formats: XRechnung 3.0 in UN/CEFACT CII D16B or in UBL 2.1, and Factur-X 1.0
// (profile EN 16931), a PDF/A-3b of the invoice page carrying the same invoice as factur-x.xml.
enum class EInvoiceFormat { XRechnungCii, XRechnungUbl, FacturX };

} // namespace tv
