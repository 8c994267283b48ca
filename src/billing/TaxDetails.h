#pragma once
// The seller's and the buyer's tax and e-invoicing details: stored beside the vendor profile and
// the clients, and checked where they are typed. Country and currency codes are checked against
// Debian's iso-codes lists. No toolkit header.

#include "billing/IssuedInvoice.h"

#include <string>

namespace tv {

// Each check answers the warning to show (what to type), or empty text with `stored` set to what
// to store (trimmed, upper case where the code is; empty when nothing was typed).
std::wstring checkCountryCode(const std::wstring& typed,
                              std::wstring& stored); // ISO 3166-1 alpha-2
std::wstring checkCurrencyCode(const std::wstring& typed, std::wstring& stored); // ISO 4217
std::wstring checkIban(const std::wstring& typed, std::wstring& stored);         // mod-97
std::wstring checkVatId(const std::wstring& typed,
                        std::wstring& stored); // EU prefix, EL for Greece
std::wstring checkVatRate(const std::wstring& typed, std::wstring& stored); // 0-100, two decimals

// The treatment a stored code names; empty or unknown text: Standard.
VatTreatment vatTreatmentFromCode(const std::wstring& code);
// "standard", "zero", "exempt", "reverse-charge", "outside-scope".
std::wstring vatTreatmentCode(VatTreatment treatment);
// The EN 16931 VAT category: "S", "Z", "E", "AE", "O".
std::wstring vatCategoryCode(VatTreatment treatment);

// The currency of the process's locale (LC_MONETARY), or "EUR" when it names none.
std::wstring localeCurrency();

// Read and written in one statement each; a file without the tables reads empty details. False
// with SQLite's message in `error` when they cannot be written.
bool loadVendorTaxDetails(VendorTaxDetails& details);
bool saveVendorTaxDetails(const VendorTaxDetails& details, std::wstring& error);
bool loadClientTaxDetails(const std::wstring& clientid, ClientTaxDetails& details);
bool saveClientTaxDetails(const std::wstring& clientid, const ClientTaxDetails& details,
                          std::wstring& error);

// Where the iso-codes lists are read from (/usr/share/iso-codes/json unless set); the lists are
// read again on next use. Tests point it at a folder without them.
void setIsoCodesDirectory(const std::string& directory);

// Whether the vendor has entered tax details (a VAT or tax number): printing then asks whether to
// issue the invoice first.
bool vendorHasTaxDetails();

} // namespace tv
