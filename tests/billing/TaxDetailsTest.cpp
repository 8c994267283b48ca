// Tax details: each check with what it stores or the words of its warning (country and currency
// codes against the iso-codes lists, and what it says when those are missing; IBAN form, length
// and checksum; VAT prefixes with EL for Greece; rates 0-100 with two decimals), the treatment
// codes, the locale's currency, and storing the vendor's and a client's details in a real file.

#include "TestDatabase.h"

#include "base/Text.h"
#include "billing/TaxDetails.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace tv::test {
namespace {

using ::testing::HasSubstr;

using Check = std::function<std::wstring(const std::wstring&, std::wstring&)>;

// A typed text and what becomes of it: stored when accepted, else words the warning holds.
struct CheckCase {
    // The text passed to the check exactly as a user would type it.
    const wchar_t* typed;
    std::optional<std::wstring> stored; // nothing: refused
    // Matched as a substring of the refusal's warning; accepted cases leave it unused.
    const char* warningHolds = "";
};

// stored is seeded with a marker before each check. An accepted empty input must then really write
// an empty string, and a refused input must leave the marker as it was.
void runChecks(const Check& check, const std::vector<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
        SCOPED_TRACE("typed \"" + toUtf8(c.typed) + "\"");
        std::wstring stored = L"untouched";
        const std::wstring warning = check(c.typed, stored);
        if (c.stored) {
            EXPECT_EQ(warning, L"");
            EXPECT_EQ(stored, *c.stored);
        } else {
            EXPECT_NE(warning, L"");
            EXPECT_THAT(toUtf8(warning), HasSubstr(c.warningHolds));
            EXPECT_EQ(stored, L"untouched");
        }
    }
}

// Accepted codes are trimmed and uppercased, and blank input is stored as empty. EL and UK are
// refused with hints toward GR and GB. Codes of the wrong length, or not made of ASCII letters,
// get the two-letter warning; D1 is named not a country code. XX and QZ have the right form but
// are absent from the list.
TEST(TaxDetailsChecks, CountryCodesComeFromTheIsoList) {
    runChecks(checkCountryCode, {
                                    {L"DE", L"DE"},
                                    {L" fr ", L"FR"},
                                    {L"gr", L"GR"},
                                    {L"CH", L"CH"},
                                    {L"US", L"US"},
                                    {L"", L""},
                                    {L"  ", L""},
                                    {L"EL", std::nullopt, "Greece is GR"},
                                    {L"UK", std::nullopt, "is GB"},
                                    {L"XX", std::nullopt, "not in the ISO 3166-1 list"},
                                    {L"QZ", std::nullopt, "e.g. DE"},
                                    {L"DEU", std::nullopt, "two-letter"},
                                    {L"D", std::nullopt, "two-letter"},
                                    {L"D1", std::nullopt, "not a country code"},
                                    {L"Germany", std::nullopt, "two-letter"},
                                    {L"\u00c4\u00d6", std::nullopt, "two-letter"},
                                });
}

// The same pattern for three-letter codes. A symbol or a four-letter word gets the length warning,
// digits are not a code, and ABC has the form but is absent from the list.
TEST(TaxDetailsChecks, CurrencyCodesComeFromTheIsoList) {
    runChecks(checkCurrencyCode, {
                                     {L"EUR", L"EUR"},
                                     {L"usd", L"USD"},
                                     {L" CHF", L"CHF"},
                                     {L"GBP", L"GBP"},
                                     {L"", L""},
                                     {L"EURO", std::nullopt, "three-letter"},
                                     {L"\u20ac", std::nullopt, "three-letter"},
                                     {L"ABC", std::nullopt, "not in the ISO 4217 list"},
                                     {L"EU", std::nullopt, "e.g. EUR"},
                                     {L"12A", std::nullopt, "not a currency code"},
                                 });
}

