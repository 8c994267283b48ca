// Copies of a database file through SQLite's online backup, read-only queries of a file, and
// files that appear only when complete - against real files in a temporary directory.

#include "TestDatabase.h"

#include "base/Text.h"
#include "data/DatabaseFile.h"
#include "data/PendingFile.h"

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tv::dbtest {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists only the folder's own entries, not those of subfolders. A link is listed under its own
// name and not followed. Sorting makes the result independent of directory order, so it can be
// compared with a literal vector such as {"Tallyvane.db", "copy.db"}.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Rows of `sql` on the file, through a connection of the test's own.
std::vector<std::string> rawRows(const fs::path& file, const std::string& sql) {
    // The connection is separate from the code under test, so what it reads is what is on disk.
    RawDb db(file);
    std::vector<std::string> out;
    char* message = nullptr;
    // sqlite3_exec runs every statement in sql and calls the lambda once per result row; returning
    // 0 lets it go on to the next row.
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
    // The streamed text is built only when the expectation fails, that is, only when message is
    // non-null.
    EXPECT_EQ(message, nullptr) << sql << ": " << message;
    sqlite3_free(message);
    return out;
}

// Masking with 0777 keeps the permission bits and drops the file type and the setuid, setgid and
// sticky bits. stat follows links, so a link reports its target's mode.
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

// The copy must pass SQLite's integrity check, keep every row and the UTF-16le encoding, and be
// readable by its owner only.
TEST_F(DatabaseFileTest, CopyHoldsTheSameRowsPassesTheIntegrityCheckAndIsPrivate) {
    const fs::path copy = dir.file("copy.db");
    std::wstring error;
    ASSERT_TRUE(backupDatabaseFile(source.string(), copy.string(), error)) << toUtf8(error);

    EXPECT_EQ(rawRows(copy, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(rawRows(copy, "SELECT * FROM clients ORDER BY id"),
              rawRows(source, "SELECT * FROM clients ORDER BY id"));
    EXPECT_EQ(rawRows(copy, "PRAGMA encoding"), std::vector<std::string>{"UTF-16le"});
    EXPECT_EQ(modeOf(copy), 0600u);
    // Nothing but the source and the copy: no temporary file or journal stays behind.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Tallyvane.db", "copy.db"}));
}

TEST_F(DatabaseFileTest, CopyTakenWhileAnotherConnectionWritesHoldsOnlyCommittedRows) {
    // BEGIN IMMEDIATE takes the write lock and holds an uncommitted row while the copy is made.
    // The copy must still succeed and hold the 3 committed rows, while the source has 4 once the
    // writer commits.
    RawDb writer(source);
    writer.exec("BEGIN IMMEDIATE");
    writer.exec("INSERT INTO clients(name) VALUES('not yet committed')");

    const fs::path copy = dir.file("copy.db");
    std::wstring error;
    ASSERT_TRUE(backupDatabaseFile(source.string(), copy.string(), error)) << toUtf8(error);
    writer.exec("COMMIT");

    EXPECT_EQ(rawRows(copy, "SELECT count(*) FROM clients"), std::vector<std::string>{"3"});
    EXPECT_EQ(rawRows(source, "SELECT count(*) FROM clients"), std::vector<std::string>{"4"});
}

TEST_F(DatabaseFileTest, ACopyThatCannotBeMadeLeavesNothingAndAnExistingTargetAlone) {
    // notes.txt is non-empty but not a database; old.db stands in the way of a copy that must
    // fail.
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
    // The snapshot is taken after the fixtures are made, so each failing case must leave no
    // temporary file, partial copy or journal behind.
    const auto before = namesIn(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring error;
        EXPECT_FALSE(backupDatabaseFile(c.source.string(), c.target.string(), error));
        EXPECT_NE(toUtf8(error).find(c.message), std::string::npos) << toUtf8(error);
        EXPECT_EQ(namesIn(dir.path()), before);
    }
    // The failed copy onto old.db must not have truncated it, and no failed copy may have put
    // anything into the folder.
    EXPECT_EQ(readAll(dir.file("old.db")), "previous copy");
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
}

TEST_F(DatabaseFileTest, CopyReplacesAnExistingTargetWhole) {
    const fs::path copy = dir.file("copy.db");
    // The older file is not a database, so the copy can only be read back if it replaced the file
    // whole rather than working inside it.
    std::ofstream(copy) << "an older file under the same name";
    std::wstring error;
    ASSERT_TRUE(backupDatabaseFile(source.string(), copy.string(), error)) << toUtf8(error);
    EXPECT_EQ(rawRows(copy, "SELECT count(*) FROM clients"), std::vector<std::string>{"3"});
}

// queryDatabaseFile returns one RowSet per statement, in the order given.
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

    // A statement that writes fails, and the row count read through a separate connection shows
    // nothing was deleted.
    EXPECT_FALSE(queryDatabaseFile(widePath(source), {L"DELETE FROM clients"}, error, results));
    EXPECT_EQ(rawRows(source, "SELECT count(*) FROM clients"), std::vector<std::string>{"3"});

    // Cleared so the check below sees the missing-file message and not text left by the failed
    // DELETE.
    error.clear();
    EXPECT_FALSE(
        queryDatabaseFile(widePath(dir.file("missing.db")), {L"SELECT 1"}, error, results));
    EXPECT_NE(toUtf8(error).find("no database file"), std::string::npos);
    // Asking to read a file that is not there must not create it.
    EXPECT_FALSE(fs::exists(dir.file("missing.db")));
}

// SQLite reads a name beginning with "file:" as a URI, whose query may name another file
// ("file:victim.db?x=/b.db" opens victim.db). No connection may take a name that way: each of
// these names a file of its own, in the working folder.
TEST_F(DatabaseFileTest, NoNameIsEverReadAsAUri) {
    struct InFolder {
        // While the guard lives, the working folder is the temporary folder, so relative names
        // such as "file:victim.db" resolve there. The destructor restores it even when an ASSERT
        // leaves the test early.
        explicit InFolder(const fs::path& folder) : before(fs::current_path()) {
            fs::current_path(folder);
        }
        ~InFolder() { fs::current_path(before); }
        fs::path before;
    } here(dir.path());
    {
        // The inner scope closes the connection before the bytes of victim.db are captured.
        RawDb victim(dir.file("victim.db"));
        victim.exec("CREATE TABLE precious(x); INSERT INTO precious VALUES('keep')");
    }
    const std::vector<std::string> victimRows{"keep"};
    const std::string victimBytes = readAll(dir.file("victim.db"));

    // A backup to a name that reads as a URI of victim.db writes that name, not victim.db.
    fs::create_directory(dir.file("file:victim.db?x="));
    std::wstring error;
    EXPECT_TRUE(backupDatabaseFile(source.string(), "file:victim.db?x=/b.db", error))
        << toUtf8(error);
    // Comparing with == inside EXPECT_TRUE prints only the message on failure, not two database
    // images.
    EXPECT_TRUE(readAll(dir.file("victim.db")) == victimBytes) << "victim.db was written over";
    EXPECT_EQ(rawRows(dir.file("file:victim.db?x=") / "b.db", "SELECT count(*) FROM clients"),
              std::vector<std::string>{"3"});

    // Reading a file named like a URI reads that file.
    fs::copy_file(source, dir.file("file:victim.db"));
    std::vector<RowSet> results;
    EXPECT_TRUE(
        queryDatabaseFile(L"file:victim.db", {L"SELECT count(*) FROM clients"}, error, results))
        << toUtf8(error);
    EXPECT_EQ(results, std::vector<RowSet>{{{L"3"}}});
    // A source spelled like a URI is read as that file, and the relative target lands in the
    // working folder.
    ASSERT_TRUE(backupDatabaseFile("file:victim.db", "copy.db", error)) << toUtf8(error);
    EXPECT_EQ(rawRows(dir.file("copy.db"), "SELECT count(*) FROM clients"),
              std::vector<std::string>{"3"});

    // So does the shared connection, and a new one is made private under its own name.
    for (const wchar_t* name : {L"file:victim.db", L"file:victim.db?mode=memory"}) {
        SCOPED_TRACE(toUtf8(name));
        ASSERT_TRUE(Database::open(name));
        RowSet rows;
        // IF NOT EXISTS lets this run both on the copied file, which already has clients, and on a
        // new empty one.
        EXPECT_TRUE(Database::query(L"CREATE TABLE IF NOT EXISTS clients(x);"
                                    L"SELECT count(*) >= 0 FROM clients",
                                    error, rows))
            << toUtf8(error);
        Database::close();
        EXPECT_TRUE(fs::is_regular_file(dir.file(toUtf8(name))));
    }
    // The file made under the URI-like name must be readable by its owner only.
    EXPECT_EQ(modeOf(dir.file("file:victim.db?mode=memory")), 0600u);
    EXPECT_TRUE(readAll(dir.file("victim.db")) == victimBytes) << "victim.db was changed";
    EXPECT_EQ(rawRows(dir.file("victim.db"), "SELECT x FROM precious"), victimRows);
}

// The callback gets the index of the statement that produced each row.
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
    // The callback returns ++calls < 2: true on the first row and false on the second, so reading
    // stops after two calls. The call returns false but leaves error untouched, so a stop asked
    // for by the callback is not reported as an error.
    EXPECT_FALSE(queryDatabaseFile(widePath(source), {L"SELECT name FROM clients"}, error,
                                   [&](std::size_t, const Row&) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(error, L"untouched");

    // A statement that fails does report SQLite's own message.
    EXPECT_FALSE(queryDatabaseFile(widePath(source), {L"SELECT name FROM nowhere"}, error,
                                   [&](std::size_t, const Row&) { return true; }));
    EXPECT_NE(toUtf8(error).find("no such table"), std::string::npos) << toUtf8(error);
}

TEST(PendingFileTest, AppearsOnlyWhenCommittedWithTheModeAskedNeverWider) {
    TempDir dir;
    const fs::path target = dir.file("out.csv");
    // The old file is 0644 and asked for 0640. Both this case and the next one expect the narrower
    // of the existing and the asked mode.
    std::ofstream(target) << "old";
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    {
        PendingFile file(target.string(), 0640);
        ASSERT_TRUE(file.ok()) << toUtf8(file.error());
        ASSERT_TRUE(file.write("new"));
        // Before commit the written bytes are elsewhere; the target still holds its old contents.
        EXPECT_EQ(readAll(target), "old"); // not yet
        ASSERT_TRUE(file.commit()) << toUtf8(file.error());
    }
    EXPECT_EQ(readAll(target), "new");
    EXPECT_EQ(modeOf(target), 0640u);
    // Replacing a narrower file keeps it as narrow, whatever is asked.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    {
        PendingFile file(target.string(), 0644);
        ASSERT_TRUE(file.write("newer"));
        ASSERT_TRUE(file.commit()) << toUtf8(file.error());
    }
    EXPECT_EQ(modeOf(target), 0600u);
    {
        // Left without commit, the pending bytes are dropped: the target keeps "newer" and no
        // temporary file remains.
        PendingFile abandoned(target.string(), 0600);
        ASSERT_TRUE(abandoned.write("half"));
    }
    EXPECT_EQ(readAll(target), "newer");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.csv"});

    // The parent folder does not exist, so the object fails at construction. Its error carries the
    // system message, and write and commit both fail afterwards.
    PendingFile nowhere(dir.file("missing/out.csv").string(), 0600);
    EXPECT_FALSE(nowhere.ok());
    EXPECT_NE(toUtf8(nowhere.error()).find("No such file"), std::string::npos);
    EXPECT_FALSE(nowhere.write("x"));
    EXPECT_FALSE(nowhere.commit());
}

TEST(PendingFileTest, ThroughAnOwnLinkTheNamedFileIsReplacedButALinkToNothingIsRefused) {
    TempDir dir;
    fs::create_directory(dir.file("real"));
    std::ofstream(dir.file("real/old.csv")) << "old";
    // The relative targets resolve against the link's own folder: existing.csv points at a real
    // file, dangling.csv at one that does not exist.
    fs::create_symlink("real/old.csv", dir.file("existing.csv"));
    fs::create_symlink("real/new.csv", dir.file("dangling.csv"));
    {
        PendingFile file(dir.file("existing.csv").string(), 0600);
        ASSERT_TRUE(file.write("through the link"));
        ASSERT_TRUE(file.commit()) << toUtf8(file.error());
    }
    // The link stays a link and its target receives the new contents.
    EXPECT_TRUE(fs::is_symlink(dir.file("existing.csv")));
    EXPECT_EQ(readAll(dir.file("real/old.csv")), "through the link");

    PendingFile dangling(dir.file("dangling.csv").string(), 0600);
    EXPECT_FALSE(dangling.ok());
    EXPECT_NE(toUtf8(dangling.error()).find("link to a file that does not exist"),
              std::string::npos)
        << toUtf8(dangling.error());
    // No new.csv is created through the dangling link, and nothing else appears beside the links.
    EXPECT_EQ(namesIn(dir.file("real")), std::vector<std::string>{"old.csv"});
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"dangling.csv", "existing.csv", "real"}));
}

