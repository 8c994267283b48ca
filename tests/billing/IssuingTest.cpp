// Issuing an invoice on a real file: the copy it makes (lines, VAT, dates, both parties) and that
// it survives later changes of the profile, the client and the tax details; numbers in the order
// of issuing; re-issuing and unreadable figures refused with nothing stored; a failure half-way
// leaving nothing; the one rule for the figures; and the file itself refusing changes to an
// issued invoice, its hours and its client while payments still go through.

#include "TestDatabase.h"

#include "base/Text.h"
#include "billing/InvoiceTotals.h"
#include "billing/Issuing.h"
#include "billing/Money.h"
#include "billing/PaymentEntry.h"
#include "billing/RecordFields.h"
#include "billing/TaxDetails.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tv::test {
namespace {

using ::testing::HasSubstr;

class IssuingTest : public dbtest::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        createSchema();
    }

    std::wstring addClient(const std::wstring& name, const std::wstring& realname = L"") {
        exec(L"INSERT INTO clients (name, realclientname, addressline1, addressline2, telephone, "
             L"contactname, contacttelephone) VALUES(" +
             sqlText(name) + L"," + sqlText(realname) +
             L",'1 Main St','Springfield','555-0100','Pat Buyer','555-0199')");
        return std::to_wstring(Database::lastInsertId());
    }
    std::wstring addInvoice(const std::wstring& clientid, const std::wstring& start,
                            const std::wstring& end, const std::wstring& paytype,
                            const std::wstring& hourly, const std::wstring& overtime,
                            const std::wstring& fixed) {
        std::wstring error;
        EXPECT_TRUE(Database::execute(
            L"INSERT INTO invoices (clientid, startdate, enddate, paytype, hourlyrate, "
            L"overtimerate, fixedrate, paid) VALUES(?,?,?,?,?,?,?,'N')",
            {clientid, start, end, paytype, hourly, overtime, fixed}, error))
            << toUtf8(error);
        return std::to_wstring(Database::lastInsertId());
    }
    void addDay(const std::wstring& clientid, const std::wstring& invoiceid,
                const std::wstring& date, const std::wstring& regular,
                const std::wstring& overtime) {
        std::wstring error;
        EXPECT_TRUE(Database::execute(L"INSERT INTO timesheet (workdate, regularhours, "
                                      L"overtimehours, clientid, invoiceid) VALUES(?,?,?,?,?)",
                                      {date, regular, overtime, clientid, invoiceid}, error))
            << toUtf8(error);
    }
    void setProfile(const std::wstring& vendor, const std::wstring& terms = L"") {
        std::wstring error;
        ASSERT_TRUE(Database::execute(
            L"INSERT OR REPLACE INTO contractorprofile (id, vendorname, contractorname, "
            L"addressline1, addressline2, paymentterms) VALUES(1,?,'Zo\u00eb Contractor',"
            L"'Hauptstra\u00dfe 1','10115 Berlin',?)",
            {vendor, terms}, error));
    }
    VendorTaxDetails germanVendor() {
        return {L"Hauptstra\u00dfe 1",
                L"10115",
                L"Berlin",
                L"DE",
                L"DE123456789",
                L"",
                L"",
                L"+49 30 1234",
                L"zoe@example.org",
                L"invoices@example.org",
                L"DE89370400440532013000",
                L"COBADEFFXXX",
                L"Zo\u00eb Contractor",
                L"EUR",
                L"standard",
                L"19",
                L""};
    }
    void setVendorTax(const VendorTaxDetails& details) {
        std::wstring error;
        ASSERT_TRUE(saveVendorTaxDetails(details, error)) << toUtf8(error);
    }
    void setClientTax(const std::wstring& clientid, const ClientTaxDetails& details) {
        std::wstring error;
        ASSERT_TRUE(saveClientTaxDetails(clientid, details, error)) << toUtf8(error);
    }
    IssueResult issue(const std::wstring& invoiceid, std::wstring* message = nullptr) {
        std::wstring error;
        const IssueResult result = issueInvoice(invoiceid, clock, error);
        if (message)
            *message = error;
        return result;
    }
    IssuedInvoice issued(const std::wstring& invoiceid) {
        IssuedInvoice invoice;
        EXPECT_TRUE(loadIssuedInvoice(invoiceid, invoice)) << toUtf8(invoiceid);
        return invoice;
    }
    // What a statement on the file answers: empty text when it ran, else SQLite's message.
    std::wstring refusalOf(const std::wstring& sql, const SqlValues& values = {}) {
        std::wstring error;
        return Database::execute(sql, values, error) ? L"" : error;
    }
    RowSet snapshotRows() {
        return rows(L"SELECT (SELECT COUNT(*) FROM issuedinvoices), (SELECT COUNT(*) FROM "
                    L"issuedinvoiceparties), (SELECT COUNT(*) FROM issuedinvoicelines)");
    }

    FixedClock clock{2026, 3, 5};
};