// Without the lists nothing is accepted silently: the warning says what is missing.
TEST(TaxDetailsChecks, MissingIsoListsAreNamed) {
    // Points the list lookup at a directory that does not exist, so each warning must name the
    // missing file and where it comes from.
    setIsoCodesDirectory("/nonexistent/iso-codes");
    std::wstring stored;
    EXPECT_THAT(toUtf8(checkCountryCode(L"DE", stored)),
                HasSubstr("/nonexistent/iso-codes/iso_3166-1.json"));
    EXPECT_THAT(toUtf8(checkCurrencyCode(L"EUR", stored)), HasSubstr("iso_4217.json"));
    EXPECT_THAT(toUtf8(checkCurrencyCode(L"EUR", stored)), HasSubstr("iso-codes package"));
    // A VAT number of a member state needs no list; one from elsewhere does.
    EXPECT_EQ(checkVatId(L"DE123456789", stored), L"");
    EXPECT_THAT(toUtf8(checkVatId(L"CHE123456789", stored)), HasSubstr("iso_3166-1.json"));
    // Empty stays allowed: nothing to check.
    EXPECT_EQ(checkCountryCode(L"", stored), L"");
    // Restores the list directory for the tests that follow. Accepting DE again shows the lists
    // are found once more.
    setIsoCodesDirectory("/usr/share/iso-codes/json");
    EXPECT_EQ(checkCountryCode(L"DE", stored), L"");
}

// Spaces are removed and letters uppercased before checking. One wrong digit, or the two check
// digits swapped, fails the checksum. One digit short fails DE's known length of 22. Hyphens, a
// start without two letters, letters where check digits belong, a bare prefix and an overlong text
// are not IBANs at all.
TEST(TaxDetailsChecks, IbansNeedTheirFormLengthAndChecksum) {
    runChecks(checkIban,
              {
                  {L"DE89 3704 0044 0532 0130 00", L"DE89370400440532013000"},
                  {L"de89370400440532013000", L"DE89370400440532013000"},
                  {L"GB82 WEST 1234 5698 7654 32", L"GB82WEST12345698765432"},
                  {L"FR14 2004 1010 0505 0001 3M02 606", L"FR1420041010050500013M02606"},
                  {L"CH93 0076 2011 6238 5295 7", L"CH9300762011623852957"},
                  {L"NO93 8601 1117 947", L"NO9386011117947"},
                  // A country without a known length: form and checksum.
                  {L"MT84MALT011000012345MTLCAST001S", L"MT84MALT011000012345MTLCAST001S"},
                  {L"", L""},
                  {L"DE89 3704 0044 0532 0130 01", std::nullopt, "wrong check sum"},
                  {L"DE98370400440532013000", std::nullopt, "wrong check sum"},
                  {L"DE89 3704 0044 0532 0130 0", std::nullopt, "an IBAN of DE has 22"},
                  {L"DE89-3704-0044-0532-0130-00", std::nullopt, "not an IBAN"},
                  {L"1289370400440532013000", std::nullopt, "two letters"},
                  {L"DEXX370400440532013000", std::nullopt, "not an IBAN"},
                  {L"DE89", std::nullopt, "not an IBAN"},
                  {L"DE8937040044053201300012345678901234", std::nullopt, "not an IBAN"},
              });
}

// Spaces, dots and hyphens are dropped and letters uppercased. Member-state prefixes include EL
// and XI. A Greek number typed with GR is refused with the exact text to type instead. After the
// prefix the body must fit the stated length and characters: 2 to 12 for the member-state cases
// here, 2 to 16 for the US case.
TEST(TaxDetailsChecks, VatNumbersNeedAValidCountryPrefix) {
    runChecks(checkVatId,
              {
                  {L"DE123456789", L"DE123456789"},
                  {L"de 123 456 789", L"DE123456789"},
                  {L"ATU12345678", L"ATU12345678"},
                  {L"EL123456789", L"EL123456789"},
                  {L"XI123456789", L"XI123456789"},
                  {L"NL123456789B01", L"NL123456789B01"},
                  {L"FR 12.345.678.901", L"FR12345678901"},
                  // Outside the EU: prefixed by the country's ISO code.
                  {L"CHE-123.456.789 MWST", L"CHE123456789MWST"},
                  {L"GB123456789", L"GB123456789"},
                  {L"NO123456789MVA", L"NO123456789MVA"},
                  {L"", L""},
                  {L"GR123456789", std::nullopt, "start with EL, not GR: type EL123456789"},
                  {L"123456789", std::nullopt, "does not start with a country prefix"},
                  {L"QQ123456789", std::nullopt, "is no country"},
                  {L"DE", std::nullopt, "country prefix"},
                  {L"DEABCDEFGH", std::nullopt, "2 to 12 letters and digits"},
                  {L"DE1234567890123", std::nullopt, "2 to 12"},
                  {L"DE12345/789", std::nullopt, "2 to 12"},
                  {L"US12-34/56", std::nullopt, "2 to 16"},
              });
}

