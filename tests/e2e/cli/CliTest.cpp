// The real program from the command line: its options' exit statuses and messages, CSV that
// Python's csv module reads back as the table, backups that the sqlite3 shell finds whole, a
// one-page landscape invoice PDF made with no X server running, the daily backup of a real start
// (and a start whose backup folder is read-only), and the installation of the program as a
// desktop application.

#include "E2eSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Drives the built program from outside, as a separate process, and checks only what a user would
// see: exit status, stdout, stderr, the files it leaves and what other tools make of them. `run`
// forks, drops the display variables from a copy of this process's environment (read through
// `environ`), and captures stdout and stderr through two temporary files that are read back after
// the child exits. The `Cli` fixture gives each test a fresh temporary root with a `work` folder
// as the child's working directory, and most tests first call `makeDatabase` to put the fixture
// database there. `query` and `filesIn` take snapshots before and after a run, so a test can show
// that a failed or read-only job changed nothing. Two derived fixtures run the program as uid
// 65534 through setpriv, or start its window on a private X server.
extern char** environ;

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists every entry below `dir` as a path relative to it, sorted, so listings taken before and
// after a run compare equal exactly when no entry was added or removed. The error_code form makes
// a missing folder give an empty list instead of throwing. Symbolic links to folders are listed
// but not entered, so a link back to `dir` does not loop.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Result of one child run; `status` stays -1 unless the child exited normally, so a child killed
// by a signal or a failed fork never matches an expected status.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs `argv` in `workDir` with no display at all (DISPLAY and WAYLAND_DISPLAY removed) and the
// extra environment entries; stdout and stderr apart.
Outcome run(const std::vector<std::string>& argv, const fs::path& workDir,
            const std::vector<std::string>& extraEnv = {}) {
    Outcome result;
    // mkstemp rewrites the XXXXXX in place and creates the file, so the templates must be writable
    // arrays rather than pointers to literals.
    char outPath[] = "/tmp/tv-e2e-cli-out-XXXXXX";
    char errPath[] = "/tmp/tv-e2e-cli-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    std::vector<std::string> env;
    // Copies the environment minus DISPLAY and WAYLAND_DISPLAY, so the program finds no graphical
    // session; 8 and 16 are the lengths of "DISPLAY=" and "WAYLAND_DISPLAY=". The caller's extra
    // entries are appended after the copied ones.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
            env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // execvpe takes non-const char pointers, so the arguments are copied before the fork and the
    // child points into the copy's buffers.
    auto args = argv;
    const pid_t pid = fork();
    // In the child every failure ends in _exit, which skips the atexit handlers and stdio flushing
    // that belong to the test runner; 126 marks a failed chdir and 127 a failed exec, so either
    // shows up as an unexpected status.
    if (pid == 0) {
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        // Standard input is /dev/null, so a program that reads it gets end of file at once instead
        // of waiting on the test runner's terminal.
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        std::vector<char*> a, e;
        for (auto& s : args)
            a.push_back(s.data());
        a.push_back(nullptr);
        for (auto& s : env)
            e.push_back(s.data());
        e.push_back(nullptr);
        // Searches PATH for the first argument, so python3, sh and sqlite3 need no full path; the
        // environment built above replaces the inherited one.
        execvpe(a[0], a.data(), e.data());
        _exit(127);
    }
    // The parent closes its copies at once; the files stay reachable through their paths and are
    // read back by name after the child is gone.
    close(outFd);
    close(errFd);
    int status = 0;
    // Only a normal exit sets `status`; a child killed by a signal, or a pid of -1 from a failed
    // fork, leaves -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    // Read only after waitpid returned, so everything the child wrote is in the files; both files
    // are then removed.
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    unlink(outPath);
    unlink(errPath);
    return result;
}

// Rows of `sql` on the file, each row's values joined with "|".
std::vector<std::string> query(const fs::path& file, const std::string& sql) {
    // Opens the file read-only, so taking a snapshot never changes the database it checks; if the
    // open fails the list comes back empty. NULL and empty text both become an empty field, so the
    // two cannot be told apart here.
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, sql.c_str(),
            [](void* target, int columns, char** values, char**) {
                // Example: a row of 5, NULL and x becomes "5||x".
                std::string row;
                for (int i = 0; i < columns; ++i)
                    row += (i ? "|" : "") + std::string(values[i] ? values[i] : "");
                static_cast<std::vector<std::string>*>(target)->push_back(row);
                return 0;
            },
            &rows, nullptr);
    // Called whether or not the open succeeded, releasing any handle sqlite3_open_v2 allocated;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return rows;
}

