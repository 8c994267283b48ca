// `--report receivables FILE [--as-of DATE]`: how it is asked for, the CSV it writes of a real
// database file (figures worked out by hand below), and its failures, which leave no file.

#include "TestDatabase.h"

#include "app/CommandLine.h"
#include "base/Dates.h"
#include "base/Text.h"
#include "billing/Issuing.h"
#include "billing/TaxDetails.h"
#include "data/Schema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using dbtest::TempDir;
using dbtest::widePath;

// Reads the file back in binary mode, so the report's CRLF line ends reach the comparisons
// unchanged.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each case parses one argument list. Accepted lines must name the receivables report with the
// expected --as-of text, empty when it is not given. Refused lines only need their error to
// contain the case's fragment.
TEST(ReceivablesReportParse, TheReportItsFileAndItsDay) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string asOf;  // when ok
        std::string error; // part of the message when not
    };
    const Case cases[] = {
        {{"--report", "receivables", "out.csv"}, true, "", ""},
        {{"--report", "receivables", "-", "--as-of", "2026-03-31"}, true, "2026-03-31", ""},
        {{"--report=receivables", "out.csv", "--as-of=2024-02-29"}, true, "2024-02-29", ""},
        {{"--report", "payables", "out.csv"}, false, "", "unknown report 'payables'"},
        {{"--report", "receivables"}, false, "", "needs FILE"},
        {{"--report"}, false, "", "needs REPORT"},
        {{"--report", "receivables", "out.csv", "--as-of"}, false, "", "needs DATE"},
        {{"--report", "receivables", "out.csv", "--as-of", "2026-02-30"},
         false,
         "",
         "invalid date '2026-02-30'"},
        {{"--report", "receivables", "out.csv", "--as-of", "31/03/2026"},
         false,
         "",
         "invalid date"},
        {{"--report", "receivables", "out.csv", "--as-of=2026-3-1"}, false, "", "invalid date"},
        {{"--report", "receivables", "out.csv", "--as-of", "2026-03-31", "x"},
         false,
         "",
         "unexpected argument 'x'"},
        {{"--export", "clients", "c.csv", "--as-of", "2026-03-31"},
         false,
         "",
         "unexpected argument '--as-of'"},
    };
    // A fresh CommandLine and error per case, so nothing left over from an earlier case can make
    // one pass.
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        const bool ok = parseCommandLine(c.args, line, error);
        // The failure message names the first two arguments and the parser's error, which is
        // enough to tell the cases apart.
        EXPECT_EQ(ok, c.ok) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << ": "
                            << error;
        if (ok) {
            EXPECT_EQ(line.action, CommandLine::Action::Report);
            EXPECT_EQ(line.report, "receivables");
            EXPECT_EQ(line.asOf, c.asOf);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // The usage text must advertise the option in this exact form.
    EXPECT_NE(usageText().find("--report receivables FILE [--as-of YYYY-MM-DD]"),
              std::string::npos);
}

// Each test gets its own temporary directory with a database built by SetUp and then closed. The
// report runs open that file by path, as the real command would.
class ReceivablesReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        database = dir.file("Tallyvane.db");
        ASSERT_TRUE(Database::open(widePath(database)));
        createSchema();
        // The comma in 'Acme, Inc' makes the CSV quote that name.
        exec(L"INSERT INTO clients(id, name) VALUES (1, 'Acme, Inc'), (2, 'Zenith')");
        // 15.5 regular hours at 50; the overtime hour has no rate: 775.00.
        exec(L"INSERT INTO invoices(id, clientid, startdate, enddate, paytype, hourlyrate, "
             L"overtimerate, fixedrate, paid) VALUES"
             L"(1, 1, '2025-03-01', '2025-03-31', 'Hourly', '50', '', '', 'N'),"
             L"(2, 2, '2025-01-01', '2025-01-31', 'Fixed', '', '', '1200', 'Y'),"
             L"(3, 2, '2025-05-01', '2025-05-31', 'Fixed', '', '', '999', 'N')");
        // Acme's hours add up as 8 + 7.5 = 15.5 regular hours, the figure behind 775.00.
        exec(L"INSERT INTO timesheet(workdate, regularhours, overtimehours, clientid, invoiceid) "
             L"VALUES('2025-03-04', '8', '', 1, 1), ('2025-03-03', '7.5', '1', 1, 1)");
        // Zenith paid fifty cents too much.
        exec(L"INSERT INTO payments(paymentdate, amount, invoiceno, clientid) VALUES"
             L"('2025-03-20', '100', 1, 1), ('2025-02-10', '1200.5', 2, 2)");
        // Closed here so that each run opens the file itself, as a real run does.
        Database::close();
    }
    // An SQL failure stops the test at once and shows SQLite's message converted to UTF-8.
    void exec(const std::wstring& sql) {
        std::wstring error;
        ASSERT_TRUE(Database::execute(sql, error)) << toUtf8(error);
    }
    // Parsing must succeed here, since only the run is under test. The run then gets this
    // fixture's clock, and the caller sees its exit code, its standard output and its error text.
    int run(const std::vector<std::string>& args, const fs::path& db, std::string& out,
            std::string& err) {
        CommandLine line;
        std::string error;
        EXPECT_TRUE(parseCommandLine(args, line, error)) << error;
        return runCommandLine(line, widePath(db), clock, out, err);
    }

    TempDir dir;
    fs::path database;
    // "Today" for the report run without --as-of.
    FixedClock clock{2025, 1, 1};
};

