/*
 * Checks and normalises the tax and payment fields a user types (country, currency, IBAN, VAT id,
 * VAT rate), maps VAT treatments to stored and category codes, and loads and saves vendor and
 * client tax details. Country and currency codes are checked against lists read lazily from JSON
 * files, once per list under a mutex, until setIsoCodesDirectory resets them. On a blank entry
 * each check clears `stored` and returns an empty string; on an accepted entry it sets `stored`
 * and returns an empty string; on any other entry it returns a message and leaves `stored` as it
 * was. Storage goes through arrays pairing column names with members, so one list drives both the
 * SELECT and the INSERT OR REPLACE.
 */
#include "billing/TaxDetails.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "billing/Money.h"
#include "data/Database.h"

#include <clocale>
#include <fstream>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <set>
#include <span>
#include <sstream>

namespace tv {

namespace {

// ---- The ISO lists, read once from Debian's iso-codes ----

std::mutex isoMutex;
// Changing it through setIsoCodesDirectory also empties both lists, so they are read again from
// the new place.
std::string isoDirectory = "/usr/share/iso-codes/json";

// `loaded` means a read was tried, so a missing file is not reopened on each lookup; `readable`
// means the read yielded at least one code.
struct IsoList {
    bool loaded = false;
    bool readable = false;
    std::set<std::wstring> codes;
};
IsoList countryList;
IsoList currencyList;

// Every value of `"key": "VALUE"` in the file: a tolerant scan that needs no JSON library and
// takes the codes whatever the layout of the file.
void readIsoList(IsoList& list, const std::string& file, const std::string& key,
                 std::size_t length) {
    // Set before opening, so a failed open still counts as tried and later lookups report the list
    // missing.
    list.loaded = true;
    std::ifstream in(isoDirectory + "/" + file, std::ios::binary);
    if (!in)
        return;
    std::ostringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    const std::string quotedKey = "\"" + key + "\"";
    // Each occurrence of the quoted key is tried; for key alpha_2 and length 2, `"alpha_2": "DE"`
    // yields DE, while a key with no colon or no quoted value after it is skipped.
    for (std::size_t at = text.find(quotedKey); at != std::string::npos;
         at = text.find(quotedKey, at + 1)) {
        std::size_t i = at + quotedKey.size();
        while (i < text.size() &&
               (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
        if (i >= text.size() || text[i] != ':')
            continue;
        ++i;
        while (i < text.size() &&
               (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
        // The closing quote must sit exactly `length` characters after the opening one, so longer
        // values are skipped; the bound test keeps both index reads inside the text.
        if (i + length + 1 >= text.size() || text[i] != '"' || text[i + length + 1] != '"')
            continue;
        std::wstring code;
        // Only A to Z count: a lower-case letter or a digit stops the copy short, and the size
        // test below then drops the value.
        for (std::size_t k = 0; k < length; ++k) {
            const char c = text[i + 1 + k];
            if (c < 'A' || c > 'Z')
                break;
            code.push_back(wchar_t(c));
        }
        if (code.size() == length)
            list.codes.insert(code);
    }
    // A file that exists but holds no matching entries counts as unreadable, the same as a missing
    // one.
    list.readable = !list.codes.empty();
}

enum class IsoLookup { Found, NotFound, ListMissing };

IsoLookup lookUp(IsoList& list, const char* file, const char* key, std::size_t length,
                 const std::wstring& code) {
    // The lock covers both the first read and the lookup, so concurrent first callers read the
    // file only once.
    std::lock_guard lock(isoMutex);
    if (!list.loaded)
        readIsoList(list, file, key, length);
    if (!list.readable)
        return IsoLookup::ListMissing;
    return list.codes.count(code) ? IsoLookup::Found : IsoLookup::NotFound;
}

IsoLookup lookUpCountry(const std::wstring& code) {
    return lookUp(countryList, "iso_3166-1.json", "alpha_2", 2, code);
}

IsoLookup lookUpCurrency(const std::wstring& code) {
    return lookUp(currencyList, "iso_4217.json", "alpha_3", 3, code);
}

std::wstring isoListMissing(const char* file) {
    return L"The list of ISO codes could not be read (" + fromUtf8(isoDirectory) + L"/" +
           fromUtf8(file) +
           L"), so the code cannot be checked. Install the iso-codes package "
           L"and try again.";
}

// ---- Typed text ----

std::wstring trimmedText(const std::wstring& typed) {
    return std::wstring(trimmed(typed, L" \t\r\n"));
}

wchar_t upper(wchar_t c) {
    // Only ASCII letters are raised; accented or other letters stay as typed, so the later letter
    // tests reject them.
    return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c;
}

std::wstring upperAscii(std::wstring text) {
    for (wchar_t& c : text)
        c = upper(c);
    return text;
}

bool isUpperLetter(wchar_t c) {
    return c >= L'A' && c <= L'Z';
}

bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Blanks (and, where `separators`, the dots and hyphens numbers are often written with) taken
// out, the rest upper case.
std::wstring compact(const std::wstring& typed, bool separators) {
    std::wstring out;
    for (wchar_t c : typed) {
        // 0xA0 is the no-break space, which pasted numbers often carry.
        if (c == L' ' || c == L'\t' || c == 0xA0 || (separators && (c == L'.' || c == L'-')))
            continue;
        out.push_back(upper(c));
    }
    return out;
}

// The VAT prefixes of the EU member states as the VAT Information Exchange System uses them:
// Greece is EL (not its ISO code GR), Northern Ireland's goods trade XI.
bool isEuVatPrefix(const std::wstring& prefix) {
    static const std::set<std::wstring> prefixes = {
        L"AT", L"BE", L"BG", L"CY", L"CZ", L"DE", L"DK", L"EE", L"EL", L"ES",
        L"FI", L"FR", L"HR", L"HU", L"IE", L"IT", L"LT", L"LU", L"LV", L"MT",
        L"NL", L"PL", L"PT", L"RO", L"SE", L"SI", L"SK", L"XI"};
    return prefixes.count(prefix) != 0;
}

// IBAN lengths of the countries most invoices here are paid in; other countries are checked by
// form and checksum only.
int ibanLength(const std::wstring& country) {
    // An unlisted country gives 0, which checkIban reads as no length to enforce.
    static const std::pair<const wchar_t*, int> lengths[] = {
        {L"AT", 20}, {L"BE", 16}, {L"CH", 21}, {L"CZ", 24}, {L"DE", 22}, {L"DK", 18}, {L"ES", 24},
        {L"FI", 18}, {L"FR", 27}, {L"GB", 22}, {L"GR", 27}, {L"IE", 22}, {L"IT", 27}, {L"LI", 21},
        {L"LU", 20}, {L"NL", 18}, {L"NO", 15}, {L"PL", 28}, {L"PT", 25}, {L"SE", 24},
    };
    for (const auto& [code, length] : lengths)
        if (country == code)
            return length;
    return 0;
}

// ---- Storage ----

template <class Details> struct Column {
    const wchar_t* name;
    std::wstring Details::*member;
};

constexpr Column<VendorTaxDetails> vendorColumns[] = {
    {L"street", &VendorTaxDetails::street},
    {L"postcode", &VendorTaxDetails::postcode},
    {L"city", &VendorTaxDetails::city},
    {L"country", &VendorTaxDetails::country},
    {L"vatid", &VendorTaxDetails::vatid},
    {L"taxnumber", &VendorTaxDetails::taxnumber},
    {L"contactname", &VendorTaxDetails::contactname},
    {L"telephone", &VendorTaxDetails::telephone},
    {L"email", &VendorTaxDetails::email},
    {L"einvoiceemail", &VendorTaxDetails::einvoiceemail},
    {L"iban", &VendorTaxDetails::iban},
    {L"bic", &VendorTaxDetails::bic},
    {L"accountholder", &VendorTaxDetails::accountholder},
    {L"currency", &VendorTaxDetails::currency},
    {L"vattreatment", &VendorTaxDetails::vattreatment},
    {L"vatrate", &VendorTaxDetails::vatrate},
    {L"exemptnote", &VendorTaxDetails::exemptnote},
};

constexpr Column<ClientTaxDetails> clientColumns[] = {
    {L"street", &ClientTaxDetails::street},
    {L"postcode", &ClientTaxDetails::postcode},
    {L"city", &ClientTaxDetails::city},
    {L"country", &ClientTaxDetails::country},
    {L"vatid", &ClientTaxDetails::vatid},
    {L"buyerreference", &ClientTaxDetails::buyerreference},
    {L"einvoiceemail", &ClientTaxDetails::einvoiceemail},
    {L"vattreatment", &ClientTaxDetails::vattreatment},
};

// Joins the names with ", ", e.g. "street, postcode, city".
template <class Details> std::wstring columnList(std::span<const Column<Details>> columns) {
    std::wstring list;
    for (const Column<Details>& column : columns)
        list += (list.empty() ? L"" : L", ") + std::wstring(column.name);
    return list;
}

template <class Details>
bool readDetails(std::span<const Column<Details>> columns, const std::wstring& sql,
                 const SqlValues& values, Details& details) {
    // Reset first, so every failure leaves empty details rather than an earlier record's values.
    details = Details{};
    if (!Database::isOpen())
        return false;
    RowSet rows;
    std::wstring error;
    // No row, as for a client whose details were never saved, reads as false with empty details; a
    // row shorter than the column list is refused before any cell is indexed.
    if (!Database::query(sql, values, error, rows) || rows.empty() ||
        rows.front().size() < columns.size())
        return false;
    for (std::size_t i = 0; i < columns.size(); ++i)
        details.*(columns[i].member) = rows.front()[i];
    return true;
}

template <class Details>
bool writeDetails(std::span<const Column<Details>> columns, const std::wstring& table,
                  const std::wstring& keyColumn, SqlValue key, const Details& details,
                  std::wstring& error) {
    // One mark for the key plus one per column, e.g. 9 marks for the 8 client columns.
    std::wstring marks = L"?";
    SqlValues values{std::move(key)};
    for (const Column<Details>& column : columns) {
        marks += L",?";
        values.push_back(details.*(column.member));
    }
    // Every listed column is written from `details`, empty ones included; when the key column is
    // unique, an existing row for that key is replaced whole.
    return Database::execute(L"INSERT OR REPLACE INTO " + table + L" (" + keyColumn + L", " +
                                 columnList(columns) + L") VALUES(" + marks + L")",
                             values, error);
}

} // namespace

void setIsoCodesDirectory(const std::string& directory) {
    std::lock_guard lock(isoMutex);
    isoDirectory = directory;
    // The emptied lists count as not loaded, so the next lookup reads from the new directory.
    countryList = {};
    currencyList = {};
}

std::wstring checkCountryCode(const std::wstring& typed, std::wstring& stored) {
    // Surrounding blanks are dropped and letters raised, so " de " is checked and stored as DE.
    const std::wstring code = upperAscii(trimmedText(typed));
    if (code.empty()) {
        stored.clear();
        return {};
    }
    const std::wstring hint = L"Type the country's two-letter ISO 3166-1 code, e.g. DE for "
                              L"Germany, FR for France, GR for Greece, CH for Switzerland.";
    // The shape is tested before the list, so only two-letter codes cause the file to be read.
    if (code.size() != 2 || !isUpperLetter(code[0]) || !isUpperLetter(code[1]))
        return L"The country \"" + typed + L"\" is not a country code. " + hint;
    switch (lookUpCountry(code)) {
    case IsoLookup::ListMissing:
        return isoListMissing("iso_3166-1.json");
    case IsoLookup::NotFound:
        // These two codes are not in the list but get messages naming the right code; EL is the
        // prefix checkVatId expects for Greece.
        if (code == L"EL")
            return L"The country code of Greece is GR (EL is only its VAT prefix). " + hint;
        if (code == L"UK")
            return L"The country code of the United Kingdom is GB. " + hint;
        return L"The country code \"" + code + L"\" is not in the ISO 3166-1 list. " + hint;
    case IsoLookup::Found:
        break;
    }
    // `stored` changes only for a code the list holds.
    stored = code;
    return {};
}

std::wstring checkCurrencyCode(const std::wstring& typed, std::wstring& stored) {
    const std::wstring code = upperAscii(trimmedText(typed));
    if (code.empty()) {
        stored.clear();
        return {};
    }
    const std::wstring hint = L"Type the currency's three-letter ISO 4217 code, e.g. EUR, USD, "
                              L"CHF or GBP, or leave it empty for your locale's currency.";
    // Exactly three A-to-Z letters once raised; anything else is refused before the list is read.
    if (code.size() != 3 || !isUpperLetter(code[0]) || !isUpperLetter(code[1]) ||
        !isUpperLetter(code[2]))
        return L"The currency \"" + typed + L"\" is not a currency code. " + hint;
    switch (lookUpCurrency(code)) {
    case IsoLookup::ListMissing:
        return isoListMissing("iso_4217.json");
    case IsoLookup::NotFound:
        return L"The currency code \"" + code + L"\" is not in the ISO 4217 list. " + hint;
    case IsoLookup::Found:
        break;
    }
    stored = code;
    return {};
}

std::wstring checkIban(const std::wstring& typed, std::wstring& stored) {
    // Blanks are dropped and letters raised, but dots and hyphens are kept, so an IBAN written
    // with hyphens fails the form test.
    const std::wstring iban = compact(trimmedText(typed), false);
    if (iban.empty()) {
        stored.clear();
        return {};
    }
    const std::wstring hint = L"Type the IBAN as on your bank statement: two letters, two check "
                              L"digits and the account, e.g. DE89 3704 0044 0532 0130 00 (blanks "
                              L"are allowed).";
    // 15 to 34 characters, starting with two letters and two digits, and holding only letters and
    // digits.
    bool form = iban.size() >= 15 && iban.size() <= 34 && isUpperLetter(iban[0]) &&
                isUpperLetter(iban[1]) && isDigit(iban[2]) && isDigit(iban[3]);
    for (wchar_t c : iban)
        form = form && (isUpperLetter(c) || isDigit(c));
    if (!form)
        return L"The IBAN \"" + typed + L"\" is not an IBAN. " + hint;
    const std::wstring country = iban.substr(0, 2);
    // Only listed countries get a length test, e.g. a DE IBAN must have exactly 22 characters.
    if (const int length = ibanLength(country); length != 0 && int(iban.size()) != length)
        return L"The IBAN \"" + typed + L"\" has " + std::to_wstring(iban.size()) +
               L" characters; an IBAN of " + country + L" has " + std::to_wstring(length) +
               L". Check that no character is missing or doubled.";
    // ISO 13616: the first four characters moved to the end, letters as 10..35, mod 97 is 1.
    const std::wstring rearranged = iban.substr(4) + iban.substr(0, 4);
    // The rearranged number is reduced digit by digit: a letter adds two decimal digits, hence the
    // shift by 100, e.g. remainder 5 then D (13) gives 513, and 513 mod 97 is 28; reducing at each
    // step keeps the value small.
    int remainder = 0;
    for (wchar_t c : rearranged) {
        const int value = isDigit(c) ? int(c - L'0') : int(c - L'A') + 10;
        remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
        remainder %= 97;
    }
    if (remainder != 1)
        return L"The IBAN \"" + typed + L"\" has a wrong check sum: a character is mistyped. " +
               hint;
    // Stored compact and upper-case, e.g. "de89 3704 0044 0532 0130 00" is kept as
    // DE89370400440532013000.
    stored = iban;
    return {};
}

std::wstring checkVatId(const std::wstring& typed, std::wstring& stored) {
    // Blanks, dots and hyphens are dropped and letters raised, so "de 123.456.789" becomes
    // DE123456789.
    const std::wstring id = compact(trimmedText(typed), true);
    if (id.empty()) {
        stored.clear();
        return {};
    }
    const std::wstring hint = L"Type the VAT number with its country prefix, e.g. DE123456789, "
                              L"ATU12345678 or EL123456789 for Greece.";
    // Two prefix letters and at least two more characters.
    if (id.size() < 4 || !isUpperLetter(id[0]) || !isUpperLetter(id[1]))
        return L"The VAT number \"" + typed + L"\" does not start with a country prefix. " + hint;
    const std::wstring prefix = id.substr(0, 2);
    const std::wstring rest = id.substr(2);
    bool alphanumeric = true;
    bool anyDigit = false;
    for (wchar_t c : rest) {
        alphanumeric = alphanumeric && (isUpperLetter(c) || isDigit(c));
        anyDigit = anyDigit || isDigit(c);
    }
    // Tested before the EU prefixes and the list, so GR is always refused, with the rest of the
    // number kept in the suggested EL form.
    if (prefix == L"GR")
        return L"Greek VAT numbers start with EL, not GR: type EL" + rest + L".";
    // EU prefixes are checked by form only, without the ISO list, so EL and XI pass: 2 to 12
    // letters and digits, at least one of them a digit.
    if (isEuVatPrefix(prefix)) {
        if (!alphanumeric || !anyDigit || rest.size() < 2 || rest.size() > 12)
            return L"The VAT number \"" + typed + L"\" is not a VAT number of " + prefix +
                   L": after the prefix come 2 to 12 letters and digits. " + hint;
        stored = id;
        return {};
    }
    // Outside the EU: any ISO 3166-1 country's number (CHE123456789MWST, GB123456789,
    // NO123456789MVA), prefixed by the country's code as e-invoices want it.
    switch (lookUpCountry(prefix)) {
    case IsoLookup::ListMissing:
        return isoListMissing("iso_3166-1.json");
    case IsoLookup::NotFound:
        return L"The VAT number \"" + typed + L"\" does not start with a country prefix (\"" +
               prefix + L"\" is no country). " + hint;
    case IsoLookup::Found:
        break;
    }
    // Outside the EU up to 16 characters after the prefix are allowed, e.g. CHE123456789MWST has
    // 14.
    if (!alphanumeric || !anyDigit || rest.size() < 2 || rest.size() > 16)
        return L"The VAT number \"" + typed +
               L"\" is not a VAT number: after the prefix come 2 to 16 letters and digits. " + hint;
    stored = id;
    return {};
}

std::wstring checkVatRate(const std::wstring& typed, std::wstring& stored) {
    std::wstring value;
    const std::wstring hint =
        L"Type the rate in percent from 0 to 100 with at most two decimals, e.g. 19 or 7.5.";
    // readTypedNumber leaves the accepted number in `value`; every kind of rejection gets the same
    // message.
    switch (readTypedNumber(typed, 2, false, value)) {
    case TypedNumber::Empty:
        stored.clear();
        return {};
    case TypedNumber::Accepted:
        break;
    case TypedNumber::TooManyDecimals:
    case TypedNumber::Malformed:
    case TypedNumber::AmbiguousComma:
        return L"The VAT rate \"" + typed + L"\" is not a rate. " + hint;
    }
    // Compared in hundredths, so 100 is 10000 and 100.01 is refused.
    const std::optional<std::int64_t> hundredths = parseExactHundredths(value);
    if (!hundredths || *hundredths > 10000)
        return L"The VAT rate \"" + typed + L"\" is more than 100 %. " + hint;
    stored = value;
    return {};
}

VatTreatment vatTreatmentFromCode(const std::wstring& code) {
    // Any code not among the four, the empty one included, reads as Standard.
    for (VatTreatment treatment : {VatTreatment::ZeroRated, VatTreatment::Exempt,
                                   VatTreatment::ReverseCharge, VatTreatment::OutsideScope})
        if (code == vatTreatmentCode(treatment))
            return treatment;
    return VatTreatment::Standard;
}

// These are the stored forms that vatTreatmentFromCode matches, so changing one stops rows already
// stored from reading back as that treatment.
std::wstring vatTreatmentCode(VatTreatment treatment) {
    switch (treatment) {
    case VatTreatment::Standard:
        return L"standard";
    case VatTreatment::ZeroRated:
        return L"zero";
    case VatTreatment::Exempt:
        return L"exempt";
    case VatTreatment::ReverseCharge:
        return L"reverse-charge";
    case VatTreatment::OutsideScope:
        return L"outside-scope";
    }
    // Reached only for a value outside the enumerators, which then reads as Standard.
    return L"standard";
}

std::wstring vatCategoryCode(VatTreatment treatment) {
    switch (treatment) {
    case VatTreatment::Standard:
        return L"S";
    case VatTreatment::ZeroRated:
        return L"Z";
    case VatTreatment::Exempt:
        return L"E";
    case VatTreatment::ReverseCharge:
        return L"AE";
    case VatTreatment::OutsideScope:
        return L"O";
    }
    // A value outside the enumerators gets S, like Standard.
    return L"S";
}

std::wstring localeCurrency() {
    // The environment's monetary locale, read without changing the process's own.
    locale_t locale = newlocale(LC_MONETARY_MASK, "", static_cast<locale_t>(nullptr));
    // Without a usable locale, or when the symbol is not three capital letters, as in the C locale
    // where it is empty, the result is EUR.
    if (!locale)
        return L"EUR";
    const char* symbol = nl_langinfo_l(INT_CURR_SYMBOL, locale);
    std::wstring code;
    // At most three characters are copied, leaving out the separator that follows the code in the
    // international symbol, e.g. "USD ".
    for (int i = 0; symbol && symbol[i] && i < 3; ++i)
        code.push_back(wchar_t(static_cast<unsigned char>(symbol[i])));
    // Freed only after the characters were copied out of the locale's storage.
    freelocale(locale);
    if (code.size() != 3 || !isUpperLetter(code[0]) || !isUpperLetter(code[1]) ||
        !isUpperLetter(code[2]))
        return L"EUR";
    return code;
}

bool loadVendorTaxDetails(VendorTaxDetails& details) {
    // The vendor's details are the single row with id 1, the same key saveVendorTaxDetails writes.
    return readDetails<VendorTaxDetails>(vendorColumns,
                                         L"SELECT " + columnList<VendorTaxDetails>(vendorColumns) +
                                             L" FROM vendortaxdetails WHERE id=1",
                                         {}, details);
}

bool saveVendorTaxDetails(const VendorTaxDetails& details, std::wstring& error) {
    return writeDetails<VendorTaxDetails>(vendorColumns, L"vendortaxdetails", L"id",
                                          std::int64_t{1}, details, error);
}

bool loadClientTaxDetails(const std::wstring& clientid, ClientTaxDetails& details) {
    // A non-numeric id clears the details and asks nothing of the database.
    const std::optional<std::int64_t> id = readId(clientid);
    if (!id) {
        details = ClientTaxDetails{};
        return false;
    }
    return readDetails<ClientTaxDetails>(clientColumns,
                                         L"SELECT " + columnList<ClientTaxDetails>(clientColumns) +
                                             L" FROM clienttaxdetails WHERE clientid=?",
                                         {*id}, details);
}

bool saveClientTaxDetails(const std::wstring& clientid, const ClientTaxDetails& details,
                          std::wstring& error) {
    const std::optional<std::int64_t> id = readId(clientid);
    if (!id) {
        error = L"The client id \"" + clientid + L"\" is not a number.";
        return false;
    }
    // The client id is the key column, so each client has at most one row when that column is
    // unique.
    return writeDetails<ClientTaxDetails>(clientColumns, L"clienttaxdetails", L"clientid", *id,
                                          details, error);
}

bool vendorHasTaxDetails() {
    VendorTaxDetails details;
    // Either a VAT id or a tax number counts; a failed load counts as neither.
    return loadVendorTaxDetails(details) && (!details.vatid.empty() || !details.taxnumber.empty());
}

} // namespace tv