// Ten days of 8 hours at 12.50 and 2.5 overtime hours at 18.80: the page's 1047.00, plus 19 %.
TEST_F(IssuingTest, IssuesAnHourlyInvoiceWithItsLinesVatDatesAndParties) {
    setProfile(L"Zo\u00eb's Consulting & Co <GmbH>", L"14");
    setVendorTax(germanVendor());
    const std::wstring acme = addClient(L"Acme", L"Acme Corporation \"Ltd\"");
    setClientTax(acme, {L"Rue 2", L"75001", L"Paris", L"FR", L"FR12345678901", L"REF-7",
                        L"ap@acme.example", L""});
    const std::wstring id =
        addInvoice(acme, L"2026-02-01", L"2026-02-28", L"Hourly", L"12.5", L"18.8", L"");
    for (int d = 2; d <= 11; ++d)
        addDay(acme, id, L"2026-02-" + std::wstring(d < 10 ? L"0" : L"") + std::to_wstring(d), L"8",
               L"");
    addDay(acme, id, L"2026-02-14", L"", L"2.5");
    addDay(acme, id, L"2026-02-15", L"-1", L"0"); // counts nothing, as on the page
    addDay(acme, id, L"2026-03-01", L"9", L"");   // outside the period
    addDay(L"99", id, L"2026-02-20", L"9", L"");  // another client's day

    EXPECT_FALSE(isInvoiceIssued(id));
    std::wstring message;
    ASSERT_EQ(issue(id, &message), IssueResult::Issued) << toUtf8(message);
    EXPECT_TRUE(isInvoiceIssued(id));

    const IssuedInvoice invoice = issued(id);
    EXPECT_EQ(invoice.invoiceid, id);
    EXPECT_EQ(invoice.number, L"1");
    EXPECT_EQ(invoice.issuedate, L"2026-03-05");
    EXPECT_EQ(invoice.duedate, L"2026-03-19");
    EXPECT_EQ(invoice.paymenttermsdays, 14);
    EXPECT_EQ(invoice.startdate, L"2026-02-01");
    EXPECT_EQ(invoice.enddate, L"2026-02-28");
    EXPECT_EQ(invoice.paytype, L"Hourly");
    EXPECT_EQ(invoice.currency, L"EUR");
    EXPECT_EQ(invoice.treatment, VatTreatment::Standard);
    EXPECT_EQ(invoice.vatRateHundredths, 1900);
    EXPECT_EQ(invoice.exemptnote, L"");
    EXPECT_EQ(invoice.iban, L"DE89370400440532013000");
    EXPECT_EQ(invoice.bic, L"COBADEFFXXX");
    EXPECT_EQ(invoice.accountholder, L"Zo\u00eb Contractor");
    EXPECT_EQ(invoice.periodHoursHundredths, 8250);
    EXPECT_EQ(invoice.lines,
              (std::vector<InvoiceLine>{{ChargeKind::RegularHours, 8000, 1250, 100000},
                                        {ChargeKind::OvertimeHours, 250, 1880, 4700}}));

    const InvoiceParty seller{L"Zo\u00eb's Consulting & Co <GmbH>",
                              L"Zo\u00eb Contractor",
                              L"Hauptstra\u00dfe 1",
                              L"10115 Berlin",
                              L"Hauptstra\u00dfe 1",
                              L"10115",
                              L"Berlin",
                              L"DE",
                              L"DE123456789",
                              L"",
                              L"+49 30 1234",
                              L"zoe@example.org",
                              L"invoices@example.org",
                              L""};
    EXPECT_EQ(invoice.seller, seller);
    const InvoiceParty buyer{L"Acme Corporation \"Ltd\"",
                             L"Pat Buyer",
                             L"1 Main St",
                             L"Springfield",
                             L"Rue 2",
                             L"75001",
                             L"Paris",
                             L"FR",
                             L"FR12345678901",
                             L"",
                             L"555-0199",
                             L"",
                             L"ap@acme.example",
                             L"REF-7"};
    EXPECT_EQ(invoice.buyer, buyer);

    const IssuedFigures figures = computeIssuedFigures(invoice);
    EXPECT_EQ(figures.lines, invoice.lines);
    EXPECT_EQ(figures.totalHoursHundredths, 8250);
    EXPECT_EQ(figures.netCents, 104700);
    EXPECT_EQ(figures.vatCents, 19893);
    EXPECT_EQ(figures.payableCents, 124593);

    // The page of the same invoice shows the same net amount and hours.
    InvoiceRecord record;
    std::wstring error;
    ASSERT_TRUE(readInvoiceRecord(std::stoll(id), record, error));
    std::vector<TimesheetDay> days;
    for (const Row& row : rows(L"SELECT id, clientid, invoiceid, workdate, regularhours, "
                               L"overtimehours FROM timesheet WHERE clientid=" +
                               acme + L" AND workdate>='2026-02-01' AND workdate<='2026-02-28'"))
        days.push_back({row[0], row[1], row[2], row[3], row[4], row[5]});
    const InvoiceTotals totals = computeInvoiceTotals(record, days);
    EXPECT_EQ(totals.amountDueText, formatHundredths(figures.netCents));
    EXPECT_EQ(totals.totalHoursText, formatHundredths(figures.totalHoursHundredths));
}