TEST_F(ReceivablesReportTest, ThePerClientTableAsCsv) {
    const fs::path file = dir.file("receivables.csv");
    std::string out;
    std::string err;
    ASSERT_EQ(run({"--report", "receivables", file.string(), "--as-of", "2025-05-15"}, database,
                  out, err),
              exitDone)
        << err;
    EXPECT_EQ(out, "Wrote the receivables of 2 clients to " + file.string() + "\n");
    // Acme: due 04-30, 15 days late. Zenith: due 03-02, 74 days, overpaid; its May invoice
    // is not billed until it ends.
    const std::string expected =
        "Client ID,Client,Invoiced,Received,Outstanding,Oldest Unpaid,Not yet due,1-30,31-60,"
        "61-90,Over 90\r\n"
        "1,\"Acme, Inc\",775.00,100.00,675.00,2025-03-31,0.00,675.00,0.00,0.00,0.00\r\n"
        "2,Zenith,1200.00,1200.50,-0.50,,0.00,0.00,0.00,-0.50,0.00\r\n"
        ",Total,1975.00,1300.50,674.50,2025-03-31,0.00,675.00,0.00,-0.50,0.00\r\n";
    // Zenith has no unpaid invoice, so its Oldest Unpaid field is empty. The total row takes the
    // earliest date among the clients.
    EXPECT_EQ(readAll(file), expected);

    // Without --as-of: today (UTC).
    clock.set(std::chrono::sys_days{std::chrono::year{2025} / 5 / 15});
    const fs::path today = dir.file("today.csv");
    ASSERT_EQ(run({"--report", "receivables", today.string()}, database, out, err), exitDone);
    // The clock now reads the same day, so the file must equal the --as-of run byte for byte.
    EXPECT_EQ(readAll(today), expected);

    // Months later Zenith's May invoice is billed and 32 days overdue; Acme's 93.
    ASSERT_EQ(
        run({"--report", "receivables", file.string(), "--as-of=2025-08-01"}, database, out, err),
        exitDone);
    // On 2025-08-01 invoice 3 (999.00) is due 06-30, 32 days late, so it goes in 31-60. The -0.50
    // of invoice 2 is 152 days past 03-02, so it goes in Over 90. Invoiced becomes 1200 + 999 =
    // 2199.00.
    EXPECT_NE(readAll(file).find("2,Zenith,2199.00,1200.50,998.50,2025-05-31,0.00,0.00,"
                                 "999.00,0.00,-0.50\r\n"),
              std::string::npos)
        << readAll(file);
}

