// The generated data must look like what the screens write, or benchmarks and trials on it
// measure something the program never sees.

#include "Generator.h"
#include "TestDatabase.h"

#include "base/Text.h"
#include "data/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

namespace tv::dbtest {
namespace {

using ::testing::IsEmpty;

class Generated : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so every test reads the same file. The options
    // are repeated in SameOptionsGiveTheSameFileAndExistingFilesAreKept, so a change here must be
    // made there too or that comparison fails.
    static void SetUpTestSuite() {
        dir = new TempDir;
        gen::GeneratorOptions options;
        options.clients = 300;
        options.invoicesPerClient = 6;
        options.seed = 7;
        // The file name comes from cacheFileName(options), so the path follows the options rather
        // than being fixed.
        path = dir->file(gen::cacheFileName(options));
        std::wstring error;
        // counts is what the generator reports about the file. CountsMatchTheFile checks it
        // against the rows actually stored.
        ASSERT_TRUE(gen::generateFile(path, options, counts, error)) << toUtf8(error);
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Each test opens its own connection and TearDown closes it. A test that closes the database
    // itself must reopen one before it returns.
    void SetUp() override { ASSERT_TRUE(Database::open(widePath(path))); }
    void TearDown() override { Database::close(); }

    // A failed query is only a non-fatal failure carrying the error text. The test goes on with
    // whatever result holds, so an IsEmpty check after a failure proves nothing by itself.
    RowSet rows(const std::wstring& sql) {
        RowSet result;
        std::wstring error;
        EXPECT_TRUE(Database::query(sql, error, result)) << toUtf8(error);
        return result;
    }

    // These are static so the directory, path and counts outlive the single tests; they are
    // defined just below the class.
    static TempDir* dir;
    static std::filesystem::path path;
    static gen::GeneratedCounts counts;
};

TempDir* Generated::dir = nullptr;
std::filesystem::path Generated::path;
gen::GeneratedCounts Generated::counts;

TEST_F(Generated, CountsMatchTheFile) {
    EXPECT_EQ(counts.clients, 300);
    // These are lower bounds only. More than 900 invoices means more than three per client on
    // average, against six asked. There must be more than three days per invoice and more than one
    // payment per two invoices.
    EXPECT_GT(counts.invoices, 300 * 3);
    EXPECT_GT(counts.timesheetDays, counts.invoices * 3);
    EXPECT_GT(counts.payments, counts.invoices / 2);
    // RowSet holds wide strings, so the one row of four counts is compared with to_wstring of each
    // reported count. This requires an exact match.
    EXPECT_EQ(rows(L"SELECT (SELECT COUNT(*) FROM clients), (SELECT COUNT(*) FROM invoices), "
                   L"(SELECT COUNT(*) FROM timesheet), (SELECT COUNT(*) FROM payments)"),
              (RowSet{{std::to_wstring(counts.clients), std::to_wstring(counts.invoices),
                       std::to_wstring(counts.timesheetDays), std::to_wstring(counts.payments)}}));
}

TEST_F(Generated, ClientsHaveTheirDetails) {
    EXPECT_THAT(rows(L"SELECT id FROM clients WHERE name='' OR name IS NULL OR realclientname='' "
                     L"OR addressline1='' OR telephone=''"),
                IsEmpty());
    // Some names need quoting or are beyond ASCII, as in real lists.
    EXPECT_FALSE(rows(L"SELECT id FROM clients WHERE name LIKE '%''%'").empty());
    // GLOB '*[^ -~]*' matches a name with any character outside printable ASCII, from space
    // through tilde.
    EXPECT_FALSE(rows(L"SELECT id FROM clients WHERE name GLOB '*[^ -~]*'").empty());
}

// A period longer than 28 days passes only as a whole month. One starting on day 01 of a 31-day
// month and ending on day 31 spans 30 days and passes; one starting on day 05 and spanning 30 days
// fails.
TEST_F(Generated, InvoicePeriodsAreValidAndDoNotOverlap) {
    // Periods of at most 28 days, or one whole calendar month.
    EXPECT_THAT(
        rows(L"SELECT id, startdate, enddate FROM invoices WHERE enddate<startdate OR "
             L"(julianday(enddate)-julianday(startdate)>=28 AND NOT "
             L"(substr(startdate,9)='01' AND enddate=date(startdate,'+1 month','-1 day')))"),
        IsEmpty());
    // Taking only a.id<b.id reports each pair once. The comparison is inclusive, so two periods
    // sharing a single day count as overlapping.
    EXPECT_THAT(rows(L"SELECT a.id, b.id FROM invoices a JOIN invoices b ON a.clientid=b.clientid "
                     L"AND a.id<b.id AND a.startdate<=b.enddate AND b.startdate<=a.enddate"),
                IsEmpty());
    // An unused rate is stored as '', not NULL. Hourly invoices need positive hourly and overtime
    // rates and an empty fixedrate; Fixed invoices need the reverse.
    EXPECT_THAT(rows(L"SELECT id FROM invoices WHERE clientid NOT IN (SELECT id FROM clients) OR "
                     L"paytype NOT IN ('Hourly','Fixed') OR (paytype='Hourly' AND (hourlyrate<=0 "
                     L"OR overtimerate<=0 OR fixedrate<>'')) OR (paytype='Fixed' AND "
                     L"(fixedrate<=0 OR hourlyrate<>'' OR overtimerate<>''))"),
                IsEmpty());
}

TEST_F(Generated, TimesheetDaysLieInsideTheirInvoicePeriod) {
    // The LEFT JOIN keeps days whose invoice is missing, and they show up through i.id IS NULL.
    EXPECT_THAT(rows(L"SELECT t.id FROM timesheet t LEFT JOIN invoices i ON i.id=t.invoiceid "
                     L"WHERE i.id IS NULL OR t.clientid<>i.clientid OR t.workdate<i.startdate OR "
                     L"t.workdate>i.enddate OR t.regularhours<=0"),
                IsEmpty());
    // There may be at most one timesheet row per invoice and work date.
    EXPECT_THAT(rows(L"SELECT invoiceid, workdate FROM timesheet GROUP BY invoiceid, workdate "
                     L"HAVING COUNT(*)>1"),
                IsEmpty());
}

TEST_F(Generated, PaymentsMatchPaidInvoices) {
    // Paid invoices have exactly one payment on their paid date; unpaid ones none and no date.
    EXPECT_THAT(rows(L"SELECT i.id FROM invoices i WHERE (paid='Y' AND (SELECT COUNT(*) FROM "
                     L"payments p WHERE p.invoiceno=i.id AND p.clientid=i.clientid AND "
                     L"p.paymentdate=i.paiddate)<>1) OR (paid='N' AND (paiddate IS NOT NULL OR "
                     L"EXISTS (SELECT 1 FROM payments p WHERE p.invoiceno=i.id))) OR paid NOT "
                     L"IN ('Y','N') OR (paid='Y' AND paiddate<=enddate)"),
                IsEmpty());

    // The amount is what the invoice page shows as due.
    std::map<std::wstring, double> hoursDue;
    // Each Hourly invoice is due its regular hours times hourlyrate plus overtime times
    // overtimerate. An empty overtime value counts as 0. For example, 8 hours at 50 plus 2 at 75
    // gives 550.
    for (const Row& r : rows(L"SELECT t.invoiceid, SUM(t.regularhours*i.hourlyrate + "
                             L"IFNULL(NULLIF(t.overtimehours,''),0)*i.overtimerate) FROM timesheet "
                             L"t JOIN invoices i ON i.id=t.invoiceid WHERE i.paytype='Hourly' "
                             L"GROUP BY t.invoiceid"))
        hoursDue[r[0]] = std::wcstod(r[1].c_str(), nullptr);
    const RowSet paid = rows(L"SELECT i.id, i.paytype, i.fixedrate, p.amount FROM invoices i JOIN "
                             L"payments p ON p.invoiceno=i.id");
    ASSERT_FALSE(paid.empty());
    for (const Row& r : paid) {
        const double amount = std::wcstod(r[3].c_str(), nullptr);
        // Fixed invoices are due their fixedrate. For an Hourly invoice with no timesheet days,
        // operator[] yields 0.
        const double due = r[1] == L"Fixed" ? std::wcstod(r[2].c_str(), nullptr) : hoursDue[r[0]];
        // A tolerance of half a cent allows the stored amount to be rounded to cents.
        EXPECT_NEAR(amount, due, 0.005) << toUtf8(r[0]);
    }
}

TEST_F(Generated, SameOptionsGiveTheSameFileAndExistingFilesAreKept) {
    // The shared connection is closed so that generating a file does not run beside an open
    // database.
    Database::close();
    gen::GeneratorOptions options;
    options.clients = 300;
    options.invoicesPerClient = 6;
    options.seed = 7;
    const auto again = dir->file("again.db");
    gen::GeneratedCounts second;
    std::wstring error;
    ASSERT_TRUE(gen::generateFile(again, options, second, error)) << toUtf8(error);
    // With the same options and seed, the new file must have the same number of days and payments.
    EXPECT_EQ(second.timesheetDays, counts.timesheetDays);
    EXPECT_EQ(second.payments, counts.payments);
    // After success, no ".part" file may remain beside the target.
    EXPECT_FALSE(std::filesystem::exists(dir->file("again.db.part")));

    // Asking for an existing file reads its counts instead of adding to it.
    gen::GeneratedCounts existing;
    // Calling again on the now existing file must report the original invoice count. A file that
    // had been added to would show more.
    ASSERT_TRUE(gen::generateFile(again, options, existing, error));
    EXPECT_EQ(existing.invoices, counts.invoices);
    // Reopens a database so TearDown has a connection to close.
    ASSERT_TRUE(Database::open(widePath(again)));
}

} // namespace
} // namespace tv::dbtest