TEST_F(IssuingTest, AFixedInvoiceHasOneLineAndKeepsItsHours) {
    setProfile(L"Vendor");
    const std::wstring acme = addClient(L"Acme");
    const std::wstring id =
        addInvoice(acme, L"2026-01-20", L"2026-02-10", L"Fixed", L"40", L"", L"1500");
    addDay(acme, id, L"2026-01-21", L"7.75", L"1.25");
    ASSERT_EQ(issue(id), IssueResult::Issued);
    const IssuedInvoice invoice = issued(id);
    EXPECT_EQ(invoice.paytype, L"Fixed");
    EXPECT_EQ(invoice.lines,
              (std::vector<InvoiceLine>{{ChargeKind::FixedAmount, 100, 150000, 150000}}));
    // No tax details: the default terms, the locale's currency, standard at no rate.
    EXPECT_EQ(invoice.paymenttermsdays, 30);
    EXPECT_EQ(invoice.duedate, L"2026-04-04");
    EXPECT_EQ(invoice.currency, localeCurrency());
    EXPECT_EQ(invoice.treatment, VatTreatment::Standard);
    EXPECT_EQ(invoice.vatRateHundredths, 0);
    EXPECT_EQ(invoice.buyer.name, L"Acme"); // no legal name: the list name
    const IssuedFigures figures = computeIssuedFigures(invoice);
    EXPECT_EQ(figures.totalHoursHundredths, 900);
    EXPECT_EQ(figures.netCents, 150000);
    EXPECT_EQ(figures.payableCents, 150000);
}