// Runs SQL on a writable connection and reports SQLite's message on failure. A failed ASSERT
// returns only from this helper, not from the calling test, so the caller carries on after it.
void exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// The tables as the program creates them, with a client list that has everything CSV must
// carry, and one hourly and one fixed invoice with their hours.
void makeDatabase(const fs::path& file) {
    exec(file,
         "PRAGMA encoding='UTF-16le';"
         "CREATE TABLE users(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, createddate "
         "TEXT, updateddate TEXT, username TEXT, email TEXT, password TEXT);"
         "CREATE TABLE clients(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, createddate "
         "TEXT, updateddate TEXT, name TEXT, addressline1 TEXT, addressline2 TEXT, telephone TEXT, "
         "contactname TEXT, contacttelephone TEXT, realclientname TEXT);"
         "CREATE TABLE timesheet(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, "
         "createddate TEXT, updateddate TEXT, workdate TEXT, regularhours REAL, overtimehours "
         "REAL, clientid INTEGER, invoiceid INTEGER);"
         "CREATE TABLE invoices(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, createddate "
         "TEXT, updateddate TEXT, clientid INTEGER, startdate TEXT, enddate TEXT, paytype TEXT, "
         "hourlyrate REAL, overtimerate REAL, fixedrate REAL, paid TEXT, paiddate TEXT);"
         "CREATE TABLE payments(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, createddate "
         "TEXT, updateddate TEXT, paymentdate TEXT, amount REAL, invoiceno INTEGER, clientid "
         "INTEGER, paymentstatus TEXT);"
         "CREATE TABLE passwords(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, createddate "
         "TEXT, updateddate TEXT, accountname TEXT, username TEXT, email TEXT, password TEXT);"
         "INSERT INTO clients(name, addressline1, addressline2, telephone, contactname, "
         "realclientname) VALUES"
         "('Nordlicht, GmbH', 'Hauptstraße 5', '10115 Berlin', '+49 30 1234', 'Jörg', "
         "'Nordlicht \"North\" GmbH'),"
         "('Acme', '1 Road\nSuite 2', 'Springfield', '555-0100', 'Wile E.', 'Acme Corp'),"
         "('Sakura 株式会社', '東京都港区', '', '03-1234', 'Ōta', 'Sakura KK'),"
         "('Quote \"\" and, comma', 'line\r\nbreak', NULL, '', '', 'Q'),"
         "('Élan', 'Montréal', 'QC', '514', 'Zoë', 'Élan Inc.');"
         "INSERT INTO invoices(clientid, startdate, enddate, paytype, hourlyrate, overtimerate, "
         "fixedrate, paid) VALUES(2, '2025-03-01', '2025-03-31', 'Hourly', '100', '150', '', "
         "'N'), (1, '2025-04-01', '2025-04-30', 'Fixed', '', '', '4321.5', 'N');"
         "INSERT INTO timesheet(workdate, regularhours, overtimehours, clientid, invoiceid) "
         "VALUES('2025-03-03', '8', '1.5', 2, 1), ('2025-03-04', '7.5', '', 2, 1),"
         "('2025-03-05', '8', '', 2, 1), ('2025-04-02', '6', '', 1, 2);"
         "INSERT INTO passwords(accountname, password) VALUES('bank', 'sealed');");
    // Private, as the program creates it.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
}

// Every test gets its own temporary root, with `work` as the child's working folder and `database`
// at the path the program uses there, as the missing-database message naming exactly this path
// shows. TearDown removes the whole root with errors ignored, so a test that changes modes or
// owners inside it is still cleaned up where possible.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        root = makeTempDir("tv-e2e-cli");
        work = fs::path(root) / "work";
        fs::create_directories(work);
        database = work / "Tallyvane.db";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Runs the built program, whose path TV_PROGRAM_TALLYVANE comes from the build, with `args`
    // after it, in `work` and with no display.
    Outcome tallyvane(const std::vector<std::string>& args,
                      const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> argv{TV_PROGRAM_TALLYVANE};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv, work, extraEnv);
    }

    std::string root;
    fs::path work;
    fs::path database;
};

// Usage errors exit 2 and jobs that fail at run time exit 1; an error case must print its message
// as exactly one line on stderr and nothing on stdout.
TEST_F(Cli, OptionsGiveTheirStatusAndOneLineMessagesAndWriteNothingOnFailure) {
    makeDatabase(database);
    fs::create_directory(work / "folder");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err; // part of the one line on stderr; empty: nothing on stderr
        std::string out; // part of stdout
    };
    const Case cases[] = {
        {{"--version"}, 0, "", std::string("tallyvane ") + TV_VERSION + "\n"},
        {{"--help"}, 0, "", "--invoice-pdf ID FILE"},
        {{"--bogus"}, 2, "tallyvane: unknown option '--bogus'", ""},
        {{"extra"}, 2, "tallyvane: unexpected argument 'extra'", ""},
        {{"--backup"}, 2, "tallyvane: option '--backup' needs FILE", ""},
        {{"--export", "clients"}, 2, "tallyvane: option '--export' needs FILE", ""},
        {{"--export", "passwords", "vault.csv"}, 2, "tallyvane: cannot export 'passwords'", ""},
        {{"--export", "users", "users.csv"}, 2, "tallyvane: cannot export 'users'", ""},
        {{"--invoice-pdf", "1"}, 2, "tallyvane: option '--invoice-pdf' needs FILE", ""},
        {{"--invoice-pdf", "one", "x.pdf"}, 2, "tallyvane: invalid invoice id 'one'", ""},
        {{"--invoice-pdf", "0", "x.pdf"}, 2, "tallyvane: invalid invoice id '0'", ""},
        {{"--help", "--version"}, 2, "tallyvane: unexpected argument '--version'", ""},
        {{"--invoice-pdf", "99", "x.pdf"},
         1,
         "tallyvane: invoice PDF failed: there is no invoice 99",
         ""},
        {{"--invoice-pdf", "1", "missing/x.pdf"}, 1, "cannot write missing/x.pdf", ""},
        {{"--invoice-pdf", "1", "folder"}, 1, "Is a directory", ""},
        {{"--export", "clients", "missing/c.csv"}, 1, "tallyvane: export failed: cannot write", ""},
        {{"--backup", "missing/copy.db"}, 1, "tallyvane: backup failed: cannot write", ""},
        {{"--backup", "folder"}, 1, "Is a directory", ""},
    };
    // Snapshot of `work` before any case; each case, successful or not, must leave the listing
    // unchanged, so no failed job leaves a partial or empty file behind and --help or --version
    // writes none.
    const auto before = filesIn(work);
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const Outcome r = tallyvane(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // An empty `err` demands a silent stderr, which covers --version and --help.
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.out, "");
        }
        // For the error cases `out` is empty and finding an empty string returns 0, so this check
        // always passes there; it only bites for --version and --help.
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_EQ(filesIn(work), before);
    }

    // Without a database nothing is made, not even an empty database.
    fs::remove(database);
    // With the database gone, each of the three jobs must fail with status 1 and name the missing
    // path rather than create a new, empty database at it.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--backup", "copy.db"},
                                                 {"--export", "clients", "c.csv"},
                                                 {"--invoice-pdf", "1", "i.pdf"}}) {
        const Outcome r = tallyvane(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("no database file " + database.string()), std::string::npos) << r.err;
    }
    // Only the folder made above is left: no database, copy, CSV or PDF appeared.
    EXPECT_EQ(filesIn(work), std::vector<std::string>{"folder"});
}