// Writing to a pipe, a device or a socket reaches a reader or a device, not a file: only "-"
// (the standard output) is written directly.
TEST(PendingFileTest, PipesDevicesAndSocketsAreRefusedAndOnlyDashIsAStream) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // The links check that a device or pipe reached through a link is refused like the device or
    // pipe itself.
    fs::create_symlink("/dev/null", dir.file("to-null"));
    fs::create_symlink("fifo", dir.file("to-fifo"));
    struct Case {
        std::string target;
        const char* message;
    };
    const Case cases[] = {
        {"/dev/null", "it is a device"},
        {"/dev/full", "it is a device"},
        {dir.file("to-null").string(), "it is a device"},
        {dir.file("fifo").string(), "it is a pipe (FIFO)"},
        {dir.file("to-fifo").string(), "it is a pipe (FIFO)"},
        {dir.path().string(), "Is a directory"},
        {dir.file(".").string(), "Is a directory"},
        {dir.path().string() + "/", "no file name given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        PendingFile file(c.target, 0600);
        EXPECT_FALSE(file.ok());
        EXPECT_NE(toUtf8(file.error()).find(c.message), std::string::npos) << toUtf8(file.error());
    }

    // "-" is the standard output, here a file of the test's own.
    const fs::path captured = dir.file("stdout.txt");
    // Output buffered before the redirect is flushed first, so it still reaches the real standard
    // output.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int into = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(into, 0);
    ::dup2(into, STDOUT_FILENO);
    ::close(into);
    // Results are kept in locals and checked only after stdout is restored; otherwise gtest's
    // failure output would go into the captured file.
    bool written = false, direct = false;
    {
        PendingFile out("-", 0600);
        direct = out.direct();
        // A stream target reports direct() and an empty path, and write and commit go straight to
        // the descriptor.
        written = out.ok() && out.path().empty() && out.write("to the stream") && out.commit();
    }
    // Not while it is the database: a shell's ">>" would have it append to the file.
    const fs::path database = dir.file("Tallyvane.db");
    std::ofstream(database) << "database bytes";
    // O_APPEND opens the file the way a shell's ">>" would, and this descriptor becomes the
    // standard output.
    const int db = ::open(database.c_str(), O_WRONLY | O_APPEND);
    ::dup2(db, STDOUT_FILENO);
    ::close(db);
    std::wstring refused;
    {
        // Given the database's files, PendingFile detects that standard output is one of them and
        // refuses before writing a byte.
        PendingFile out("-", 0600, databaseFiles(database.string()));
        if (!out.ok())
            refused = out.error();
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    EXPECT_TRUE(direct);
    EXPECT_TRUE(written);
    EXPECT_EQ(readAll(captured), "to the stream");
    EXPECT_NE(toUtf8(refused).find("the database file Tallyvane.db"), std::string::npos)
        << toUtf8(refused);
    EXPECT_EQ(readAll(database), "database bytes");

    // A database copy needs a file it can rename into place.
    {
        RawDb copy(dir.file("real.db"));
        copy.exec("CREATE TABLE t(x)");
    }
    std::wstring error;
    // "-" has no path to rename a finished copy into, so the backup refuses it.
    EXPECT_FALSE(backupDatabaseFile(dir.file("real.db").string(), "-", error));
    EXPECT_NE(toUtf8(error).find("needs a regular file"), std::string::npos) << toUtf8(error);
}

// Every spelling of the database and of the files SQLite keeps beside it, present or not yet:
// refused before anything is written, the file's bytes unchanged.
TEST_F(DatabaseFileTest, NoSpellingOfTheDatabaseOrItsCompanionsIsEverWrittenOver) {
    fs::create_directory(dir.file("sub"));
    // sub/linked points back at the temporary folder, so sub/linked/Tallyvane.db is the database
    // under another path.
    fs::create_directory_symlink(dir.path(), dir.file("sub/linked"));
    fs::create_symlink("Tallyvane.db", dir.file("link.db"));
    fs::create_symlink(source, dir.file("sub/absolute-link.db"));
    // The hard link shares the database's file but has a different name, so it can only be
    // recognised by the file's identity, not by its path.
    fs::create_hard_link(source, dir.file("hard.db"));
    // A connection in WAL mode keeps Tallyvane.db-wal and -shm beside the file.
    RawDb open(source);
    open.exec("PRAGMA journal_mode=WAL");
    open.exec("INSERT INTO clients(name) VALUES('in the log')");
    fs::create_symlink("Tallyvane.db-wal", dir.file("to-wal"));
    // Both the main file and the log are captured, so any write to either shows up below.
    const std::string before = readAll(source), log = readAll(dir.file("Tallyvane.db-wal"));
    const std::string d = dir.path().string();
    const std::string spellings[] = {
        d + "/Tallyvane.db",
        d + "/./Tallyvane.db",
        d + "//Tallyvane.db",
        d + "/sub/../Tallyvane.db",
        d + "/sub/linked/Tallyvane.db",
        d + "/link.db",
        d + "/sub/absolute-link.db",
        d + "/hard.db",
        d + "/Tallyvane.db-journal", // not there yet
        d + "/Tallyvane.db-wal",
        d + "/sub/linked/Tallyvane.db-shm",
        d + "/to-wal",
    };
    for (const std::string& target : spellings) {
        SCOPED_TRACE(target);
        {
            // Every spelling is checked twice: by a PendingFile told the database's files, and by
            // a backup that has only its source to go on.
            PendingFile file(target, 0600, databaseFiles(source.string()));
            EXPECT_FALSE(file.ok());
            EXPECT_NE(toUtf8(file.error()).find("Tallyvane.db"), std::string::npos)
                << toUtf8(file.error());
        }
        std::wstring error;
        EXPECT_FALSE(backupDatabaseFile(source.string(), target, error));
        EXPECT_NE(toUtf8(error).find("cannot write " + target + ": it is "), std::string::npos)
            << toUtf8(error);
    }
    EXPECT_EQ(readAll(source), before);
    EXPECT_EQ(readAll(dir.file("Tallyvane.db-wal")), log);
    // The journal name was only a name; being refused must not create it.
    EXPECT_FALSE(fs::exists(dir.file("Tallyvane.db-journal")));
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"Tallyvane.db", "Tallyvane.db-shm", "Tallyvane.db-wal",
                                        "hard.db", "link.db", "sub", "to-wal"}));
    // The count of 4 includes the row still in the log, showing the log was left intact.
    EXPECT_EQ(rawRows(source, "SELECT count(*) FROM clients"), std::vector<std::string>{"4"});
    // A name beside it is an ordinary file.
    std::wstring error;
    // A name that merely starts with the database's name is not one of its files, so the copy is
    // allowed.
    EXPECT_TRUE(backupDatabaseFile(source.string(), d + "/Tallyvane.db-copy", error))
        << toUtf8(error);
}