TEST_F(IssuingTest, TreatmentRateCurrencyAndNoteFollowTheClientThenTheVendor) {
    struct Case {
        const char* name;
        const wchar_t* vendorTreatment;
        const wchar_t* vendorRate;
        const wchar_t* vendorCurrency;
        const wchar_t* clientTreatment;
        VatTreatment treatment;
        std::int64_t rate;
        const wchar_t* currency;
        const wchar_t* note;
    };
    const Case cases[] = {
        {"standard 19 %", L"standard", L"19", L"EUR", L"", VatTreatment::Standard, 1900, L"EUR",
         L""},
        {"reduced 7 %", L"", L"7", L"USD", L"", VatTreatment::Standard, 700, L"USD", L""},
        {"7.5 %", L"standard", L"7.5", L"CHF", L"", VatTreatment::Standard, 750, L"CHF", L""},
        {"exempt with the vendor's note", L"exempt", L"19", L"EUR", L"", VatTreatment::Exempt, 0,
         L"EUR", L"Exempt under \u00a7 19 UStG"},
        {"zero rated", L"zero", L"", L"EUR", L"", VatTreatment::ZeroRated, 0, L"EUR",
         L"Exempt under \u00a7 19 UStG"},
        {"reverse charge for the client", L"standard", L"19", L"EUR", L"reverse-charge",
         VatTreatment::ReverseCharge, 0, L"EUR", L""},
        {"outside the scope for the client", L"exempt", L"19", L"EUR", L"outside-scope",
         VatTreatment::OutsideScope, 0, L"EUR", L""},
        {"the client's standard over the vendor's exemption", L"exempt", L"19", L"EUR", L"standard",
         VatTreatment::Standard, 1900, L"EUR", L""},
    };
    setProfile(L"Vendor");
    int month = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VendorTaxDetails vendor = germanVendor();
        vendor.vattreatment = c.vendorTreatment;
        vendor.vatrate = c.vendorRate;
        vendor.currency = c.vendorCurrency;
        vendor.exemptnote = L"Exempt under \u00a7 19 UStG";
        setVendorTax(vendor);
        const std::wstring client = addClient(L"Client");
        setClientTax(client, {L"", L"", L"", L"", L"", L"", L"", c.clientTreatment});
        const std::wstring start =
            L"2025-" + std::wstring(month < 10 ? L"0" : L"") + std::to_wstring(month) + L"-01";
        ++month;
        const std::wstring id = addInvoice(client, start, start, L"Fixed", L"", L"", L"1000");
        ASSERT_EQ(issue(id), IssueResult::Issued);
        const IssuedInvoice invoice = issued(id);
        EXPECT_EQ(invoice.treatment, c.treatment);
        EXPECT_EQ(invoice.vatRateHundredths, c.rate);
        EXPECT_EQ(invoice.currency, c.currency);
        EXPECT_EQ(invoice.exemptnote, c.note);
        EXPECT_EQ(computeIssuedFigures(invoice).vatCents,
                  c.treatment == VatTreatment::Standard ? c.rate * 10 : 0);
    }
}

// Printing a year later gives the same document: nothing read at issue is read again.
TEST_F(IssuingTest, TheCopySurvivesLaterChangesOfProfileClientAndTaxDetails) {
    setProfile(L"Vendor", L"10");
    setVendorTax(germanVendor());
    const std::wstring acme = addClient(L"Acme", L"Acme Corp");
    setClientTax(acme, {L"Rue 2", L"75001", L"Paris", L"FR", L"FR12345678901", L"", L"", L""});
    const std::wstring id =
        addInvoice(acme, L"2026-02-01", L"2026-02-28", L"Hourly", L"100", L"150", L"");
    addDay(acme, id, L"2026-02-03", L"8", L"1");
    ASSERT_EQ(issue(id), IssueResult::Issued);
    const IssuedInvoice before = issued(id);
    const IssuedFigures figuresBefore = computeIssuedFigures(before);

    setProfile(L"Renamed Vendor", L"60");
    VendorTaxDetails vendor = germanVendor();
    vendor.vatrate = L"21";
    vendor.currency = L"USD";
    vendor.iban = L"GB82WEST12345698765432";
    vendor.vatid = L"DE999999999";
    setVendorTax(vendor);
    exec(L"UPDATE clients SET name='Other', realclientname='Other Corp', addressline1='x' "
         L"WHERE id=" +
         acme);
    setClientTax(acme, {L"", L"", L"", L"DE", L"DE111111111", L"", L"", L"reverse-charge"});
    // The invoice's own rates cannot change any more (below); an attempt changes nothing.
    EXPECT_NE(refusalOf(L"UPDATE invoices SET hourlyrate=200 WHERE id=" + id), L"");
    clock.set(std::chrono::sys_days{std::chrono::year{2027} / 3 / 5});

    EXPECT_EQ(issued(id), before);
    EXPECT_EQ(computeIssuedFigures(issued(id)), figuresBefore);
    EXPECT_EQ(figuresBefore.netCents, 95000);
    EXPECT_EQ(figuresBefore.payableCents, 113050);
}

