// Copies of a database file through SQLite's online backup, read-only queries of a file, and
// files that appear only when complete - against real files in a temporary directory.

#include "TestDatabase.h"

#include "base/Text.h"
#include "data/DatabaseFile.h"
#include "data/PendingFile.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace tv::dbtest {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Rows of `sql` on the file, through a connection of the test's own.
std::vector<std::string> rawRows(const fs::path& file, const std::string& sql) {
    RawDb db(file);
    std::vector<std::string> out;
    char* message = nullptr;
    sqlite3_exec(
        db.get(), sql.c_str(),
        [](void* target, int columns, char** values, char**) {
            std::string row;
            for (int i = 0; i < columns; ++i)
                row += (i ? "|" : "") + std::string(values[i] ? values[i] : "");
            static_cast<std::vector<std::string>*>(target)->push_back(row);
            return 0;
        },
        &out, &message);
    EXPECT_EQ(message, nullptr) << sql << ": " << message;
    sqlite3_free(message);
    return out;
}

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

class DatabaseFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = dir.file("Tallyvane.db");
        RawDb db(source);
        db.exec("PRAGMA encoding='UTF-16le'");
        db.exec("CREATE TABLE clients(id INTEGER PRIMARY KEY, name TEXT, telephone TEXT)");
        db.exec("INSERT INTO clients(name, telephone) VALUES('Acme, Ltd', '555'),"
                "('O''Brien \"Ltd\"', NULL), ('Łódź – Ωmega 東京', '1')");
    }

    TempDir dir;
    fs::path source;
};

TEST_F(DatabaseFileTest, CopyHoldsTheSameRowsPassesTheIntegrityCheckAndIsPrivate) {
    const fs::path copy = dir.file("copy.db");
    std::wstring error;
    ASSERT_TRUE(backupDatabaseFile(widePath(source), widePath(copy), error)) << toUtf8(error);

    EXPECT_EQ(rawRows(copy, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(rawRows(copy, "SELECT * FROM clients ORDER BY id"),
              rawRows(source, "SELECT * FROM clients ORDER BY id"));
    EXPECT_EQ(rawRows(copy, "PRAGMA encoding"), std::vector<std::string>{"UTF-16le"});
    EXPECT_EQ(modeOf(copy), 0600u);
    // Nothing but the source and the copy: no temporary file or journal stays behind.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Tallyvane.db", "copy.db"}));
}

TEST_F(DatabaseFileTest, CopyTakenWhileAnotherConnectionWritesHoldsOnlyCommittedRows) {
    RawDb writer(source);
    writer.exec("BEGIN IMMEDIATE");
    writer.exec("INSERT INTO clients(name) VALUES('not yet committed')");

    const fs::path copy = dir.file("copy.db");
    std::wstring error;
    ASSERT_TRUE(backupDatabaseFile(widePath(source), widePath(copy), error)) << toUtf8(error);
    writer.exec("COMMIT");

    EXPECT_EQ(rawRows(copy, "SELECT count(*) FROM clients"), std::vector<std::string>{"3"});
    EXPECT_EQ(rawRows(source, "SELECT count(*) FROM clients"), std::vector<std::string>{"4"});
}

TEST_F(DatabaseFileTest, ACopyThatCannotBeMadeLeavesNothingAndAnExistingTargetAlone) {
    std::ofstream(dir.file("notes.txt")) << "not a database, but long enough to have a header";
    std::ofstream(dir.file("old.db")) << "previous copy";
    fs::create_directory(dir.file("folder"));

    struct Case {
        const char* what;
        fs::path source;
        fs::path target;
        const char* message; // part of the error text
    };
    const Case cases[] = {
        {"missing source", dir.file("missing.db"), dir.file("copy.db"), "no database file"},
        {"source not a database", dir.file("notes.txt"), dir.file("copy.db"), "not a database"},
        {"target folder missing", source, dir.file("nowhere/copy.db"), "cannot write"},
        {"target is a folder", source, dir.file("folder"), "cannot write"},
        {"existing target, bad source", dir.file("notes.txt"), dir.file("old.db"), "cannot read"},
    };
    const auto before = namesIn(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring error;
        EXPECT_FALSE(backupDatabaseFile(widePath(c.source), widePath(c.target), error));
        EXPECT_NE(toUtf8(error).find(c.message), std::string::npos) << toUtf8(error);
        EXPECT_EQ(namesIn(dir.path()), before);
    }
    EXPECT_EQ(readAll(dir.file("old.db")), "previous copy");
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
}

TEST_F(DatabaseFileTest, CopyReplacesAnExistingTargetWhole) {
    const fs::path copy = dir.file("copy.db");
    std::ofstream(copy) << "an older file under the same name";
    std::wstring error;
    ASSERT_TRUE(backupDatabaseFile(widePath(source), widePath(copy), error)) << toUtf8(error);
    EXPECT_EQ(rawRows(copy, "SELECT count(*) FROM clients"), std::vector<std::string>{"3"});
}

TEST_F(DatabaseFileTest, ReadOnlyQueriesSeeTheFileAndNeverCreateOrChangeOne) {
    std::vector<RowSet> results;
    std::wstring error;
    ASSERT_TRUE(queryDatabaseFile(
        widePath(source),
        {L"SELECT name FROM clients ORDER BY id", L"SELECT count(*) FROM clients"}, error, results))
        << toUtf8(error);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], (RowSet{{L"Acme, Ltd"}, {L"O'Brien \"Ltd\""}, {L"Łódź – Ωmega 東京"}}));
    EXPECT_EQ(results[1], (RowSet{{L"3"}}));

    EXPECT_FALSE(queryDatabaseFile(widePath(source), {L"DELETE FROM clients"}, error, results));
    EXPECT_EQ(rawRows(source, "SELECT count(*) FROM clients"), std::vector<std::string>{"3"});

    error.clear();
    EXPECT_FALSE(
        queryDatabaseFile(widePath(dir.file("missing.db")), {L"SELECT 1"}, error, results));
    EXPECT_NE(toUtf8(error).find("no database file"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("missing.db")));
}