// Root could replace a file another user left in a shared folder, which would hand them what is
// written (its owner stays theirs in nobody's favour): refused like their links.
TEST(PendingFileTest, RootNeverReplacesAnotherUsersFileInAStickyFolder) {
    // Only root can chown the file to another user, so the test is skipped for anyone else.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can replace another user's file there";
    TempDir dir;
    const fs::path shared = dir.file("shared");
    fs::create_directory(shared);
    // 01777 makes the folder writable by all with the sticky bit set.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::ofstream(shared / "report.csv") << "theirs";
    // The file is given to another uid and gid, so it is no longer root's.
    ASSERT_EQ(::chown((shared / "report.csv").c_str(), 65534, 65534), 0);
    PendingFile file((shared / "report.csv").string(), 0600);
    EXPECT_FALSE(file.ok());
    EXPECT_NE(toUtf8(file.error()).find("it belongs to another user"), std::string::npos)
        << toUtf8(file.error());
    EXPECT_EQ(readAll(shared / "report.csv"), "theirs");
    // A name of root's own there is written as anywhere else.
    PendingFile own((shared / "own.csv").string(), 0600);
    ASSERT_TRUE(own.write("own"));
    EXPECT_TRUE(own.commit()) << toUtf8(own.error());
}

TEST(PendingFileTest, NamesAreBytesAndALongNameFitsOrSaysItIsTooLong) {
    TempDir dir;
    // The file name holds bytes that are not valid UTF-8; they must reach the file system
    // unchanged.
    const std::string notUtf8 = dir.path().string() + "/caf\xE9-\xFF.csv";
    {
        PendingFile file(notUtf8, 0600);
        ASSERT_TRUE(file.write("bytes"));
        ASSERT_TRUE(file.commit()) << toUtf8(file.error());
    }
    EXPECT_EQ(readAll(notUtf8), "bytes");

    // The longest name the file system takes: the temporary name must not be what fails.
    const long longest = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 8);
    // longest - 4 letters plus the 4 bytes of ".csv" gives exactly longest: with a limit of 255,
    // that is 251 n's plus ".csv".
    const std::string fits = dir.path().string() + "/" + std::string(longest - 4, 'n') + ".csv";
    {
        PendingFile file(fits, 0600);
        ASSERT_TRUE(file.ok()) << toUtf8(file.error());
        ASSERT_TRUE(file.write("long"));
        ASSERT_TRUE(file.commit()) << toUtf8(file.error());
    }
    EXPECT_EQ(readAll(fits), "long");

    // This name is 4 bytes over the limit, so the error must say the name is too long.
    const std::string tooLong = dir.path().string() + "/" + std::string(longest, 'n') + ".csv";
    PendingFile file(tooLong, 0600);
    EXPECT_FALSE(file.ok());
    EXPECT_NE(toUtf8(file.error()).find("the name is too long for its file system"),
              std::string::npos)
        << toUtf8(file.error());
    // Only the two committed files remain; the refused name left nothing behind.
    EXPECT_EQ(namesIn(dir.path()).size(), 2u);
}

} // namespace
} // namespace tv::dbtest