TEST_F(IssuingTest, NumbersFollowTheOrderOfIssuingAndAnInvoiceIsIssuedOnce) {
    setProfile(L"Vendor");
    const std::wstring acme = addClient(L"Acme");
    const std::wstring a = addInvoice(acme, L"2026-01-01", L"2026-01-31", L"Fixed", L"", L"", L"1");
    const std::wstring b = addInvoice(acme, L"2026-02-01", L"2026-02-28", L"Fixed", L"", L"", L"2");
    const std::wstring c = addInvoice(acme, L"2026-03-01", L"2026-03-31", L"Fixed", L"", L"", L"3");
    ASSERT_EQ(issue(c), IssueResult::Issued);
    ASSERT_EQ(issue(a), IssueResult::Issued);
    std::wstring message;
    EXPECT_EQ(issue(c, &message), IssueResult::AlreadyIssued);
    EXPECT_THAT(toUtf8(message), HasSubstr("already issued as invoice number 1"));
    ASSERT_EQ(issue(b), IssueResult::Issued);
    EXPECT_EQ(issued(c).number, L"1");
    EXPECT_EQ(issued(a).number, L"2");
    EXPECT_EQ(issued(b).number, L"3");
    // Issuing again changed nothing.
    EXPECT_EQ(snapshotRows(), (RowSet{{L"3", L"6", L"3"}}));
    // The number is unique in the file itself.
    EXPECT_THAT(toUtf8(refusalOf(L"INSERT INTO issuedinvoices (invoiceid, number) VALUES(99, 2)")),
                HasSubstr("UNIQUE"));
}

// Each refusal says why and what to do; nothing is stored.
TEST_F(IssuingTest, WhatCannotBeReadExactlyOrExceedsTheLimitIsRefused) {
    struct Case {
        const char* name;
        const wchar_t* paytype;
        const wchar_t* hourly;
        const wchar_t* overtime;
        const wchar_t* fixed;
        const wchar_t* regular; // the one day's hours
        const wchar_t* overtimeHours;
        const char* messageHolds;
    };
    const Case cases[] = {
        {"a rate typed as 12abc", L"Hourly", L"12abc", L"", L"", L"8", L"",
         "hourly rate of this invoice, \"12abc\""},
        {"a rate with three decimals", L"Hourly", L"12.555", L"", L"", L"8", L"",
         "at most two decimals"},
        {"an overtime rate that is no amount, with overtime", L"Hourly", L"10", L"abc", L"", L"8",
         L"2", "overtime rate"},
        {"hours that add up to thousandths", L"Hourly", L"10", L"", L"", L"7.333", L"",
         "regular hours of this invoice's period add up to 7.333, which an invoice cannot show"},
        {"overtime that adds up to thousandths", L"Hourly", L"10", L"10", L"", L"", L"1.005",
         "overtime hours of this invoice's period add up to 1.005"},
        {"overtime hours with more than six decimals", L"Hourly", L"10", L"10", L"", L"",
         L"1.0000001", "hours \"1.0000001\" of 2026-02-02 are not a number of hours"},
        {"hours that are text", L"Hourly", L"10", L"", L"", L"eight", L"", "Timesheet"},
        {"a fixed amount beyond the limit", L"Fixed", L"", L"", L"1000000000", L"", L"",
         "999999999.99"},
        {"a fixed amount that is no number", L"Fixed", L"", L"", L"1500 EUR", L"", L"",
         "fixed amount"},
        {"a net beyond the limit", L"Hourly", L"999999999.99", L"", L"", L"2", L"",
         "net total, 1999999999.98, is more than the largest amount"},
    };
    setProfile(L"Vendor");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring client = addClient(L"Client");
        const std::wstring id = addInvoice(client, L"2026-02-01", L"2026-02-28", c.paytype,
                                           c.hourly, c.overtime, c.fixed);
        if (*c.regular || *c.overtimeHours)
            addDay(client, id, L"2026-02-02", c.regular, c.overtimeHours);
        std::wstring message;
        EXPECT_EQ(issue(id, &message), IssueResult::Refused);
        EXPECT_THAT(toUtf8(message), HasSubstr(c.messageHolds));
        EXPECT_FALSE(isInvoiceIssued(id));
        EXPECT_EQ(snapshotRows(), (RowSet{{L"0", L"0", L"0"}}));
    }
    // An odd overtime rate does not matter while there are no overtime hours, and hours typed
    // in thirds that add up to whole hundredths are invoiced exactly.
    const std::wstring client = addClient(L"Client");
    const std::wstring id =
        addInvoice(client, L"2026-02-01", L"2026-02-28", L"Hourly", L"10", L"abc", L"");
    addDay(client, id, L"2026-02-02", L"0.333", L"");
    addDay(client, id, L"2026-02-03", L"0.333", L"");
    addDay(client, id, L"2026-02-04", L"7.334", L"");
    addDay(client, id, L"2026-02-05", L"0.005", L""); // below 0.01: not counted, as on the page
    ASSERT_EQ(issue(id), IssueResult::Issued);
    EXPECT_EQ(issued(id).lines,
              (std::vector<InvoiceLine>{{ChargeKind::RegularHours, 800, 1000, 8000}}));
}

