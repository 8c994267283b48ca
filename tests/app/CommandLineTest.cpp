// The command line: what each option asks for and the one-line errors of wrong ones, the CSV
// form of fields, and the exports and backups it makes of a real database file.

#include "TestDatabase.h"

#include "app/CommandLine.h"
#include "app/CsvExport.h"
#include "base/Text.h"
#include "data/Schema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using dbtest::TempDir;
using dbtest::widePath;

// Reads the whole file in binary mode, so CRLF record ends come back exactly as written.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each case gives the whole expected one-line error, empty on success. The action, table and file
// are compared only when parsing succeeds.
TEST(CommandLineParse, OptionsAndTheirErrors) {
    using A = CommandLine::Action;
    struct Case {
        std::vector<std::string> args;
        bool ok;
        A action;
        std::string table, file;
        std::string error; // the whole one-line message when !ok
    };
    // A value is never taken from a word that is itself an option, so "--backup --version" reports
    // a missing FILE. A second option or a stray word after a complete one is refused as one
    // option at a time. users and passwords are refused with the list of the four exportable
    // tables.
    const Case cases[] = {
        {{}, true, A::StartProgram, "", "", ""},
        {{"--help"}, true, A::Help, "", "", ""},
        {{"--version"}, true, A::Version, "", "", ""},
        {{"--backup", "copy.db"}, true, A::Backup, "", "copy.db", ""},
        {{"--backup=copy.db"}, true, A::Backup, "", "copy.db", ""},
        {{"--export", "clients", "out.csv"}, true, A::Export, "clients", "out.csv", ""},
        {{"--export=payments", "p.csv"}, true, A::Export, "payments", "p.csv", ""},
        {{"--export", "timesheet", "-"}, true, A::Export, "timesheet", "-", ""},
        {{"--bogus"}, false, A::StartProgram, "", "", "unknown option '--bogus' (see --help)"},
        {{"-h"}, false, A::StartProgram, "", "", "unknown option '-h' (see --help)"},
        {{"clients"}, false, A::StartProgram, "", "", "unexpected argument 'clients' (see --help)"},
        {{"--backup"},
         false,
         A::StartProgram,
         "",
         "",
         "option '--backup' needs FILE (usage: --backup FILE)"},
        {{"--backup="},
         false,
         A::StartProgram,
         "",
         "",
         "option '--backup' needs FILE (usage: --backup FILE)"},
        {{"--backup", "--version"},
         false,
         A::StartProgram,
         "",
         "",
         "option '--backup' needs FILE (usage: --backup FILE)"},
        {{"--export"},
         false,
         A::StartProgram,
         "",
         "",
         "option '--export' needs TABLE (usage: --export TABLE FILE)"},
        {{"--export", "clients"},
         false,
         A::StartProgram,
         "",
         "",
         "option '--export' needs FILE (usage: --export TABLE FILE)"},
        {{"--export", "passwords", "vault.csv"},
         false,
         A::StartProgram,
         "",
         "",
         "cannot export 'passwords': the tables are clients, invoices, payments, timesheet"},
        {{"--export", "users", "u.csv"},
         false,
         A::StartProgram,
         "",
         "",
         "cannot export 'users': the tables are clients, invoices, payments, timesheet"},
        {{"--help", "--version"},
         false,
         A::StartProgram,
         "",
         "",
         "unexpected argument '--version' (one option at a time; see --help)"},
        {{"--version=2"}, false, A::StartProgram, "", "", "option '--version' takes no value"},
        {{"--backup", "a.db", "b.db"},
         false,
         A::StartProgram,
         "",
         "",
         "unexpected argument 'b.db' (one option at a time; see --help)"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        // The joined arguments name the failing case in the test output.
        SCOPED_TRACE(joined);
        CommandLine line;
        std::string error;
        EXPECT_EQ(parseCommandLine(c.args, line, error), c.ok);
        EXPECT_EQ(error, c.error);
        if (c.ok) {
            EXPECT_EQ(line.action, c.action);
            EXPECT_EQ(line.table, c.table);
            EXPECT_EQ(line.file, c.file);
        }
    }
}

// Invoice ids are an invoice's number and nothing else; "--" lets a file's name begin with "--";
// --csv-raw goes with --export, before or after it.
TEST(CommandLineParse, InvoiceIdsFileNamesAndRawCells) {
    using A = CommandLine::Action;
    struct Case {
        std::vector<std::string> args;
        A action; // StartProgram: refused with `error`
        std::string id, file;
        bool raw;
        std::string error;
    };
    // The largest signed 64-bit value, which is accepted; one more, 9223372036854775808, is
    // refused below.
    const std::string nineteen = "9223372036854775807";
    // Ids must be ASCII digits only, read as a positive 64-bit number and kept without leading
    // zeros, so "007" becomes "7". Zero, a sign, a leading blank, trailing letters and non-ASCII
    // digits are all refused.
    const Case cases[] = {
        {{"--invoice-pdf", "12", "i.pdf"}, A::InvoicePdf, "12", "i.pdf", false, ""},
        {{"--invoice-pdf", "007", "i.pdf"}, A::InvoicePdf, "7", "i.pdf", false, ""},
        {{"--invoice-pdf", nineteen, "i.pdf"}, A::InvoicePdf, nineteen, "i.pdf", false, ""},
        {{"--invoice-pdf=5", "-"}, A::InvoicePdf, "5", "-", false, ""},
        {{"--invoice-pdf", "0", "i.pdf"},
         A::StartProgram,
         "",
         "",
         false,
         "invalid invoice id '0' (the invoice's number, e.g. 12)"},
        {{"--invoice-pdf", "-5", "i.pdf"},
         A::StartProgram,
         "",
         "",
         false,
         "invalid invoice id '-5' (the invoice's number, e.g. 12)"},
        {{"--invoice-pdf", "+5", "i.pdf"},
         A::StartProgram,
         "",
         "",
         false,
         "invalid invoice id '+5' (the invoice's number, e.g. 12)"},
        {{"--invoice-pdf", "5abc", "i.pdf"},
         A::StartProgram,
         "",
         "",
         false,
         "invalid invoice id '5abc' (the invoice's number, e.g. 12)"},
        {{"--invoice-pdf", " 5", "i.pdf"},
         A::StartProgram,
         "",
         "",
         false,
         "invalid invoice id ' 5' (the invoice's number, e.g. 12)"},
        {{"--invoice-pdf", "9223372036854775808", "i.pdf"},
         A::StartProgram,
         "",
         "",
         false,
         "invalid invoice id '9223372036854775808' (the invoice's number, e.g. 12)"},
        // Arabic-Indic three and a full-width five are digits, but not an invoice's number.
        {{"--invoice-pdf", "\xD9\xA3", "i.pdf"},
         A::StartProgram,
         "",
         "",
         false,
         "invalid invoice id '\xD9\xA3' (the invoice's number, e.g. 12)"},
        {{"--invoice-pdf", "\xEF\xBC\x95", "i.pdf"},
         A::StartProgram,
         "",
         "",
         false,
         "invalid invoice id '\xEF\xBC\x95' (the invoice's number, e.g. 12)"},
        {{"--backup", "--notes.db"},
         A::StartProgram,
         "",
         "",
         false,
         "option '--backup' needs FILE (usage: --backup FILE); a FILE whose name begins with "
         "'--' goes after '--' (-- --notes.db) or as ./--notes.db"},
        {{"--backup", "--", "--notes.db"}, A::Backup, "", "--notes.db", false, ""},
        {{"--backup", "./--notes.db"}, A::Backup, "", "./--notes.db", false, ""},
        {{"--export", "clients", "--", "--c.csv"}, A::Export, "", "--c.csv", false, ""},
        {{"--invoice-pdf", "3", "--", "--"}, A::InvoicePdf, "3", "--", false, ""},
        {{"--", "--backup", "x.db"},
         A::StartProgram,
         "",
         "",
         false,
         "unexpected argument '--backup' (see --help)"},
        {{"--export", "clients", "c.csv", "--csv-raw"}, A::Export, "", "c.csv", true, ""},
        {{"--csv-raw", "--export", "clients", "c.csv"}, A::Export, "", "c.csv", true, ""},
        {{"--export", "clients", "--", "--csv-raw"}, A::Export, "", "--csv-raw", false, ""},
        {{"--report", "receivables", "r.csv", "--csv-raw"}, A::Report, "", "r.csv", true, ""},
        {{"--csv-raw", "--report", "receivables", "r.csv", "--as-of", "2026-03-31"},
         A::Report,
         "",
         "r.csv",
         true,
         ""},
        {{"--csv-raw"},
         A::StartProgram,
         "",
         "",
         false,
         "option '--csv-raw' goes with --export or --report (see --help)"},
        {{"--backup", "b.db", "--csv-raw"},
         A::StartProgram,
         "",
         "",
         false,
         "option '--csv-raw' goes with --export or --report (see --help)"},
        {{"--csv-raw=yes", "--export", "clients", "c.csv"},
         A::StartProgram,
         "",
         "",
         false,
         "option '--csv-raw' takes no value"},
    };
    // After "--", the next word is a file even if it begins with "--", including "--" itself, so a
    // "--csv-raw" placed there is a file name, not the flag. A "--" before any option makes the
    // next word a stray argument. --csv-raw is accepted before or after --export or --report, and
    // refused alone, with --backup, or with a value.
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        CommandLine line;
        std::string error;
        // Success is expected exactly when no error is given. All four fields are checked even on
        // refusal, so a refused line must leave its defaults: StartProgram, empty id and file, and
        // csvRaw false.
        EXPECT_EQ(parseCommandLine(c.args, line, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.invoiceId, c.id);
        EXPECT_EQ(line.file, c.file);
        EXPECT_EQ(line.csvRaw, c.raw);
    }
}

// The help must name every option, the four exportable tables, the database file, the backup
// folder and the current working directory as an actual path, since the text says the database is
// looked for there. It must never mention passwords.
TEST(CommandLineText, HelpNamesEveryOptionAndWhereTheDatabaseIs) {
    const std::string help = usageText();
    const std::string here = fs::current_path().string();
    for (const char* part :
         {"--backup FILE", "--export TABLE FILE", "--csv-raw", "--help", "--version",
          "clients, invoices, payments, timesheet", "Tallyvane.db", "current working directory",
          here.c_str(), "Tallyvane-backups", "Exit status"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_EQ(help.find("passwords"), std::string::npos);
    // rfind starting at 0 is a prefix test: the version text starts with "tallyvane " and ends
    // with a newline.
    EXPECT_EQ(versionText().rfind("tallyvane ", 0), 0u);
    EXPECT_EQ(versionText().back(), '\n');
}

// A field is quoted only when it holds a comma, a double quote, a line feed or a carriage return,
// and each inner quote is doubled. Apostrophes and outer blanks go through unchanged, and text is
// written as the UTF-8 of the wide value.
TEST(CsvFields, QuotedOnlyWhenNeededWithQuotesDoubled) {
    struct Case {
        std::wstring value;
        std::string field;
    };
    const Case cases[] = {
        {L"", ""},
        {L"Acme", "Acme"},
        {L"Acme, Ltd", "\"Acme, Ltd\""},
        {L"12\" rack", "\"12\"\" rack\""},
        {L"\"", "\"\"\"\""},
        {L"line one\nline two", "\"line one\nline two\""},
        {L"carriage\rreturn", "\"carriage\rreturn\""},
        {L"O'Brien", "O'Brien"},
        {L" padded ", " padded "},
        {L"Łódź 東京", "\xC5\x81\xC3\xB3\x64\xC5\xBA \xE6\x9D\xB1\xE4\xBA\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvField(c.value), c.field) << toUtf8(c.value);
    // A record joins its fields with commas and ends in CRLF. An empty last field leaves a
    // trailing comma.
    EXPECT_EQ(csvRecord({L"a", L"b,c", L""}), "a,\"b,c\",\r\n");
}

// Cells a spreadsheet would run as formulas get a leading "'" unless they are numbers in a
// numeric column; raw cells stay as stored.
TEST(CsvFields, FormulaCellsAreGuardedAndNumbersStayNumbers) {
    // Guarding adds "'" when the first character is =, +, -, @, a tab or a carriage return. A cell
    // is guarded first and then quoted, so "\r=1" becomes a quoted field starting with "'". An =
    // later in the text, or after a blank, is not guarded.
    struct Case {
        std::wstring value;
        bool numeric;
        std::string guarded, raw;
    };
    // In a numeric column, only a complete number passes unguarded: "-12.5", "+3" and "-1.5e+20".
    // "-Inf", a lone "-" and "-1." are still guarded, as is anything else that is not a number.
    const Case cases[] = {
        {L"=1+2", false, "'=1+2", "=1+2"},
        {L"=HYPERLINK(\"http://x\",\"y\")", false, "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"",
         "\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {L"+49 30 1234", false, "'+49 30 1234", "+49 30 1234"},
        {L"-5", false, "'-5", "-5"},
        {L"@SUM(A1:A9)", false, "'@SUM(A1:A9)", "@SUM(A1:A9)"},
        {L"\tcmd", false, "'\tcmd", "\tcmd"},
        {L"\r=1", false, "\"'\r=1\"", "\"\r=1\""},
        {L"a=b", false, "a=b", "a=b"},
        {L" =1", false, " =1", " =1"},
        {L"", false, "", ""},
        {L"-12.5", true, "-12.5", "-12.5"},
        {L"+3", true, "+3", "+3"},
        {L"-1.5e+20", true, "-1.5e+20", "-1.5e+20"},
        {L"42", true, "42", "42"},
        {L"-Inf", true, "'-Inf", "-Inf"},
        {L"=cmd|' /C calc'!A0", true, "'=cmd|' /C calc'!A0", "=cmd|' /C calc'!A0"},
        {L"-", true, "'-", "-"},
        {L"-1.", true, "'-1.", "-1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.value));
        EXPECT_EQ(csvCell(c.value, c.numeric, CsvCells::Guarded), c.guarded);
        EXPECT_EQ(csvCell(c.value, c.numeric, CsvCells::Raw), c.raw);
    }
    // The same "-1" stays plain in the numeric column a and is guarded in the text column b.
    EXPECT_EQ(csvRecord({L"-1", L"-1"}, {{L"a", true}, {L"b", false}}, CsvCells::Guarded),
              "-1,'-1\r\n");
}

// A database as the program keeps it, with rows in no particular order.
class ExportTest : public ::testing::Test {
protected:
    // The schema is made and rows are inserted out of screen order. One users row and one
    // passwords row are added that no export may show. The database is then closed, so each export
    // opens the file itself.
    void SetUp() override {
        database = dir.file("Tallyvane.db");
        ASSERT_TRUE(Database::open(widePath(database)));
        createSchema();
        exec(L"INSERT INTO clients(name, realclientname, telephone) VALUES"
             L"('Zenith', 'Zenith Ltd', '555-0100'), ('Acme, Inc', 'Acme \"Widgets\"', ''),"
             L"('Mid', 'Line one\nLine two', NULL), ('Łódź 東京', 'Ωmega', '1')");
        exec(L"INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate, paid) VALUES"
             L"(1, '2025-03-01', '2025-03-31', 'Hourly', '50', 'N'),"
             L"(2, '2025-01-01', '2025-01-31', 'Fixed', '', 'Y'),"
             L"(1, '2025-02-01', '2025-02-28', 'Hourly', '50', 'N')");
        exec(L"INSERT INTO payments(paymentdate, amount, invoiceno, clientid) VALUES"
             L"('2025-02-10', '100', 2, 2), ('2025-04-01', '2000.5', 1, 1),"
             L"('2025-02-10', '7', 3, 1)");
        exec(L"INSERT INTO timesheet(workdate, regularhours, overtimehours, clientid, invoiceid) "
             L"VALUES('2025-03-04', '8', '', 1, 1), ('2025-03-03', '7.5', '1', 1, 1)");
        exec(L"INSERT INTO users(username, password) VALUES('someone', 'hash')");
        exec(L"INSERT INTO passwords(accountname, password) VALUES('bank', 'secret')");
        Database::close();
    }
    // A fatal assertion here only returns from this helper, not from the test that called it.
    void exec(const std::wstring& sql) {
        std::wstring error;
        ASSERT_TRUE(Database::execute(sql, error)) << toUtf8(error);
    }
    // The records of the exported table: their first field (the id) of each row.
    std::string exported(const std::string& table) {
        // Writes the table beside the database. A failed export is recorded, and the file is still
        // read.
        const fs::path file = dir.file(table + ".csv");
        std::wstring error;
        EXPECT_TRUE(exportTable(widePath(database), table, file.string(), error)) << toUtf8(error);
        return readAll(file);
    }

    TempDir dir;
    fs::path database;
    // A fixed clock for runCommandLine, so every run sees the same time.
    FixedClock clock{2025, 6, 1};
};

TEST_F(ExportTest, EachTableInItsScreensOrderWithEveryColumn) {
    // Every column of clients is exported in table order under a header of column names. The NULL
    // telephone of Mid and the empty one of Acme both become empty fields.
    EXPECT_EQ(exported("clients"),
              "id,createddate,updateddate,name,addressline1,addressline2,telephone,contactname,"
              "contacttelephone,realclientname\r\n"
              "2,,,\"Acme, Inc\",,,,,,\"Acme \"\"Widgets\"\"\"\r\n"
              // The clients screen's order: the file keeps UTF-16 text and SQLite compares its
              // code units' bytes, low byte first, so U+0141 sorts between A and M.
              "4,,,Łódź 東京,,,1,,,Ωmega\r\n"
              "3,,,Mid,,,,,,\"Line one\nLine two\"\r\n"
              "1,,,Zenith,,,555-0100,,,Zenith Ltd\r\n");
    // Invoices come out by start date, giving ids 2, 3, 1. The stored '50' is written as 50.0,
    // while the empty rate of the Fixed invoice stays empty.
    EXPECT_EQ(exported("invoices"),
              "id,createddate,updateddate,clientid,startdate,enddate,paytype,hourlyrate,"
              "overtimerate,fixedrate,paid,paiddate,issuednumber,issuedate,net,vat,"
              "totalpayable\r\n"
              "2,,,2,2025-01-01,2025-01-31,Fixed,,,,Y,,,,,,\r\n"
              "3,,,1,2025-02-01,2025-02-28,Hourly,50.0,,,N,,,,,,\r\n"
              "1,,,1,2025-03-01,2025-03-31,Hourly,50.0,,,N,,,,,,\r\n");
    // Newest first; payments of one day in the order they were recorded.
    EXPECT_EQ(exported("payments"),
              "id,createddate,updateddate,paymentdate,amount,invoiceno,clientid,paymentstatus\r\n"
              "2,,,2025-04-01,2000.5,1,1,\r\n"
              "1,,,2025-02-10,100.0,2,2,\r\n"
              "3,,,2025-02-10,7.0,3,1,\r\n");
    // Timesheet rows come out by work date, so id 2 precedes id 1. '8' and '1' are written as 8.0
    // and 1.0, and the empty overtime stays empty.
    EXPECT_EQ(exported("timesheet"),
              "id,createddate,updateddate,workdate,regularhours,overtimehours,clientid,"
              "invoiceid\r\n"
              "2,,,2025-03-03,7.5,1.0,1,1\r\n"
              "1,,,2025-03-04,8.0,,1,1\r\n");
}

// Each failure must leave existing.csv as it was, create no none.db, and write nothing into the
// folder, even where the target was that very file or folder.
TEST_F(ExportTest, FailuresWriteNothing) {
    std::ofstream(dir.file("existing.csv")) << "keep me";
    fs::create_directory(dir.file("folder"));
    struct Case {
        const char* what;
        fs::path database;
        std::string table;
        fs::path file;
        const char* message;
    };
    const Case cases[] = {
        {"the vault", database, "passwords", dir.file("existing.csv"),
         "not a table that can be exported"},
        {"the account", database, "users", dir.file("existing.csv"),
         "not a table that can be exported"},
        {"no database", dir.file("none.db"), "clients", dir.file("existing.csv"),
         "no database file"},
        {"unwritable file", database, "clients", dir.file("missing/out.csv"), "cannot write"},
        {"file is a folder", database, "clients", dir.file("folder"), "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring error;
        EXPECT_FALSE(exportTable(widePath(c.database), c.table, c.file.string(), error));
        EXPECT_NE(toUtf8(error).find(c.message), std::string::npos) << toUtf8(error);
    }
    EXPECT_EQ(readAll(dir.file("existing.csv")), "keep me");
    EXPECT_FALSE(fs::exists(dir.file("none.db")));
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
}

// A clients table with only id and name exports just those two columns, ordered by name, so A's
// row 2 comes before B's row 1. A table the file lacks fails with SQLite's "no such table" and
// leaves no output file.
TEST_F(ExportTest, AFileOfAnOlderBuildExportsTheColumnsItHas) {
    const fs::path old = dir.file("old.db");
    {
        dbtest::RawDb db(old);
        db.exec("CREATE TABLE clients(id INTEGER PRIMARY KEY, name TEXT)");
        db.exec("INSERT INTO clients(name) VALUES('B'), ('A')");
    }
    std::wstring error;
    ASSERT_TRUE(exportTable(widePath(old), "clients", dir.file("c.csv").string(), error));
    EXPECT_EQ(readAll(dir.file("c.csv")), "id,name\r\n2,A\r\n1,B\r\n");
    EXPECT_FALSE(exportTable(widePath(old), "invoices", dir.file("i.csv").string(), error));
    EXPECT_NE(toUtf8(error).find("no such table"), std::string::npos) << toUtf8(error);
    EXPECT_FALSE(fs::exists(dir.file("i.csv")));
}

TEST_F(ExportTest, RunningTheCommandsGivesTheirStatusAndMessages) {
    struct Case {
        std::vector<std::string> args;
        fs::path database;
        int status;
        std::string out, err; // parts of what was said
    };
    const std::string csv = dir.file("out.csv").string();
    const std::string copy = dir.file("copy.db").string();
    // The backup of a missing database must fail without creating that file, which the check after
    // the loop confirms.
    const Case cases[] = {
        {{"--export", "clients", csv}, database, exitDone, "Exported 4 rows of clients to", ""},
        {{"--export", "timesheet", csv}, database, exitDone, "Exported 2 rows", ""},
        {{"--backup", copy}, database, exitDone, "Backed up", ""},
        {{"--backup", copy},
         dir.file("none.db"),
         exitFailed,
         "",
         "tallyvane: backup failed: there is no database file"},
        {{"--export", "clients", dir.file("no/out.csv").string()},
         database,
         exitFailed,
         "",
         "tallyvane: export failed: cannot write"},
        {{"--help"}, database, exitDone, "Usage: tallyvane", ""},
        {{"--version"}, database, exitDone, "tallyvane ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        CommandLine line;
        std::string error, out, err;
        ASSERT_TRUE(parseCommandLine(c.args, line, error)) << error;
        EXPECT_EQ(runCommandLine(line, widePath(c.database), clock, out, err), c.status);
        EXPECT_NE(out.find(c.out), std::string::npos) << out;
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
        // A failed run prints nothing on standard output. Its message is one "tallyvane: ..." line
        // on standard error.
        if (c.status != exitDone) {
            EXPECT_TRUE(out.empty()) << out;
        }
        // An empty expected err means standard error gets no line at all; otherwise it gets
        // exactly one newline.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.err.empty() ? 0 : 1) << err;
    }
    EXPECT_FALSE(fs::exists(dir.file("none.db")));
}

TEST_F(ExportTest, FormulaCellsAreGuardedUnlessRawIsAsked) {
    ASSERT_TRUE(Database::open(widePath(database)));
    exec(L"DELETE FROM payments");
    // The doubled '' inside the SQL literal stores single quotes. The amounts are a number and a
    // formula, and both statuses begin with a formula character.
    exec(L"INSERT INTO payments(paymentdate, amount, invoiceno, clientid, paymentstatus) VALUES"
         L"('2025-05-01', '-12.5', 1, 1, '=2+3'), ('2025-05-02', '=cmd|'' /C calc''!A0', 1, 1, "
         L"'@x')");
    Database::close();
    const std::string csv = dir.file("payments.csv").string();
    struct Case {
        std::vector<std::string> args;
        std::string text;
    };
    const std::string header =
        "id,createddate,updateddate,paymentdate,amount,invoiceno,clientid,paymentstatus\r\n";
    // When guarded, the formula in amount (a numeric column that is not a number here) gets "'",
    // as do both status cells, while -12.5 stays plain. With --csv-raw, every cell is as stored.
    // Rows come newest first, and the new ids continue at 4 and 5 after the three deleted rows.
    const Case cases[] = {
        {{"--export", "payments", csv},
         header +
             "5,,,2025-05-02,'=cmd|' /C calc'!A0,1,1,'@x\r\n4,,,2025-05-01,-12.5,1,1,'=2+3\r\n"},
        {{"--export", "payments", csv, "--csv-raw"},
         header + "5,,,2025-05-02,=cmd|' /C calc'!A0,1,1,@x\r\n4,,,2025-05-01,-12.5,1,1,=2+3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        CommandLine line;
        std::string error, out, err;
        ASSERT_TRUE(parseCommandLine(c.args, line, error)) << error;
        EXPECT_EQ(runCommandLine(line, widePath(database), clock, out, err), exitDone) << err;
        EXPECT_EQ(readAll(csv), c.text);
    }
}

// A database others can read gets one warning with the command that makes it private; the job
// still runs.
TEST_F(ExportTest, ADatabaseOthersCanReadIsWarnedAboutOnce) {
    const std::string csv = dir.file("c.csv").string();
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--export", "clients", csv}, line, error));
    struct Case {
        mode_t mode;
        std::string err;
    };
    // 0600 and 0400 give no warning. 0644 and 0640 each give one line naming the mode in octal, so
    // group read counts as others too. The export still reports 4 rows every time.
    const Case cases[] = {
        {0600, ""},
        {0400, ""},
        {0644, "tallyvane: warning: " + database.string() +
                   " can be read by other users (mode 644); to keep it to yourself: chmod go-rwx " +
                   database.string() + "\n"},
        {0640, "tallyvane: warning: " + database.string() +
                   " can be read by other users (mode 640); to keep it to yourself: chmod go-rwx " +
                   database.string() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(::chmod(database.c_str(), c.mode), 0);
        std::string out, err;
        EXPECT_EQ(runCommandLine(line, widePath(database), clock, out, err), exitDone);
        EXPECT_EQ(err, c.err);
        EXPECT_NE(out.find("Exported 4 rows"), std::string::npos);
    }
    // A name a shell would split or expand is quoted in the command.
    EXPECT_EQ(databasePrivacyWarning("/nowhere/at all"), "");
    const fs::path odd = dir.file("it's here.db");
    std::ofstream(odd) << "x";
    ASSERT_EQ(::chmod(odd.c_str(), 0604), 0);
    // The path is put in single quotes, and its apostrophe is written as '\'' (close the quote,
    // add an escaped quote, reopen), so a shell keeps both the blank and the apostrophe.
    const std::string warning = databasePrivacyWarning(odd.string());
    EXPECT_NE(warning.find("chmod go-rwx '" + dir.path().string() + "/it'\\''s here.db'\n"),
              std::string::npos)
        << warning;
}

// An invoice page job refuses an id that names no invoice before it looks at the file, and an
// invoice whose client id is not a number, whose page would bill no one for no hours: each
// fails with its message and writes no file.
TEST_F(ExportTest, AnInvoicePageIsRefusedForIdsThatAreNotNumbers) {
    ASSERT_TRUE(Database::open(widePath(database)));
    // This becomes invoice 4, after SetUp's three, with a client id that is not a number.
    exec(L"INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate, paid) VALUES"
         L"('abc', '2025-05-01', '2025-05-31', 'Hourly', '50', 'N')");
    Database::close();
    struct Case {
        std::string id, err;
    };
    const Case cases[] = {
        {"abc", "tallyvane: invoice PDF failed: invalid invoice id 'abc'\n"},
        {"99999999999999999999", "tallyvane: invoice PDF failed: invalid invoice id "
                                 "'99999999999999999999'\n"},
        {"4", "tallyvane: invoice PDF failed: invoice 4 has a client id that is not a number "
              "('abc')\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CommandLine line;
        // The fields are set directly, skipping parseCommandLine, so ids that it would refuse
        // still reach runCommandLine.
        line.action = CommandLine::Action::InvoicePdf;
        line.invoiceId = c.id;
        line.file = dir.file("invoice.pdf").string();
        std::string out, err;
        // Each case fails with exactly its one error line. "abc" and the 20-digit id, which is
        // beyond 64 bits, are refused as ids, and no case prints on standard output or leaves a
        // PDF file.
        EXPECT_EQ(runCommandLine(line, widePath(database), clock, out, err), exitFailed);
        EXPECT_EQ(err, c.err);
        EXPECT_TRUE(out.empty()) << out;
        EXPECT_FALSE(fs::exists(line.file));
    }
}

} // namespace
} // namespace tv::test