// Input is trimmed and a decimal comma becomes a point, but trailing zeros are kept, as in 19.00.
// 100 is allowed and 100.01 is not. A third decimal, a sign, a percent sign or words are refused.
TEST(TaxDetailsChecks, RatesArePercentFrom0To100WithTwoDecimals) {
    runChecks(checkVatRate, {
                                {L"0", L"0"},
                                {L"19", L"19"},
                                {L"7.5", L"7.5"},
                                {L"7,5", L"7.5"},
                                {L" 19.00 ", L"19.00"},
                                {L"100", L"100"},
                                {L"", L""},
                                {L"-1", std::nullopt, "not a rate"},
                                {L"100.01", std::nullopt, "more than 100"},
                                {L"250", std::nullopt, "more than 100"},
                                {L"1.234", std::nullopt, "at most two decimals"},
                                {L"19%", std::nullopt, "e.g. 19 or 7.5"},
                                {L"abc", std::nullopt, "from 0 to 100"},
                            });
}

// Each treatment has one stored code and one category letter, and the code maps back to the same
// treatment. Empty or wrongly cased codes map to Standard.
TEST(TaxDetailsChecks, TreatmentCodesGoBothWays) {
    const struct {
        VatTreatment treatment;
        const wchar_t* code;
        const wchar_t* category;
    } cases[] = {
        {VatTreatment::Standard, L"standard", L"S"},
        {VatTreatment::ZeroRated, L"zero", L"Z"},
        {VatTreatment::Exempt, L"exempt", L"E"},
        {VatTreatment::ReverseCharge, L"reverse-charge", L"AE"},
        {VatTreatment::OutsideScope, L"outside-scope", L"O"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vatTreatmentCode(c.treatment), c.code);
        EXPECT_EQ(vatCategoryCode(c.treatment), c.category);
        EXPECT_EQ(vatTreatmentFromCode(c.code), c.treatment);
    }
    EXPECT_EQ(vatTreatmentFromCode(L""), VatTreatment::Standard);
    EXPECT_EQ(vatTreatmentFromCode(L"Exempt"), VatTreatment::Standard);
}