TEST_F(DatabaseFileTest, StreamedRowsComeWithTheirStatementAndStopWhenAsked) {
    std::vector<std::pair<std::size_t, std::wstring>> seen;
    std::wstring error;
    ASSERT_TRUE(queryDatabaseFile(
        widePath(source),
        {L"SELECT count(*) FROM clients", L"SELECT name FROM clients ORDER BY id"}, error,
        [&](std::size_t statement, const Row& row) {
            seen.emplace_back(statement, row.at(0));
            return true;
        }))
        << toUtf8(error);
    EXPECT_EQ(
        seen,
        (std::vector<std::pair<std::size_t, std::wstring>>{
            {0, L"3"}, {1, L"Acme, Ltd"}, {1, L"O'Brien \"Ltd\""}, {1, L"Łódź – Ωmega 東京"}}));

    int calls = 0;
    error = L"untouched";
    EXPECT_FALSE(queryDatabaseFile(widePath(source), {L"SELECT name FROM clients"}, error,
                                   [&](std::size_t, const Row&) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(error, L"untouched");

    EXPECT_FALSE(queryDatabaseFile(widePath(source), {L"SELECT name FROM nowhere"}, error,
                                   [&](std::size_t, const Row&) { return true; }));
    EXPECT_NE(toUtf8(error).find("no such table"), std::string::npos) << toUtf8(error);
}

TEST(PendingFileTest, AppearsOnlyWhenCommittedWithTheModeAsked) {
    TempDir dir;
    const fs::path target = dir.file("out.csv");
    std::ofstream(target) << "old";
    {
        PendingFile file(target.string(), 0640);
        ASSERT_TRUE(file.ok()) << toUtf8(file.error());
        ASSERT_TRUE(file.write("new"));
        EXPECT_EQ(readAll(target), "old"); // not yet
        ASSERT_TRUE(file.commit()) << toUtf8(file.error());
    }
    EXPECT_EQ(readAll(target), "new");
    EXPECT_EQ(modeOf(target), 0640u);
    {
        PendingFile abandoned(target.string(), 0600);
        ASSERT_TRUE(abandoned.write("half"));
    }
    EXPECT_EQ(readAll(target), "new");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.csv"});

    PendingFile nowhere(dir.file("missing/out.csv").string(), 0600);
    EXPECT_FALSE(nowhere.ok());
    EXPECT_NE(toUtf8(nowhere.error()).find("No such file"), std::string::npos);
    EXPECT_FALSE(nowhere.write("x"));
    EXPECT_FALSE(nowhere.commit());
}

TEST(PendingFileTest, ThroughALinkTheNamedFileIsReplacedAndTheLinkStays) {
    TempDir dir;
    fs::create_directory(dir.file("real"));
    std::ofstream(dir.file("real/old.csv")) << "old";
    fs::create_symlink("real/old.csv", dir.file("existing.csv"));
    fs::create_symlink("real/new.csv", dir.file("dangling.csv"));
    for (const char* link : {"existing.csv", "dangling.csv"}) {
        SCOPED_TRACE(link);
        PendingFile file(dir.file(link).string(), 0600);
        ASSERT_TRUE(file.write(link));
        ASSERT_TRUE(file.commit()) << toUtf8(file.error());
        EXPECT_TRUE(fs::is_symlink(dir.file(link)));
        EXPECT_EQ(readAll(dir.file(link)), link);
    }
    EXPECT_EQ(namesIn(dir.file("real")), (std::vector<std::string>{"new.csv", "old.csv"}));
}

TEST(PendingFileTest, DevicesAndStreamsAreWrittenDirectly) {
    {
        PendingFile sink("/dev/null", 0600);
        ASSERT_TRUE(sink.ok()) << toUtf8(sink.error());
        EXPECT_TRUE(sink.direct());
        EXPECT_TRUE(sink.path().empty());
        EXPECT_TRUE(sink.write("nothing"));
        EXPECT_TRUE(sink.commit());
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    PendingFile full("/dev/full", 0600);
    ASSERT_TRUE(full.ok());
    EXPECT_FALSE(full.write("more than fits"));
    EXPECT_NE(toUtf8(full.error()).find("No space left"), std::string::npos)
        << toUtf8(full.error());

    // A database copy needs a file it can rename into place.
    TempDir dir;
    {
        RawDb db(dir.file("Tallyvane.db"));
        db.exec("CREATE TABLE t(x)");
    }
    std::wstring error;
    EXPECT_FALSE(backupDatabaseFile(widePath(dir.file("Tallyvane.db")), L"/dev/null", error));
    EXPECT_NE(toUtf8(error).find("needs a regular file"), std::string::npos) << toUtf8(error);
}

} // namespace
} // namespace tv::dbtest