// An issued invoice is owed its total payable by its own due date, in the report and in the
// invoices export alike; the invoices never issued keep their figures.
TEST_F(ReceivablesReportTest, AnIssuedInvoiceShowsItsTotalPayableInTheReportAndTheExport) {
    // Issuing needs a contractor profile and the vendor's VAT details stored first.
    ASSERT_TRUE(Database::open(widePath(database)));
    exec(L"INSERT INTO contractorprofile(id, vendorname, contractorname, addressline1, "
         L"addressline2, paymentterms) VALUES(1, 'Vendor', 'Contractor', '1 St', 'Town', '')");
    VendorTaxDetails vendor;
    vendor.vatid = L"DE123456789";
    vendor.vatrate = L"19";
    std::wstring error;
    ASSERT_TRUE(saveVendorTaxDetails(vendor, error));
    // The issue date sets the due date, 2025-05-05, in place of 30 days after the invoice period
    // ends.
    const FixedClock issueDay{2025, 4, 5};
    ASSERT_EQ(issueInvoice(L"1", issueDay, error), IssueResult::Issued) << toUtf8(error);
    Database::close();

    const fs::path file = dir.file("receivables.csv");
    std::string out;
    std::string err;
    ASSERT_EQ(run({"--report", "receivables", file.string(), "--as-of", "2025-05-15"}, database,
                  out, err),
              exitDone)
        << err;
    // Acme: 775.00 + 19 % = 922.25, due 2025-05-05 (issued 04-05, 30 days): 10 days late.
    EXPECT_EQ(readAll(file),
              "Client ID,Client,Invoiced,Received,Outstanding,Oldest Unpaid,Not yet due,1-30,"
              "31-60,61-90,Over 90\r\n"
              "1,\"Acme, Inc\",922.25,100.00,822.25,2025-03-31,0.00,822.25,0.00,0.00,0.00\r\n"
              "2,Zenith,1200.00,1200.50,-0.50,,0.00,0.00,0.00,-0.50,0.00\r\n"
              ",Total,2122.25,1300.50,821.75,2025-03-31,0.00,822.25,0.00,-0.50,0.00\r\n");

    // The same issued figures appear in the export: net 775.00, VAT 775.00 × 0.19 = 147.25, total
    // 922.25. Invoices 2 and 3, never issued, leave those columns empty.
    const fs::path invoices = dir.file("invoices.csv");
    ASSERT_EQ(run({"--export", "invoices", invoices.string()}, database, out, err), exitDone)
        << err;
    EXPECT_EQ(readAll(invoices),
              "id,createddate,updateddate,clientid,startdate,enddate,paytype,hourlyrate,"
              "overtimerate,fixedrate,paid,paiddate,issuednumber,issuedate,net,vat,"
              "totalpayable\r\n"
              "2,,,2,2025-01-01,2025-01-31,Fixed,,,1200.0,Y,,,,,,\r\n"
              "1,,,1,2025-03-01,2025-03-31,Hourly,50.0,,,N,,1,2025-04-05,775.00,147.25,922.25\r\n"
              "3,,,2,2025-05-01,2025-05-31,Fixed,,,999.0,N,,,,,,\r\n");
}

// Three failures are checked: a database that does not exist, an output folder that does not
// exist, and a table removed from the database.
TEST_F(ReceivablesReportTest, FailuresWriteNothing) {
    std::string out;
    std::string err;
    const fs::path file = dir.file("r.csv");
    EXPECT_EQ(run({"--report", "receivables", file.string()}, dir.file("missing.db"), out, err),
              exitFailed);
    EXPECT_NE(err.find("tallyvane: report failed"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(file));
    // The run must not create the database it failed to find.
    EXPECT_FALSE(fs::exists(dir.file("missing.db"))) << "a missing database is not created";

    err.clear();
    EXPECT_EQ(run({"--report", "receivables", (dir.path() / "no-such-dir" / "r.csv").string()},
                  database, out, err),
              exitFailed);
    EXPECT_FALSE(err.empty());

    // A damaged table: nothing half-written over an existing file.
    {
        // A file with known content, so that any overwrite of it would show.
        std::ofstream keep(file);
        keep << "before";
    }
    ASSERT_TRUE(Database::open(widePath(database)));
    // Without the payments table the query fails, and the error must name that table.
    exec(L"DROP TABLE payments");
    Database::close();
    err.clear();
    EXPECT_EQ(run({"--report", "receivables", file.string()}, database, out, err), exitFailed);
    EXPECT_NE(err.find("payments"), std::string::npos) << err;
    // The old content survives, so the report writes nothing when it fails.
    EXPECT_EQ(readAll(file), "before");
}

} // namespace
} // namespace tv::test
