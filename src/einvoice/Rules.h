#pragma once
// Inside the e-invoice writers: what the VAT treatment of an issued invoice means for the
// document (EN 16931's VAT categories), shared by CII and UBL so both say the same.

#include "billing/IssuedInvoice.h"

#include <cstdint>
#include <string>

namespace tv::einvoice {

struct TaxView {
    std::string category; // S, Z, E, AE, O
    bool lineRate = true; // the lines state the rate (never for O; the breakdown does)
    std::int64_t rateHundredths = 0;
    std::wstring exemptionText;    // why no VAT is charged (E, AE, O)
    std::string exemptionCode;     // VATEX code (AE, O)
    bool sellerVatId = false;      // the seller's VAT id is shown
    bool sellerTaxNumber = false;  // the seller's tax number is shown
    bool sellerIdentifier = false; // the tax number identifies the seller (no VAT id shown)
    bool buyerVatId = false;       // the buyer's VAT id is shown
};

TaxView taxView(const IssuedInvoice& invoice);

// The item's name and unit (UN/ECE rec. 20: HUR hours, C62 one).
std::wstring lineName(ChargeKind kind);
std::string unitCode(ChargeKind kind);
// The quantity as stated: hours, or 1 for a fixed amount.
std::int64_t lineQuantityHundredths(const InvoiceLine& line);
// "Services from 2026-03-01 to 2026-03-31".
std::wstring lineDescription(const IssuedInvoice& invoice);

// 58 (SEPA credit transfer) for euros, which SEPA carries; 30 (credit transfer) for other
// currencies.
std::string paymentMeansCode(const IssuedInvoice& invoice);
// BT-20: the terms in words, with the due date.
std::wstring paymentTermsText(const IssuedInvoice& invoice);

// The first street line of a party: its street, else its first address line.
std::wstring streetLine(const InvoiceParty& party);
// The second: the second address line when the first was the address line.
std::wstring secondLine(const InvoiceParty& party);

bool blank(const std::wstring& text);

} // namespace tv::einvoice