TEST_F(IssuingTest, MissingInvoiceClientOrVendorNameIsRefused) {
    std::wstring message;
    EXPECT_EQ(issue(L"abc", &message), IssueResult::NoInvoice);
    EXPECT_EQ(issue(L"42", &message), IssueResult::NoInvoice);
    EXPECT_THAT(toUtf8(message), HasSubstr("no invoice 42"));

    const std::wstring acme = addClient(L"Acme");
    const std::wstring id =
        addInvoice(acme, L"2026-02-01", L"2026-02-28", L"Fixed", L"", L"", L"10");
    EXPECT_EQ(issue(id, &message), IssueResult::Refused);
    EXPECT_THAT(toUtf8(message), HasSubstr("Vendor Profile"));

    setProfile(L"Vendor");
    const std::wstring orphan =
        addInvoice(L"77", L"2026-02-01", L"2026-02-28", L"Fixed", L"", L"", L"10");
    EXPECT_EQ(issue(orphan, &message), IssueResult::Refused);
    EXPECT_THAT(toUtf8(message), HasSubstr("client (id 77) is not stored"));
    const std::wstring badDates =
        addInvoice(acme, L"2026-02-30", L"2026-03-28", L"Fixed", L"", L"", L"10");
    EXPECT_EQ(issue(badDates, &message), IssueResult::Refused);
    EXPECT_THAT(toUtf8(message), HasSubstr("is not a pair of dates"));
    EXPECT_EQ(snapshotRows(), (RowSet{{L"0", L"0", L"0"}}));
}

// A failure after the first rows are written (here: the lines cannot be stored) leaves nothing.
TEST_F(IssuingTest, AFailureHalfWayLeavesNothing) {
    setProfile(L"Vendor");
    const std::wstring acme = addClient(L"Acme");
    const std::wstring id =
        addInvoice(acme, L"2026-02-01", L"2026-02-28", L"Hourly", L"10", L"", L"");
    addDay(acme, id, L"2026-02-02", L"8", L"");
    exec(L"CREATE TEMP TRIGGER fail_lines BEFORE INSERT ON main.issuedinvoicelines BEGIN SELECT "
         L"RAISE(ABORT, 'disk full (simulated)'); END");
    std::wstring message;
    EXPECT_EQ(issue(id, &message), IssueResult::Failed);
    EXPECT_THAT(toUtf8(message), HasSubstr("disk full (simulated)"));
    EXPECT_EQ(snapshotRows(), (RowSet{{L"0", L"0", L"0"}}));
    EXPECT_FALSE(isInvoiceIssued(id));
    // The day's hours can still change: nothing was issued.
    EXPECT_EQ(refusalOf(L"UPDATE timesheet SET regularhours=7 WHERE clientid=" + acme), L"");
    EXPECT_NE(sqlite3_get_autocommit(Database::nativeHandle()), 0); // no transaction left open

    exec(L"DROP TRIGGER temp.fail_lines");
    ASSERT_EQ(issue(id), IssueResult::Issued);
    EXPECT_EQ(issued(id).number, L"1");
}