// Exports clients with --csv-raw, has Python's csv module parse the file and print each field as
// hex, and compares that with the same rows read straight from SQLite. Comparing hex bytes keeps
// quotes, commas and line breaks inside fields from being confused with the CSV's own.
TEST_F(Cli, ClientsCsvReadBackByPythonEqualsTheTable) {
    makeDatabase(database);
    // Cells as stored (a telephone "+49 ..." would otherwise be guarded as a formula).
    const Outcome r = tallyvane({"--export", "clients", "clients.csv", "--csv-raw"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Five rows, one per client inserted by makeDatabase; the header is not counted.
    EXPECT_EQ(r.out, "Exported 5 rows of clients to clients.csv\n");

    // Every field as the hex of its UTF-8 bytes, fields joined with commas, one record a line.
    const Outcome py = run({"python3", "-c",
                            "import csv, sys\n"
                            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                            "    for row in csv.reader(f, strict=True):\n"
                            "        print(','.join(v.encode('utf-8').hex() for v in row))\n",
                            "clients.csv"},
                           work);
    // strict=True makes the reader raise on malformed quoting, so a nonzero status here means the
    // file is not valid CSV.
    ASSERT_EQ(py.status, 0) << py.err;

    // Lowercase hex of each byte, matching Python's bytes.hex(); byte 0x0A gives "0a".
    auto hex = [](const std::string& s) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char c : s)
            out += {digits[c >> 4], digits[c & 15]};
        return out;
    };
    std::string expected;
    // Appends one record to `expected` in the form the Python script prints: hex fields joined by
    // commas, then a newline.
    auto addRow = [&](const std::vector<std::string>& fields) {
        for (size_t i = 0; i < fields.size(); ++i)
            expected += (i ? "," : "") + hex(fields[i]);
        expected += "\n";
    };
    addRow({"id", "createddate", "updateddate", "name", "addressline1", "addressline2", "telephone",
            "contactname", "contacttelephone", "realclientname"});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The expected rows come from SQLite's own ORDER BY name, id on the same file, so the export
    // must list clients in exactly that order. sqlite3_exec needs a plain function pointer, so the
    // callback is a captureless lambda and reaches addRow through the void pointer, cast back by
    // addRow's own type.
    sqlite3_exec(
        db, "SELECT * FROM clients ORDER BY name, id",
        [](void* add, int columns, char** values, char**) {
            std::vector<std::string> fields;
            for (int i = 0; i < columns; ++i)
                fields.emplace_back(values[i] ? values[i] : "");
            (*static_cast<decltype(addRow)*>(add))(fields);
            return 0;
        },
        &addRow, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(py.out, expected);
    // Six lines, the header and five clients; a field with an embedded line break still counts as
    // one line because the expected text is hex.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 6);
}

// Every exportable table gives a CSV whose header starts with that table's first columns, even
// payments with no rows, and none of the files holds the password row's value.
TEST_F(Cli, EachTableExportsAndTheVaultNever) {
    makeDatabase(database);
    struct Case {
        const char* table;
        const char* firstLine;
        int records;
    };
    const Case cases[] = {
        {"clients", "id,createddate,updateddate,name,", 5},
        {"invoices", "id,createddate,updateddate,clientid,startdate,", 2},
        {"payments", "id,createddate,updateddate,paymentdate,", 0},
        {"timesheet", "id,createddate,updateddate,workdate,", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string file = std::string(c.table) + ".csv";
        const Outcome r = tallyvane({"--export", c.table, file});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string text = readFile(work / file);
        EXPECT_EQ(text.rfind(c.firstLine, 0), 0u) << text;
        // The marker stored only in the passwords table; its absence shows the export did not
        // reach the vault.
        EXPECT_EQ(text.find("sealed"), std::string::npos);
        // "Exported 0 row" also matches "Exported 0 rows", so one check covers the singular and
        // the plural message.
        EXPECT_NE(r.out.find("Exported " + std::to_string(c.records) + " row"), std::string::npos);
    }
}

// Text of a PDF and its one-line facts.
struct PdfFacts {
    std::string text;
    std::string info;
};
// pdftotext with -layout keeps each line's words together in reading order, and "-" sends the text
// to stdout; pdfinfo prints facts such as page count and page size one per line.
PdfFacts readPdf(const fs::path& pdf) {
    PdfFacts f;
    f.text = runCommand({"pdftotext", "-layout", pdf.string(), "-"}, "").output;
    f.info = runCommand({"pdfinfo", pdf.string()}, "").output;
    return f;
}

// The name "-" sends the file itself to stdout with no status line: the CSV must equal the one
// written to a file byte for byte, and the PDF must begin with its header.
TEST_F(Cli, DashIsTheStandardOutputAndCarriesTheFileAlone) {
    makeDatabase(database);
    ASSERT_EQ(tallyvane({"--export", "clients", "clients.csv"}).status, 0);
    const Outcome csv = tallyvane({"--export", "clients", "-"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, readFile(work / "clients.csv"));

    const Outcome pdf = tallyvane({"--invoice-pdf", "1", "-"});
    EXPECT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_EQ(pdf.out.rfind("%PDF-", 0), 0u);
    std::ofstream(work / "stdout.pdf", std::ios::binary) << pdf.out;
    // pdfinfo pads its labels, so the page count line is matched with its exact spacing.
    EXPECT_NE(readPdf(work / "stdout.pdf").info.find("Pages:           1\n"), std::string::npos);

    // A backup is a database file and stdout is not a regular file, so "-" is refused and nothing
    // reaches stdout.
    const Outcome backup = tallyvane({"--backup", "-"});
    EXPECT_EQ(backup.status, 1);
    EXPECT_EQ(backup.out, "");
    EXPECT_NE(backup.err.find("needs a regular file"), std::string::npos) << backup.err;
}

// A backup made on demand must be readable only by its owner, pass SQLite's integrity check
// through the sqlite3 shell, and hold every row of the original, including the passwords table
// that exports leave out.
TEST_F(Cli, BackupOnDemandOpensWithSqliteWholeAndHoldsTheSameRows) {
    makeDatabase(database);
    const Outcome r = tallyvane({"--backup", "copy.db"});
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path copy = work / "copy.db";
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const CommandResult check =
        runCommand({"sqlite3", copy.string(), "PRAGMA integrity_check;"}, "");
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.output, "ok\n");
    for (const char* table : {"clients", "invoices", "timesheet", "passwords"}) {
        const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY id;";
        const CommandResult original = runCommand({"sqlite3", database.string(), sql}, "");
        const CommandResult copied = runCommand({"sqlite3", copy.string(), sql}, "");
        EXPECT_EQ(copied.exitCode, 0);
        // A non-empty original keeps the comparison from passing on two empty outputs.
        EXPECT_FALSE(original.output.empty()) << table;
        EXPECT_EQ(copied.output, original.output) << table;
    }
}

// Snapshots of the schema and the invoices come first, so the end of the test can show that making
// a PDF wrote nothing to the database.
TEST_F(Cli, InvoicePdfWithoutAnXServerIsOneLandscapePageWithTheTotals) {
    makeDatabase(database);
    const auto schemaBefore =
        query(database, "SELECT type, name, sql FROM sqlite_master ORDER BY name");
    const auto invoicesBefore = query(database, "SELECT * FROM invoices ORDER BY id");
    // Letter paper where the locale says so: a private copy of a US locale.
    const fs::path locales = fs::path(root) / "locales";
    // localedef builds an en_US locale into a folder inside the temporary root, and LOCPATH then
    // points the program there, so the test does not depend on which locales the system has
    // installed.
    fs::create_directory(locales);
    const CommandResult made = runCommand(
        {"localedef", "-i", "en_US", "-f", "UTF-8", (locales / "en_US.UTF-8").string()}, "", 60s);
    ASSERT_EQ(made.exitCode, 0) << "localedef (Debian package locales) could not build en_US";

    struct Case {
        const char* what;
        std::string invoice;
        std::vector<std::string> env;
        const char* paper;
        std::vector<std::string> texts;
    };
    // For invoice 1, 23.5 regular hours and 1.5 overtime make 25.00 hours, and 23.5 × 100 = 2350
    // plus 1.5 × 150 = 225 gives 2575.00. Invoice 2 is fixed at 4321.5 with one 6-hour day. The
    // first case leaves paper to C.UTF-8 and expects A4; the second sets LC_PAPER to the built
    // en_US locale and expects letter.
    const Case cases[] = {
        // 8 + 7.5 + 8 regular hours at 100, 1.5 overtime hours at 150.
        {"hourly, A4 (the C locale)",
         "1",
         {"LC_ALL=", "LANG=C.UTF-8", "LC_PAPER="},
         "(A4)",
         {"Invoice", "Period: 2025-03-01 - 2025-03-31", "Acme", "Total Hours:", "25.00",
          "Amount Due:", "2575.00"}},
        {"fixed, Letter (en_US)",
         "2",
         {"LC_ALL=", "LANG=C.UTF-8", "LOCPATH=" + locales.string(), "LC_PAPER=en_US.UTF-8"},
         "(letter)",
         {"Period: 2025-04-01 - 2025-04-30", "Nordlicht, GmbH", "Total Hours:", "6.00",
          "Amount Due:", "4321.50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "invoice-" + c.invoice + ".pdf";
        // Each case runs with its own environment entries and no display, so the PDF has to be
        // made without an X server.
        const Outcome r = tallyvane({"--invoice-pdf", c.invoice, file}, c.env);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Wrote invoice " + c.invoice + " to " + file + " (1 page)\n");
        const PdfFacts pdf = readPdf(work / file);
        EXPECT_NE(pdf.info.find("Pages:           1\n"), std::string::npos) << pdf.info;
        EXPECT_NE(pdf.info.find(c.paper), std::string::npos) << pdf.info;
        // pdfinfo reports "Page size: W x H pts"; width above height means landscape, for A4 about
        // 842 x 595.
        double width = 0, height = 0;
        const size_t at = pdf.info.find("Page size:");
        ASSERT_NE(at, std::string::npos);
        std::sscanf(pdf.info.c_str() + at, "Page size: %lf x %lf", &width, &height);
        EXPECT_GT(width, height) << "landscape";
        for (const std::string& t : c.texts)
            EXPECT_NE(pdf.text.find(t), std::string::npos) << t << "\n" << pdf.text;
    }
    // The page was only read from the database.
    EXPECT_EQ(query(database, "SELECT type, name, sql FROM sqlite_master ORDER BY name"),
              schemaBefore);
    // Same schema and same invoices as before: making the page only read the database.
    EXPECT_EQ(query(database, "SELECT * FROM invoices ORDER BY id"), invoicesBefore);
}

// Each job, with `target` as its file.
std::vector<std::vector<std::string>> jobsWriting(const std::string& target) {
    // The three jobs that write a file, each pointed at `target`, so a test checks all of them
    // against the same name.
    return {{"--backup", target}, {"--export", "clients", target}, {"--invoice-pdf", "1", target}};
}

// Arguments each followed by a space, used as SCOPED_TRACE labels.
std::string joined(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args)
        out += a + " ";
    return out;
}

// Each path below names the database, or one of SQLite's sidecar files for it, by another route:
// relative forms, an absolute path, a trip through .., a folder symlink, a relative and an
// absolute file symlink, and a hard link. Each job must refuse each one with status 1 and a single
// line, without adding a file or changing one byte of the database.
TEST_F(Cli, NoSpellingOfTheDatabaseIsEverWrittenOver) {
    makeDatabase(database);
    fs::create_directory(work / "sub");
    // A link from sub/linked back to work; filesIn lists it but does not enter it.
    fs::create_directory_symlink(work, work / "sub" / "linked");
    fs::create_symlink("Tallyvane.db", work / "link.db");
    fs::create_symlink(database, work / "sub" / "absolute-link.db");
    // A hard link is a second name for the same file, with no link to resolve.
    fs::create_hard_link(database, work / "hard.db");
    // The database's bytes and the listing of work; after each attempt both must be unchanged.
    const std::string bytes = readFile(database);
    const auto before = filesIn(work);
    const std::string spellings[] = {
        "Tallyvane.db",
        "./Tallyvane.db",
        ".//Tallyvane.db",
        database.string(),
        "../work/Tallyvane.db",
        "sub/../Tallyvane.db",
        "sub/linked/Tallyvane.db",
        "link.db",
        "sub/absolute-link.db",
        "hard.db",
        "Tallyvane.db-journal", // none of the three is there
        "Tallyvane.db-wal",
        "sub/linked/Tallyvane.db-shm",
    };
    for (const std::string& target : spellings)
        for (const auto& args : jobsWriting(target)) {
            SCOPED_TRACE(joined(args));
            const Outcome r = tallyvane(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            // The message names the target exactly as given, followed by "it is " and a reason.
            EXPECT_NE(r.err.find("cannot write " + target + ": it is "), std::string::npos)
                << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(filesIn(work), before);
            // ASSERT stops the test at the first job that changed the database, so later cases do
            // not run on a damaged file.
            ASSERT_EQ(readFile(database), bytes);
        }
    // Standard output that a shell opened on the database, to append.
    for (const auto& args : jobsWriting("-")) {
        SCOPED_TRACE(joined(args));
        // The shell opens Tallyvane.db for appending as stdout and then execs the program with
        // "-", so writing to stdout would write into the database; "sh" fills $0 so that $@ is the
        // program and its arguments.
        std::vector<std::string> argv{"sh", "-c", "exec \"$@\" >> Tallyvane.db", "sh",
                                      TV_PROGRAM_TALLYVANE};
        argv.insert(argv.end(), args.begin(), args.end());
        const Outcome r = run(argv, work);
        // Each job must see that its stdout is the database and fail without appending to it.
        EXPECT_EQ(r.status, 1) << r.err;
        ASSERT_EQ(readFile(database), bytes);
    }
    // Ends with SQLite's own integrity check on the database after all the refused writes.
    EXPECT_EQ(query(database, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Runs the program as the ordinary user "nobody" (tests run as root), from a copy any user can
// run, with folders any user can enter.
class CliAsAnotherUser : public Cli {
protected:
    // Skips unless the tests run as root, since switching to uid 65534 needs root; Cli::SetUp has
    // already run, so TearDown still removes the root. The root is opened to 0755 and the program
    // copied into it so that uid 65534 can reach and run both, and work and the database are
    // handed to that uid.
    void SetUp() override {
        Cli::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as two users";
        fs::permissions(root, fs::perms(0755));
        fs::create_directory(fs::path(root) / "bin");
        program = fs::path(root) / "bin" / "tallyvane";
        fs::copy_file(TV_PROGRAM_TALLYVANE, program);
        makeDatabase(database);
        for (const fs::path& p : {work, database})
            ASSERT_EQ(::chown(p.c_str(), nobody, nobody), 0);
    }
    // setpriv sets the real and effective user and group to 65534 and drops supplementary groups
    // before running the copy; output and environment are handled by `run` as for any other job.
    Outcome asNobody(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                      "--clear-groups", program.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv, work);
    }

    // The uid and gid the program runs as here; setpriv above is given the same number as a
    // literal.
    static constexpr uid_t nobody = 65534;
    fs::path program;
};

// In a folder everyone may write to, such as /tmp, another user can leave a link to a file of
// yours or a pipe they read under the name you are about to write: both are refused, and the
// file the link names keeps its bytes. Your own link to your own file still works.
TEST_F(CliAsAnotherUser, InASharedStickyFolderAnotherUsersLinkOrPipeIsRefused) {
    // A sticky, world-writable folder like /tmp, where links and pipes made by root stand for
    // another user's.
    const fs::path shared = fs::path(root) / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path precious = work / "precious.txt";
    std::ofstream(precious) << "the user's own notes";
    ASSERT_EQ(::chown(precious.c_str(), nobody, nobody), 0);
    // Made by root, standing for another user.
    fs::create_symlink(precious, shared / "report.csv");
    // mkfifo's mode is cut by the umask, so chmod sets 0666 afterwards.
    ASSERT_EQ(::mkfifo((shared / "pipe.csv").c_str(), 0666), 0);
    ASSERT_EQ(::chmod((shared / "pipe.csv").c_str(), 0666), 0);
    // A reader, so that a writer would not wait for one.
    const int reader = ::open((shared / "pipe.csv").c_str(), O_RDONLY | O_NONBLOCK);
    // The reader end, opened without blocking, stays open through all runs, so a writer's open
    // finds a reader and any byte written would still be readable at the end.
    ASSERT_GE(reader, 0);
    // The user's own link and pipe.
    fs::create_symlink(precious, shared / "mine.csv");
    // lchown changes the link itself, not its target, so mine.csv is a link owned by the user the
    // program runs as.
    ASSERT_EQ(::lchown((shared / "mine.csv").c_str(), nobody, nobody), 0);
    ASSERT_EQ(::mkfifo((work / "own-pipe.csv").c_str(), 0600), 0);
    ASSERT_EQ(::chown((work / "own-pipe.csv").c_str(), nobody, nobody), 0);
    // The user's own pipe in work also gets a reader kept open for the check at the end.
    const int ownReader = ::open((work / "own-pipe.csv").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(ownReader, 0);

    struct Case {
        std::string target;
        const char* message;
    };
    // The user's own pipe and /dev/null are refused too, so a pipe or device is refused whoever
    // owns it; for links, the case of mine.csv below shows that ownership decides.
    const Case cases[] = {
        {(shared / "report.csv").string(), "symbolic link of another user in a shared folder"},
        {(shared / "pipe.csv").string(), "it is a pipe (FIFO), not a file"},
        {"own-pipe.csv", "it is a pipe (FIFO), not a file"},
        {"/dev/null", "it is a device, not a file"},
    };
    for (const Case& c : cases)
        for (const auto& args : jobsWriting(c.target)) {
            SCOPED_TRACE(joined(args));
            const Outcome r = asNobody(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            // The file behind the foreign link keeps its bytes after each refused job.
            EXPECT_EQ(readFile(precious), "the user's own notes");
        }
    char byte = 0;
    // A nonblocking read on an empty pipe returns 0 or -1, never 1, so a positive result means
    // some job wrote into it.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "something was written to the pipe";
    EXPECT_LE(::read(ownReader, &byte, 1), 0) << "something was written to the pipe";
    ::close(reader);
    ::close(ownReader);

    // The user's own link is followed: the export lands in the file it names, the link stays a
    // link and the file keeps its owner.
    const Outcome own = asNobody({"--export", "clients", (shared / "mine.csv").string()});
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_TRUE(fs::is_symlink(shared / "mine.csv"));
    EXPECT_EQ(readFile(precious).rfind("id,createddate,", 0), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(precious.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    // A new file in the shared folder is written as usual.
    const Outcome plain = asNobody({"--export", "clients", (shared / "new.csv").string()});
    EXPECT_EQ(plain.status, 0) << plain.err;
}

// Under a umask that would let anyone read, every file a job makes is the user's alone, and a
// file it replaces keeps a narrower mode.
TEST_F(Cli, FilesAreTheUsersAloneAndReplacingNeverWidens) {
    // umask 0 is set in a shell that then execs the program, so any mode the program did not
    // choose itself would come out readable by everyone.
    makeDatabase(database);
    auto withUmask0 = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv{"sh", "-c", "umask 0 && exec \"$@\"", "sh",
                                      TV_PROGRAM_TALLYVANE};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv, work);
    };
    auto modeOf = [&](const std::string& name) {
        struct stat st {};
        EXPECT_EQ(::stat((work / name).c_str(), &st), 0) << name;
        // The mode including set-id and sticky bits, so anything beyond read and write for the
        // owner shows up.
        return st.st_mode & 07777;
    };
    struct Case {
        std::vector<std::string> args;
        const char* file;
        mode_t existing; // 0: none before
        mode_t expected;
    };
    // An existing file ends with its old mode masked to 0600: 0666, 0640 and 0604 all become 0600,
    // while 0400 stays 0400 because it is already narrower. New files are 0600.
    const Case cases[] = {
        {{"--export", "clients", "c.csv"}, "c.csv", 0, 0600},
        {{"--invoice-pdf", "1", "i.pdf"}, "i.pdf", 0, 0600},
        {{"--backup", "b.db"}, "b.db", 0, 0600},
        {{"--export", "clients", "shared.csv"}, "shared.csv", 0666, 0600},
        {{"--export", "clients", "readonly.csv"}, "readonly.csv", 0400, 0400},
        {{"--invoice-pdf", "1", "group.pdf"}, "group.pdf", 0640, 0600},
        {{"--backup", "old.db"}, "old.db", 0604, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // An `existing` of 0 means no file beforehand; otherwise a file holding "older" is made
        // with that mode first.
        if (c.existing) {
            std::ofstream(work / c.file) << "older";
            ASSERT_EQ(::chmod((work / c.file).c_str(), c.existing), 0);
        }
        const Outcome r = withUmask0(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(modeOf(c.file), c.expected);
        // Each file, the 0400 one included, holds the new content afterwards.
        EXPECT_NE(readFile(work / c.file), "older");
    }

    // A database others can read: one warning, whose command makes it private.
    ASSERT_EQ(::chmod(database.c_str(), 0644), 0);
    // With the database at 0644 the export still succeeds, but prints one warning line with the
    // mode and a shell command.
    const Outcome warned = tallyvane({"--export", "clients", "c.csv"});
    EXPECT_EQ(warned.status, 0);
    const std::string prefix = "tallyvane: warning: " + database.string() +
                               " can be read by other users (mode 644); to keep it to yourself: ";
    ASSERT_EQ(warned.err.rfind(prefix, 0), 0u) << warned.err;
    EXPECT_EQ(std::count(warned.err.begin(), warned.err.end(), '\n'), 1) << warned.err;
    // The rest of the line is the command, newline included, which sh runs as is from work;
    // afterwards the database is 0600 and the next export prints nothing on stderr.
    const std::string command = warned.err.substr(prefix.size());
    const Outcome fixed = run({"sh", "-c", command}, work);
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(modeOf("Tallyvane.db"), 0600u);
    EXPECT_EQ(tallyvane({"--export", "clients", "c.csv"}).err, "");
}

// What a spreadsheet would run as a formula is text in the file; numbers stay numbers, and
// --csv-raw gives every cell as stored. Read back with Python's csv module.
TEST_F(Cli, FormulaCellsAreTextUnlessRawIsAsked) {
    makeDatabase(database);
    // Replaces the fixture rows with cells that begin with =, +, -, @, a tab or a carriage return,
    // beside a cell with = in the middle and payment amounts that are real negative numbers or
    // text.
    exec(database,
         "DELETE FROM clients; DELETE FROM payments;"
         "INSERT INTO clients(name, telephone, contactname, realclientname) VALUES"
         "('=HYPERLINK(\"http://evil.example\",\"x\")', '+49 30 1234', '-Anna', '@SUM(A1:A9)'),"
         "(char(9) || 'tab', char(13) || 'return', 'plain', 'a=b');"
         "INSERT INTO payments(paymentdate, amount, invoiceno, clientid, paymentstatus) VALUES"
         "('2025-05-02', -12.5, 1, 1, '-'), ('2025-05-01', '=1+2', -3, 1, '+');");
    // Python prints each record's fields from the fourth on, skipping id and the two date columns,
    // in repr form so quotes and control characters are visible.
    const std::string reader = "import csv, sys\n"
                               "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                               "    for row in csv.reader(f, strict=True):\n"
                               "        print(repr(row[3:]))\n";
    struct Case {
        std::vector<std::string> args;
        std::string rows; // the cells after the ids and dates, as Python's repr shows them
    };
    // Guarded cells get a leading apostrophe: "=1+2", stored as text in amount, becomes "'=1+2"
    // and a status of "-" becomes "'-", while -12.5 and -3, stored as numbers, and "a=b" stay as
    // they are. --csv-raw turns the guard off whether it comes before or after --export.
    const Case cases[] = {
        {{"--export", "clients", "c.csv"},
         "['name', 'addressline1', 'addressline2', 'telephone', 'contactname', "
         "'contacttelephone', 'realclientname']\n"
         "[\"'\\ttab\", '', '', \"'\\rreturn\", 'plain', '', 'a=b']\n"
         "['\\'=HYPERLINK(\"http://evil.example\",\"x\")', '', '', \"'+49 30 1234\", \"'-Anna\", "
         "'', \"'@SUM(A1:A9)\"]\n"},
        {{"--export", "clients", "c.csv", "--csv-raw"},
         "['name', 'addressline1', 'addressline2', 'telephone', 'contactname', "
         "'contacttelephone', 'realclientname']\n"
         "['\\ttab', '', '', '\\rreturn', 'plain', '', 'a=b']\n"
         "['=HYPERLINK(\"http://evil.example\",\"x\")', '', '', '+49 30 1234', '-Anna', '', "
         "'@SUM(A1:A9)']\n"},
        {{"--export", "payments", "c.csv"},
         "['paymentdate', 'amount', 'invoiceno', 'clientid', 'paymentstatus']\n"
         "['2025-05-02', '-12.5', '1', '1', \"'-\"]\n"
         "['2025-05-01', \"'=1+2\", '-3', '1', \"'+\"]\n"},
        {{"--csv-raw", "--export", "payments", "c.csv"},
         "['paymentdate', 'amount', 'invoiceno', 'clientid', 'paymentstatus']\n"
         "['2025-05-02', '-12.5', '1', '1', '-']\n"
         "['2025-05-01', '=1+2', '-3', '1', '+']\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome r = tallyvane(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Every case writes the same name, so each reads what its own export just wrote.
        const Outcome py = run({"python3", "-c", reader, "c.csv"}, work);
        ASSERT_EQ(py.status, 0) << py.err;
        EXPECT_EQ(py.out, c.rows);
    }
}

// A name that is not UTF-8 is the name written, in any folder; a name too long for the file
// system says so, and one just short enough works.
TEST_F(Cli, NamesAndFoldersThatAreNotUtf8AreUsedAsTheirBytes) {
    // A folder whose name is not valid UTF-8 becomes the working folder, with its own fixture
    // database.
    const fs::path odd = fs::path(root) / "caf\xE9";
    fs::create_directory(odd);
    makeDatabase(odd / "Tallyvane.db");
    const std::vector<std::vector<std::string>> jobs = {
        {"--backup", "copy-\xFF.db"},
        {"--export", "clients", "clients-\xFE.csv"},
        {"--invoice-pdf", "1", "invoice-\xE9.pdf"},
    };
    for (const auto& args : jobs) {
        SCOPED_TRACE(joined(args));
        std::vector<std::string> argv{TV_PROGRAM_TALLYVANE};
        argv.insert(argv.end(), args.begin(), args.end());
        const Outcome r = run(argv, odd);
        EXPECT_EQ(r.status, 0) << r.err;
    }
    // The names appear in the listing as the exact bytes given on the command line, and the backup
    // holds all five clients.
    EXPECT_EQ(filesIn(odd), (std::vector<std::string>{"Tallyvane.db", "clients-\xFE.csv",
                                                      "copy-\xFF.db", "invoice-\xE9.pdf"}));
    EXPECT_EQ(query(odd / "copy-\xFF.db", "SELECT count(*) FROM clients"),
              std::vector<std::string>{"5"});

    // A fixture database in work, which this test had not made yet.
    makeDatabase(database);
    // NAME_MAX for this file system, for example 255: `fits` is then 251 n's plus ".csv", exactly
    // 255 bytes, and `tooLong` 255 n's plus ".pdf", 259 bytes.
    const long longest = ::pathconf(work.c_str(), _PC_NAME_MAX);
    const std::string fits = std::string(static_cast<size_t>(longest) - 4, 'n') + ".csv";
    const Outcome ok = tallyvane({"--export", "clients", fits});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_TRUE(fs::exists(work / fits));
    // Each job must fail with a message about the name's length, not a generic write error.
    const std::string tooLong = std::string(static_cast<size_t>(longest), 'n') + ".pdf";
    for (const auto& args : jobsWriting(tooLong)) {
        SCOPED_TRACE(args[0]);
        const Outcome r = tallyvane(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("the name is too long for its file system"), std::string::npos)
            << r.err;
    }
    // Only the database and the export that fit remain in work; no job with the long name left a
    // file.
    EXPECT_EQ(filesIn(work), (std::vector<std::string>{"Tallyvane.db", fits}));
}

// The daily backup of the real program, started on a private X server.
class StartUpBackup : public Cli {
protected:
    // The XServer member is constructed before SetUp runs, so SetUp only checks that it came up.
    void SetUp() override {
        Cli::SetUp();
        ASSERT_TRUE(x.ok()) << x.error();
        // A copy of the program that any user can run, in folders any user can enter.
        fs::permissions(root, fs::perms(0755));
        fs::create_directory(fs::path(root) / "bin");
        program = fs::path(root) / "bin" / "tallyvane";
        // A copy of the program in folders any user can enter, so the same program can also be
        // started as uid 65534.
        fs::copy_file(TV_PROGRAM_TALLYVANE, program);
    }
    // Starts the program in `work` (as `user` when root runs the tests and a user is given)
    // and waits for its window.
    std::unique_ptr<Process> start(bool asOtherUser = false) {
        // With `asOtherUser` the program runs through setpriv as uid 65534; otherwise as the
        // test's own user.
        std::vector<std::string> argv{program.string()};
        if (asOtherUser)
            argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                    program.string()};
        // The process runs in work on the private display, with HOME set to work.
        auto app = std::make_unique<Process>(argv, work.string(), x.display(),
                                             std::vector<std::string>{"HOME=" + work.string()});
        EXPECT_TRUE(app->started());
        // A window with the program's title marks a completed start; the process output is shown
        // if it never appears.
        EXPECT_TRUE(waitForWindow(x.display(), kTitle).has_value()) << app->output();
        return app;
    }
    // Names in the backup folder beside the database; empty when the folder is missing.
    std::vector<std::string> backups() { return filesIn(work / "Tallyvane-backups"); }

    XServer x;
    fs::path program;
};

// The program is killed once its window appears: that start must have left exactly one backup,
// named with the Tallyvane- prefix, intact and holding the same client names, in a folder only the
// owner may use. A second start adds none.
TEST_F(StartUpBackup, TheFirstStartOfTheDayMakesOneAndTheSecondNone) {
    makeDatabase(database);
    start()->kill();
    const auto first = backups();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].rfind("Tallyvane-", 0), 0u);
    const fs::path copy = work / "Tallyvane-backups" / first[0];
    EXPECT_EQ(query(copy, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(query(copy, "SELECT name FROM clients ORDER BY id"),
              query(database, "SELECT name FROM clients ORDER BY id"));
    struct stat st {};
    ASSERT_EQ(::stat((work / "Tallyvane-backups").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Second start: the listing must match the first one exactly.
    start()->kill();
    EXPECT_EQ(backups(), first);
}

TEST_F(StartUpBackup, AReadOnlyBackupFolderMakesNoBackupAndTheProgramStillStarts) {
    makeDatabase(database);
    const fs::path folder = work / "Tallyvane-backups";
    fs::create_directory(folder);
    // Root writes into read-only folders; the program then runs as an ordinary user.
    const bool asOtherUser = ::geteuid() == 0;
    // Root ignores a folder's mode, so when the tests run as root the folder, work and database go
    // to uid 65534 and the program runs as that user, for whom 0500 blocks writing.
    if (asOtherUser) {
        for (const fs::path& p : {work, database, folder})
            ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);

    auto app = start(asOtherUser);
    // The one message about it, over the running program.
    auto box = waitForWindow(x.display(), "Backup", 20s);
    // A window titled Backup must appear within 20 seconds while the program keeps running; a
    // screenshot of it is saved.
    ASSERT_TRUE(box.has_value()) << app->output();
    EXPECT_TRUE(screenshot(x.display(), shotsDir() + "/cli-backup-failed.png"));
    EXPECT_TRUE(app->running());
    // Return closes the box; the program must still run after it is gone, so a failed backup does
    // not end a start.
    xdotool(x.display(), {"key", "--window", *box, "Return"});
    EXPECT_TRUE(eventually([&] { return !waitForWindow(x.display(), "Backup", 200ms); }));
    EXPECT_TRUE(app->running()) << app->output();
    app->kill();

    // No file was written into the read-only folder.
    EXPECT_TRUE(backups().empty());
    // The program opened its database as usual.
    EXPECT_EQ(query(database, "SELECT count(*) FROM clients"), std::vector<std::string>{"5"});
    ::chmod(folder.c_str(), 0700);
}

// Reads the width and height from a PNG file's header.
std::pair<int, int> pngSize(const fs::path& file) {
    // A PNG starts with an 8-byte signature whose bytes 1 to 3 are "PNG", followed by the IHDR
    // chunk, whose first two fields, width and height, lie big-endian at offsets 16 and 20. A file
    // shorter than 24 bytes or with another signature gives 0 x 0.
    const std::string bytes = readFile(file);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {0, 0};
    // Big-endian 32-bit value at `at`; bytes 00 00 00 30 give 48.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// Installs the build into a private prefix with cmake --install, then checks the installed files
// with the freedesktop validators and the installed program's own version output.
TEST_F(Cli, InstallsAsADesktopApplicationThatValidates) {
    const fs::path prefix = fs::path(root) / "prefix";
    const CommandResult install = runCommand(
        {TV_CMAKE_COMMAND, "--install", TV_BUILD_DIR, "--prefix", prefix.string()}, "", 120s);
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const std::string id = "org.tallyvane.Tallyvane";
    const fs::path share = prefix / "share";
    const fs::path desktop = share / "applications" / (id + ".desktop");
    const fs::path metainfo = share / "metainfo" / (id + ".metainfo.xml");
    const fs::path icons = share / "icons" / "hicolor";
    for (const fs::path& p :
         {prefix / "bin" / "tallyvane", desktop, metainfo,
          icons / "scalable" / "apps" / (id + ".svg"), icons / "48x48" / "apps" / (id + ".png"),
          icons / "256x256" / "apps" / (id + ".png")})
        EXPECT_TRUE(fs::is_regular_file(p)) << p;
    // Each PNG icon must have the size its folder name states.
    EXPECT_EQ(pngSize(icons / "48x48" / "apps" / (id + ".png")), std::make_pair(48, 48));
    EXPECT_EQ(pngSize(icons / "256x256" / "apps" / (id + ".png")), std::make_pair(256, 256));

    // desktop-file-validate must exit 0 and print nothing, not even warnings.
    const CommandResult desktopCheck = runCommand({"desktop-file-validate", desktop.string()}, "");
    EXPECT_EQ(desktopCheck.exitCode, 0) << desktopCheck.output;
    EXPECT_EQ(desktopCheck.output, "");
    const std::string entry = readFile(desktop);
    for (const char* line : {"Name=Tallyvane\n", "Exec=tallyvane\n", "Categories=Office;Finance;\n",
                             "Icon=org.tallyvane.Tallyvane\n",
                             "StartupWMClass=org.tallyvane.Tallyvane\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    EXPECT_NE(entry.find("\nComment="), std::string::npos);

    // appstreamcli validates the metainfo offline; --no-net keeps it from checking URLs over the
    // network.
    const CommandResult metaCheck =
        runCommand({"appstreamcli", "validate", "--no-net", metainfo.string()}, "", 60s);
    EXPECT_EQ(metaCheck.exitCode, 0) << metaCheck.output;
    // The release version in the metainfo must be the same TV_VERSION the program prints.
    EXPECT_NE(readFile(metainfo).find(std::string("version=\"") + TV_VERSION + "\""),
              std::string::npos);

    // The installed binary, not the one in the build tree, must print the version.
    const Outcome version = run({(prefix / "bin" / "tallyvane").string(), "--version"}, work);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tallyvane ") + TV_VERSION + "\n");
}

} // namespace
} // namespace tv::e2e