// The environment names the locale; the process's own locale is not touched.
TEST(TaxDetailsLocale, CurrencyComesFromTheMonetaryLocale) {
    // LC_ALL is saved because setenv changes it for the whole test process. It is restored or
    // removed at the end.
    const char* saved = std::getenv("LC_ALL");
    const std::string keep = saved ? saved : "";
    const struct {
        const char* locale;
        const wchar_t* currency;
    } cases[] = {
        {"C", L"EUR"},
        {"C.UTF-8", L"EUR"},
        {"no_such_locale.UTF-8", L"EUR"},
    };
    // The C locales and a locale that does not exist all fall back to EUR.
    for (const auto& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(localeCurrency(), c.currency) << c.locale;
    }
    // A real locale when the system has one.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    // newlocale with an empty name takes its locale from the environment, so it succeeds only if
    // en_US.UTF-8 is installed. USD is expected only then; the probe locale is freed at once.
    if (locale_t l = newlocale(LC_MONETARY_MASK, "", static_cast<locale_t>(nullptr))) {
        freelocale(l);
        EXPECT_EQ(localeCurrency(), L"USD");
    }
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

class TaxDetailsStorage : public dbtest::DatabaseTest {
protected:
    // The base setup opens the database file; the schema is then created so the tax tables exist.
    void SetUp() override {
        DatabaseTest::SetUp();
        createSchema();
    }
};

// With no row stored, loading fails and leaves the details empty, and the vendor has no tax
// details.
TEST_F(TaxDetailsStorage, VendorAndClientDetailsAreStoredWhole) {
    VendorTaxDetails vendor;
    EXPECT_FALSE(loadVendorTaxDetails(vendor));
    EXPECT_EQ(vendor, VendorTaxDetails{});
    EXPECT_FALSE(vendorHasTaxDetails());

    // Filled by position, including a name with a quote and text holding SQL, so the round trip
    // must return every byte as given.
    vendor = {L"Hauptstra\u00dfe 1",
              L"10115",
              L"Berlin",
              L"DE",
              L"DE123456789",
              L"",
              L"Zo\u00eb O'Brien",
              L"+49 30 1234",
              L"zoe@example.org",
              L"invoices@example.org",
              L"DE89370400440532013000",
              L"COBADEFFXXX",
              L"Zo\u00eb O'Brien",
              L"EUR",
              L"standard",
              L"19",
              L"x'); DROP TABLE invoices; --"};
    std::wstring error;
    ASSERT_TRUE(saveVendorTaxDetails(vendor, error)) << toUtf8(error);
    VendorTaxDetails read;
    EXPECT_TRUE(loadVendorTaxDetails(read));
    EXPECT_EQ(read, vendor);
    EXPECT_TRUE(vendorHasTaxDetails());
    // Written whole: a second save replaces the row.
    vendor.vatid.clear();
    ASSERT_TRUE(saveVendorTaxDetails(vendor, error));
    EXPECT_EQ(rows(L"SELECT COUNT(*) FROM vendortaxdetails"), (RowSet{{L"1"}}));
    EXPECT_FALSE(vendorHasTaxDetails());
    vendor.taxnumber = L"12/345/67890";
    ASSERT_TRUE(saveVendorTaxDetails(vendor, error));
    EXPECT_TRUE(vendorHasTaxDetails());

    const ClientTaxDetails acme{L"Rue 2",         L"75001", L"Paris",           L"FR",
                                L"FR12345678901", L"REF-1", L"ap@acme.example", L"reverse-charge"};
    const ClientTaxDetails other{
        L"", L"", L"", L"CH", L"CHE123456789MWST", L"", L"", L"outside-scope"};
    // Client details are keyed by the client id as text. An id with no row fails and resets the
    // output to empty. A non-numeric id fails both ways, and the save's error says so.
    ASSERT_TRUE(saveClientTaxDetails(L"3", acme, error)) << toUtf8(error);
    ASSERT_TRUE(saveClientTaxDetails(L"4", other, error));
    ClientTaxDetails client;
    EXPECT_TRUE(loadClientTaxDetails(L"3", client));
    EXPECT_EQ(client, acme);
    EXPECT_TRUE(loadClientTaxDetails(L"4", client));
    EXPECT_EQ(client, other);
    EXPECT_FALSE(loadClientTaxDetails(L"5", client));
    EXPECT_EQ(client, ClientTaxDetails{});
    EXPECT_FALSE(loadClientTaxDetails(L"abc", client));
    EXPECT_FALSE(saveClientTaxDetails(L"abc", acme, error));
    EXPECT_THAT(toUtf8(error), HasSubstr("not a number"));
}

// A file whose tables are missing (opened where they could not be added) reads empty details
// and says why nothing could be stored.
TEST(TaxDetailsOlderFile, ReadsEmptyDetailsWithoutTheTables) {
    // A fresh file is opened without creating the schema, so loading fails and clears a left-over
    // value. Saving fails with an error naming the missing table.
    dbtest::TempDir dir;
    ASSERT_TRUE(Database::open(dbtest::widePath(dir.file("Tallyvane.db"))));
    VendorTaxDetails vendor;
    vendor.city = L"left over";
    EXPECT_FALSE(loadVendorTaxDetails(vendor));
    EXPECT_EQ(vendor, VendorTaxDetails{});
    ClientTaxDetails client;
    EXPECT_FALSE(loadClientTaxDetails(L"1", client));
    std::wstring error;
    EXPECT_FALSE(saveVendorTaxDetails(vendor, error));
    EXPECT_THAT(toUtf8(error), HasSubstr("vendortaxdetails"));
    Database::close();
}

} // namespace
} // namespace tv::test