TEST(IssuedFigures, NetVatAndPayableByTheOneRule) {
    struct Case {
        const char* name;
        VatTreatment treatment;
        std::int64_t rate;
        std::vector<InvoiceLine> lines;
        std::int64_t hours;
        std::int64_t net;
        std::int64_t vat;
    };
    const std::int64_t max = kMaxAmountCents;
    const Case cases[] = {
        {"19 % of two lines, VAT rounded half up once",
         VatTreatment::Standard,
         1900,
         {{ChargeKind::RegularHours, 8250, 1250, 103125}, {ChargeKind::OvertimeHours, 1, 50, 1}},
         8251,
         103126,
         19594},
        {"7 %",
         VatTreatment::Standard,
         700,
         {{ChargeKind::FixedAmount, 100, 1050, 1050}},
         0,
         1050,
         74},
        {"zero rated",
         VatTreatment::ZeroRated,
         1900,
         {{ChargeKind::FixedAmount, 100, 1050, 1050}},
         0,
         1050,
         0},
        {"exempt",
         VatTreatment::Exempt,
         1900,
         {{ChargeKind::FixedAmount, 100, 1050, 1050}},
         0,
         1050,
         0},
        {"reverse charge",
         VatTreatment::ReverseCharge,
         1900,
         {{ChargeKind::RegularHours, 100, 100, 100}},
         100,
         100,
         0},
        {"outside the scope",
         VatTreatment::OutsideScope,
         1900,
         {{ChargeKind::RegularHours, 100, 100, 100}},
         100,
         100,
         0},
        {"the largest fixed amount at 19 %",
         VatTreatment::Standard,
         1900,
         {{ChargeKind::FixedAmount, 100, max, max}},
         0,
         max,
         19'000'000'000},
        {"no lines", VatTreatment::Standard, 1900, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssuedInvoice invoice;
        invoice.treatment = c.treatment;
        invoice.vatRateHundredths = c.rate;
        invoice.lines = c.lines;
        const IssuedFigures figures = computeIssuedFigures(invoice);
        EXPECT_EQ(figures.lines, c.lines);
        EXPECT_EQ(figures.totalHoursHundredths, c.hours);
        EXPECT_EQ(figures.netCents, c.net);
        EXPECT_EQ(figures.vatCents, c.vat);
        EXPECT_EQ(figures.payableCents, c.net + c.vat);
    }
}

TEST(IssuedRefusal, SaysWhyAndWhatCanStillBeDone) {
    const std::string text = toUtf8(issuedInvoiceChangeRefusal(L"17"));
    EXPECT_THAT(text, HasSubstr("Invoice number 17 has been issued"));
    EXPECT_THAT(text, HasSubstr("hours of its period"));
    EXPECT_THAT(text, HasSubstr("Payments can still be recorded"));
    EXPECT_THAT(text, HasSubstr("credit note"));
}

// The file refuses what would make an issued invoice differ from what was sent, whatever
// program writes to it, and lets everything else through.
TEST_F(IssuingTest, TheFileRefusesChangesToIssuedInvoicesTheirHoursAndClient) {
    setProfile(L"Vendor");
    const std::wstring acme = addClient(L"Acme");
    const std::wstring other = addClient(L"Other");
    const std::wstring id =
        addInvoice(acme, L"2026-02-01", L"2026-02-28", L"Hourly", L"10", L"15", L"");
    const std::wstring open =
        addInvoice(acme, L"2026-03-01", L"2026-03-31", L"Hourly", L"10", L"15", L"");
    addDay(acme, id, L"2026-02-02", L"8", L"");
    addDay(acme, id, L"2026-01-31", L"8", L""); // the invoice's, but outside its period
    ASSERT_EQ(issue(id), IssueResult::Issued);
    const std::wstring dayInPeriod =
        rows(L"SELECT id FROM timesheet WHERE workdate='2026-02-02'")[0][0];

    struct Case {
        const char* name;
        std::wstring sql;
        const char* refusalHolds; // empty: allowed
    };
    const Case cases[] = {
        {"a rate", L"UPDATE invoices SET hourlyrate=11 WHERE id=" + id, "can no longer be changed"},
        {"the period", L"UPDATE invoices SET enddate='2026-02-27' WHERE id=" + id,
         "can no longer be changed"},
        {"the client", L"UPDATE invoices SET clientid=" + other + L" WHERE id=" + id,
         "can no longer be changed"},
        {"the pay type", L"UPDATE invoices SET paytype='Fixed' WHERE id=" + id,
         "can no longer be changed"},
        {"deleting it", L"DELETE FROM invoices WHERE id=" + id, "cannot be deleted"},
        {"hours added in the period under another invoice",
         L"INSERT INTO timesheet (workdate, regularhours, clientid, invoiceid) VALUES"
         L"('2026-02-28', 1, " +
             acme + L", " + open + L")",
         "hours can no longer be added"},
        {"hours added with the client id as text",
         L"INSERT INTO timesheet (workdate, regularhours, clientid, invoiceid) VALUES"
         L"('2026-02-01', 1, '" +
             acme + L"', " + id + L")",
         "hours can no longer be added"},
        {"hours changed", L"UPDATE timesheet SET regularhours=9 WHERE id=" + dayInPeriod,
         "can no longer be changed"},
        {"hours moved out of the period",
         L"UPDATE timesheet SET workdate='2026-03-02' WHERE id=" + dayInPeriod,
         "can no longer be changed"},
        {"hours moved into the period",
         L"UPDATE timesheet SET workdate='2026-02-03' WHERE workdate='2026-01-31'",
         "can no longer be changed"},
        {"hours deleted", L"DELETE FROM timesheet WHERE id=" + dayInPeriod,
         "can no longer be deleted"},
        {"the client deleted", L"DELETE FROM clients WHERE id=" + acme,
         "has issued invoices and cannot be deleted"},
        {"the copy changed", L"UPDATE issuedinvoices SET vatrate=0", "cannot be changed"},
        {"the copy deleted", L"DELETE FROM issuedinvoices", "cannot be deleted"},
        {"a party changed", L"UPDATE issuedinvoiceparties SET name='x'", "cannot be changed"},
        {"a line deleted", L"DELETE FROM issuedinvoicelines", "cannot be deleted"},
        // Allowed: the same values written again (an edit that changed nothing), the paid mark,
        // hours outside the period, another client's hours, the invoice never issued.
        {"the same values again",
         L"UPDATE invoices SET clientid='" + acme +
             L"', startdate='2026-02-01', "
             L"enddate='2026-02-28', paytype='Hourly', hourlyrate='10', overtimerate='15' WHERE "
             L"id=" +
             id,
         ""},
        {"the paid mark", L"UPDATE invoices SET paid='Y', paiddate='2026-03-10' WHERE id=" + id,
         ""},
        {"the same hours again",
         L"UPDATE timesheet SET regularhours=8, clientid=" + acme + L" WHERE id=" + dayInPeriod,
         ""},
        {"hours after the period",
         L"INSERT INTO timesheet (workdate, regularhours, clientid, invoiceid) VALUES"
         L"('2026-03-01', 1, " +
             acme + L", " + open + L")",
         ""},
        {"hours outside the period deleted", L"DELETE FROM timesheet WHERE workdate='2026-01-31'",
         ""},
        {"another client's hours in the period",
         L"INSERT INTO timesheet (workdate, regularhours, clientid, invoiceid) VALUES"
         L"('2026-02-10', 1, " +
             other + L", 0)",
         ""},
        {"the invoice never issued", L"UPDATE invoices SET hourlyrate=12 WHERE id=" + open, ""},
        {"another client deleted", L"DELETE FROM clients WHERE id=" + other, ""},
        {"the invoice never issued deleted", L"DELETE FROM invoices WHERE id=" + open, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refusal = toUtf8(refusalOf(c.sql));
        if (*c.refusalHolds)
            EXPECT_THAT(refusal, HasSubstr(c.refusalHolds));
        else
            EXPECT_EQ(refusal, "");
    }
    EXPECT_EQ(rows(L"SELECT clientid, startdate, enddate, paytype, hourlyrate FROM invoices "
                   L"WHERE id=" +
                   id),
              (RowSet{{acme, L"2026-02-01", L"2026-02-28", L"Hourly", L"10.0"}}));
    EXPECT_EQ(rows(L"SELECT regularhours FROM timesheet WHERE id=" + dayInPeriod),
              (RowSet{{L"8.0"}}));
}

// A payment is recorded (and removed) as for any invoice: the paid mark moves.
TEST_F(IssuingTest, PaymentsOnAnIssuedInvoiceStillWork) {
    setProfile(L"Vendor");
    const std::wstring acme = addClient(L"Acme");
    const std::wstring id =
        addInvoice(acme, L"2026-02-01", L"2026-02-28", L"Fixed", L"", L"", L"500");
    ASSERT_EQ(issue(id), IssueResult::Issued);
    const std::int64_t invoice = std::stoll(id);
    std::wstring error;
    ASSERT_TRUE(Database::executeAtomically(
        {{L"INSERT INTO payments (paymentdate, amount, invoiceno, clientid) VALUES(?,?,?,?)",
          {L"2026-03-10", L"500", invoice, acme}},
         invoicePaidStatusStatement(invoice)},
        error))
        << toUtf8(error);
    EXPECT_EQ(rows(L"SELECT paid, paiddate FROM invoices WHERE id=" + id),
              (RowSet{{L"Y", L"2026-03-10"}}));
    ASSERT_TRUE(Database::executeAtomically({{L"DELETE FROM payments WHERE invoiceno=?", {invoice}},
                                             invoicePaidStatusStatement(invoice)},
                                            error))
        << toUtf8(error);
    EXPECT_EQ(rows(L"SELECT paid, paiddate FROM invoices WHERE id=" + id), (RowSet{{L"N", L""}}));
}

} // namespace
} // namespace tv::test
