/*
 * These tests cover the process-wide Database connection, driving its static open, close, execute,
 * query, queryPage, executeAtomically and lastInsertId, and the Transaction object, against real
 * files in a temporary folder. Because the connection is shared state, ClosedDatabase closes it
 * before each test, and tests that open a file close it again. RawDb writes files outside the code
 * under test, so files in UTF-8 or made by other tools can be read back. PagedQuery fills a 75-row
 * table and uses StatementLog to check exactly which statements queryPage hands to SQLite, in
 * order. The other tests check text round-trips, SQLite's error messages, atomic actions and
 * parameter binding.
 */
#include "StuckPipe.h"
#include "TestDatabase.h"

#include "base/Text.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace tv::dbtest {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// ---------------------------------------------------------------------------------------------
// Open, close and the state before a successful open

class ClosedDatabase : public ::testing::Test {
protected:
    // Any connection left by an earlier test is closed, so each test starts without one.
    void SetUp() override { Database::close(); }
    TempDir dir;
};

// Every operation refuses without a connection and leaves its outputs exactly as they were.
void expectEverythingRefused() {
    // Sentinel values: a refused call must leave each output exactly as it was.
    std::wstring error = L"untouched";
    RowSet rows{{L"keep"}};
    std::int64_t total = 42;
    EXPECT_FALSE(Database::execute(L"CREATE TABLE t(x)", error));
    EXPECT_FALSE(Database::query(L"SELECT 1", error, rows));
    EXPECT_FALSE(
        Database::queryPage({L"t", {L"x"}, L"", {}, L"x", false}, 30, 0, error, rows, total));
    EXPECT_EQ(error, L"untouched");
    EXPECT_EQ(rows, RowSet{{L"keep"}});
    EXPECT_EQ(total, 42);
    EXPECT_EQ(Database::lastInsertId(), 0);
    EXPECT_FALSE(Database::isOpen());
}

TEST_F(ClosedDatabase, OperationsBeforeOpenTouchNothing) {
    expectEverythingRefused();
}

TEST_F(ClosedDatabase, FailedOpenLeavesNoConnectionAndCreatesNothing) {
    // The missing folder makes the open fail, and nothing may be created in its place.
    const auto missingDir = dir.file("no-such-dir") / "Tallyvane.db";
    EXPECT_FALSE(Database::open(widePath(missingDir)));
    expectEverythingRefused();
    EXPECT_FALSE(std::filesystem::exists(missingDir));
}

TEST_F(ClosedDatabase, CloseTwiceAndReopenAnotherFile) {
    ASSERT_TRUE(Database::open(widePath(dir.file("a.db"))));
    std::wstring error;
    ASSERT_TRUE(Database::execute(L"CREATE TABLE t(x); INSERT INTO t VALUES('in a')", error));
    // A second close is harmless.
    Database::close();
    Database::close();
    expectEverythingRefused();

    ASSERT_TRUE(Database::open(widePath(dir.file("b.db"))));
    RowSet rows;
    // b.db is a new file, so a's table is not there.
    EXPECT_FALSE(Database::query(L"SELECT x FROM t", error, rows));
    EXPECT_EQ(error, L"no such table: t");
    // Opening again while open switches files.
    ASSERT_TRUE(Database::open(widePath(dir.file("a.db"))));
    ASSERT_TRUE(Database::query(L"SELECT x FROM t", error, rows));
    EXPECT_EQ(rows, RowSet{{L"in a"}});
    Database::close();
}

TEST_F(ClosedDatabase, NewFileIsPrivateAndExistingModeIsKept) {
    const auto fresh = dir.file("Tallyvane.db");
    // With umask 0 nothing narrows the new file, so 0600 can only come from the open itself. The
    // old mask is restored right after the open so later files are unaffected.
    const mode_t oldMask = umask(0); // the most permissive umask must not widen the file
    const bool opened = Database::open(widePath(fresh));
    umask(oldMask);
    ASSERT_TRUE(opened);
    createSchema();
    Database::close();
    struct stat st {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    // 07777 also covers setuid, setgid and sticky bits, so none may be set.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const auto shared = dir.file("shared.db");
    {
        RawDb raw(shared);
        raw.exec("CREATE TABLE t(x)");
    }
    // An existing 0644 file keeps its mode after open and close.
    ASSERT_EQ(chmod(shared.c_str(), 0644), 0);
    ASSERT_TRUE(Database::open(widePath(shared)));
    Database::close();
    ASSERT_EQ(stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(ClosedDatabase, NewFileStoresTextAsUtf16AndOlderUtf8FileStaysUtf8) {
    ASSERT_TRUE(Database::open(widePath(dir.file("new.db"))));
    createSchema();
    std::wstring error;
    RowSet rows;
    // A file created by Database::open stores text as UTF-16le.
    ASSERT_TRUE(Database::query(L"PRAGMA encoding", error, rows));
    EXPECT_EQ(rows, RowSet{{L"UTF-16le"}});

    const auto older = dir.file("older.db");
    {
        RawDb raw(older);
        raw.exec("CREATE TABLE t(x)");
    }
    ASSERT_TRUE(Database::open(widePath(older)));
    ASSERT_TRUE(Database::query(L"PRAGMA encoding", error, rows));
    // A file created through RawDb is UTF-8 and keeps that encoding when opened.
    EXPECT_EQ(rows, RowSet{{L"UTF-8"}});
    Database::close();
}

// SQLite is only ever handed a regular file that is there: a link to nothing (a folder that is
// not mounted) never makes a file where it points, which SQLite would create readable by all,
// and a pipe is refused before anything opens it (opening or reading one waits for a writer).
TEST_F(ClosedDatabase, OnlyARegularFileOrNoneIsOpenedAndNothingIsMadeThroughALink) {
    const auto name = dir.file("Tallyvane.db");
    {
        RawDb other(dir.file("real.db"));
        other.exec("CREATE TABLE t(x)");
    }
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool opens;
        const char* mustNotAppear; // in dir
    };
    // Each case prepares something at the name. opens says whether the open must succeed, and
    // mustNotAppear names a path in the folder that must not be created through a link.
    const Case cases[] = {
        {"a link to nothing", [&] { fs::create_symlink(dir.file("elsewhere.db"), name); }, false,
         "elsewhere.db"},
        {"a relative link to nothing", [&] { fs::create_symlink("elsewhere.db", name); }, false,
         "elsewhere.db"},
        {"a link into a folder that is not there",
         [&] { fs::create_symlink(dir.file("unmounted") / "Tallyvane.db", name); }, false,
         "unmounted"},
        {"a folder", [&] { fs::create_directory(name); }, false, ""},
        {"a link to the user's own database", [&] { fs::create_symlink("real.db", name); }, true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all on a link removes the link, not its target, so each case starts from an empty
        // name.
        fs::remove_all(name);
        c.prepare();
        EXPECT_EQ(Database::open(widePath(name)), c.opens);
        EXPECT_EQ(Database::isOpen(), c.opens);
        if (*c.mustNotAppear) {
            // symlink_status does not follow links, so even a dangling link made at that name
            // counts as present.
            EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file(c.mustNotAppear))));
        }
        Database::close();
    }

    fs::remove_all(name);
    // A pipe sits at the name; the open must fail without waiting on it, which stuck() reports.
    const StuckPipe pipe(name);
    EXPECT_FALSE(Database::open(widePath(name)));
    EXPECT_FALSE(Database::isOpen());
    EXPECT_FALSE(pipe.stuck()) << "opening the pipe waited for a writer";
    Database::close();
}

// A path with characters beyond Latin-1 names the file it says.
TEST_F(ClosedDatabase, PathWithAnyCharacters) {
    // The name mixes Latin-2 letters, CJK characters and an emoji outside the Basic Multilingual
    // Plane.
    const std::wstring path = widePath(dir.path()) + L"/Łukasz 東京 😀.db";
    ASSERT_TRUE(Database::open(path));
    createSchema();
    Database::close();
    // The file must exist under the UTF-8 form of the same characters.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / toUtf8(L"Łukasz 東京 😀.db")));
}

// ---------------------------------------------------------------------------------------------
// Text in every script

const std::wstring roundTripValues[] = {
    L"O'Brien",
    L"Łukasz",
    L"Zoë",
    L"東京",
    L"😀 🎉",
    L"plain ASCII",
    L"",
    L"tab\there",
    L"line\nbreak",
    L"''",
    L"naïve café – “quotes” ½ € ß",
};

TEST_F(DatabaseTest, TextInAnyScriptRoundTripsThroughEveryOperation) {
    exec(L"CREATE TABLE clients(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)");
    for (const auto& value : roundTripValues)
        exec(L"INSERT INTO clients(name) VALUES(" + sqlText(value) + L")");

    for (const auto& value : roundTripValues) {
        SCOPED_TRACE(toUtf8(value));
        // The value works inside a statement, is stored as text of its own length in
        // characters, and reads back unchanged.
        const RowSet found = rows(L"SELECT name, length(name), typeof(name) FROM clients WHERE "
                                  L"name=" +
                                  sqlText(value));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0][0], value);
        // SQLite's length() counts characters, so it must equal the wide string's length; L"Zoë"
        // gives 3, not its 4 UTF-8 bytes.
        EXPECT_EQ(found[0][1], std::to_wstring(value.size()));
        EXPECT_EQ(found[0][2], L"text");
    }

    RowSet page;
    std::wstring error;
    std::int64_t total = 0;
    // A page of 100 with offset 0 takes all 11 rows, in id order and so in the array's order.
    ASSERT_TRUE(Database::queryPage({L"clients", {L"name"}, L"", {}, L"id", false}, 100, 0, error,
                                    page, total));
    ASSERT_EQ(page.size(), std::size(roundTripValues));
    for (size_t i = 0; i < page.size(); ++i)
        EXPECT_EQ(page[i], Row{roundTripValues[i]});
    EXPECT_EQ(total, static_cast<std::int64_t>(std::size(roundTripValues)));

    // A condition with such text in the paged query keeps its count right.
    ASSERT_TRUE(Database::queryPage({L"clients", {L"name"}, L"name=?", {L"東京"}, L"name", true},
                                    10, 0, error, page, total));
    EXPECT_EQ(page, RowSet{{L"東京"}});
    EXPECT_EQ(total, 1);
}

// An UPDATE whose text carries wide characters must match its row, so the change must show when
// the row is read back.
TEST_F(DatabaseTest, UpdateWithWideCharactersChangesTheRowInsteadOfDoingNothing) {
    exec(L"CREATE TABLE clients(id INTEGER PRIMARY KEY, name TEXT)");
    exec(L"INSERT INTO clients(name) VALUES('old')");
    exec(L"UPDATE clients SET name=" + sqlText(L"Łukasz") + L" WHERE id=1");
    EXPECT_EQ(rows(L"SELECT name FROM clients"), RowSet{{L"Łukasz"}});
}

// Files made by other tools or older builds in UTF-8 may hold text stored one byte per
// character; it reads back as those characters instead of failing or turning into U+FFFD.
TEST(DatabaseOlderFiles, Latin1BytesReadBackAsLatin1) {
    TempDir dir;
    const auto path = dir.file("older.db");
    {
        RawDb raw(path);
        raw.exec("CREATE TABLE clients(id INTEGER PRIMARY KEY, name TEXT)");
        // The rows hold raw byte sequences written through a UTF-8 connection; the expectation
        // below lists the text each must read back as.
        raw.exec("INSERT INTO clients(name) VALUES('Zo\xEB'), ('\xC9\x63ole'), ('caf\xC3\xA9'), "
                 "('plain')");
    }
    ASSERT_TRUE(Database::open(widePath(path)));
    std::wstring error;
    RowSet rows;
    ASSERT_TRUE(Database::query(L"SELECT name FROM clients ORDER BY id", error, rows));
    EXPECT_THAT(rows, ElementsAre(Row{L"Zoë"}, Row{L"École"}, Row{L"café"}, Row{L"plain"}));
    Database::close();
}

// ---------------------------------------------------------------------------------------------
// Values as SQLite renders them

TEST_F(DatabaseTest, ValuesReadBackAsSqliteText) {
    // Column affinity shapes the text: REAL turns '8' into 8.0, INTEGER keeps 'abc' as text, and
    // NULL reads back as the empty string, the same as ''.
    exec(L"CREATE TABLE v(r REAL, i INTEGER, t TEXT, n TEXT)");
    exec(L"INSERT INTO v VALUES('8', '42', '', NULL)");
    exec(L"INSERT INTO v VALUES('7.25', 'abc', '0', '')");
    EXPECT_THAT(rows(L"SELECT r, i, t, n FROM v ORDER BY rowid"),
                ElementsAre(Row{L"8.0", L"42", L"", L""}, Row{L"7.25", L"abc", L"0", L""}));
}

TEST_F(DatabaseTest, QueryWithoutMatchesIsEmptyAndQueryEmptiesItsOutputFirst) {
    exec(L"CREATE TABLE t(x)");
    RowSet result{{L"stale"}};
    std::wstring error = L"untouched";
    // query empties its output first and leaves error untouched on success.
    ASSERT_TRUE(Database::query(L"SELECT x FROM t", error, result));
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(error, L"untouched");
}

TEST_F(DatabaseTest, EveryStatementOfATextRunsAndQueryCollectsAllTheirRows) {
    RowSet result;
    std::wstring error;
    // Rows of both statements are appended in order, even though their column counts differ.
    ASSERT_TRUE(Database::query(L"SELECT 1; SELECT 'a', 'b'", error, result));
    EXPECT_THAT(result, ElementsAre(Row{L"1"}, Row{L"a", L"b"}));
}

struct ErrorCase {
    const wchar_t* statement;
    const wchar_t* message;
};

TEST_F(DatabaseTest, ErrorsCarrySqlitesMessage) {
    exec(L"CREATE TABLE t(x UNIQUE)");
    exec(L"INSERT INTO t VALUES(1)");
    // Each message must come back the same through execute and through query, including a table
    // name beyond ASCII.
    const ErrorCase cases[] = {
        {L"SELECT * FROM nope", L"no such table: nope"},
        {L"INSERT INTO t VALUES(1)", L"UNIQUE constraint failed: t.x"},
        {L"SELEKT 1", L"near \"SELEKT\": syntax error"},
        {L"INSERT INTO t VALUES('O'Brien')", L"near \"Brien\": syntax error"},
        {L"SELECT * FROM \"Łódź\"", L"no such table: Łódź"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.statement));
        std::wstring error;
        EXPECT_FALSE(Database::execute(c.statement, error));
        EXPECT_EQ(error, c.message);
        RowSet result{{L"stale"}};
        error.clear();
        EXPECT_FALSE(Database::query(c.statement, error, result));
        EXPECT_EQ(error, c.message);
    }
}

TEST_F(DatabaseTest, LastInsertIdFollowsSuccessfulInserts) {
    exec(L"CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, x UNIQUE)");
    exec(L"INSERT INTO t(x) VALUES('a')");
    EXPECT_EQ(Database::lastInsertId(), 1);
    exec(L"INSERT INTO t(x) VALUES('b')");
    EXPECT_EQ(Database::lastInsertId(), 2);
    std::wstring error;
    // A failed insert does not change the last insert id.
    EXPECT_FALSE(Database::execute(L"INSERT INTO t(x) VALUES('a')", error));
    EXPECT_EQ(Database::lastInsertId(), 2);
    exec(L"DELETE FROM t WHERE id=2");
    exec(L"INSERT INTO t(x) VALUES('c')");
    // AUTOINCREMENT keeps the highest id given out, so after deleting id 2 the next row gets 3.
    EXPECT_EQ(Database::lastInsertId(), 3); // ids are never reused
}

// Actions of several statements: all of them or none.
TEST_F(DatabaseTest, AtomicStatementsTakeEffectTogetherOrNotAtAll) {
    exec(L"CREATE TABLE t(x UNIQUE)");
    exec(L"INSERT INTO t VALUES('kept')");
    std::wstring error;
    EXPECT_TRUE(Database::executeAtomically(
        {L"INSERT INTO t VALUES('a')", L"INSERT INTO t VALUES('b')"}, error));
    EXPECT_EQ(rows(L"SELECT x FROM t ORDER BY rowid").size(), 3u);

    // The second statement fails: the first is undone and SQLite's message comes back.
    EXPECT_FALSE(Database::executeAtomically(
        {L"INSERT INTO t VALUES('c')", L"INSERT INTO t VALUES('kept')", L"DELETE FROM t"}, error));
    EXPECT_EQ(error, L"UNIQUE constraint failed: t.x");
    EXPECT_EQ(rows(L"SELECT x FROM t ORDER BY rowid"), (RowSet{{L"kept"}, {L"a"}, {L"b"}}));

    // A trigger that raises in the middle of an action undoes the action's earlier writes.
    exec(L"CREATE TABLE log(y)");
    // RAISE(ABORT, 'refused') fails every insert into log, and its text becomes the error.
    exec(L"CREATE TRIGGER refuse BEFORE INSERT ON log BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(Database::executeAtomically(
        {L"DELETE FROM t WHERE x='a'", L"INSERT INTO log VALUES(1)"}, error));
    EXPECT_EQ(error, L"refused");
    // The earlier DELETE of 'a' was undone, so all 3 rows remain.
    EXPECT_EQ(rows(L"SELECT x FROM t ORDER BY rowid").size(), 3u);

    // The connection is usable afterwards: no transaction was left open.
    EXPECT_NE(sqlite3_get_autocommit(Database::nativeHandle()), 0);
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
    exec(L"CREATE TABLE t(x)");
    std::wstring error;
    {
        // The Transaction is destroyed without commit, and the insert is rolled back.
        Transaction transaction;
        ASSERT_TRUE(transaction.begin(error));
        exec(L"INSERT INTO t VALUES('dropped')");
    } // left without commit, as an action does when a later step fails
    EXPECT_TRUE(rows(L"SELECT x FROM t").empty());
    {
        Transaction transaction;
        ASSERT_TRUE(transaction.begin(error));
        exec(L"INSERT INTO t VALUES('kept')");
        EXPECT_TRUE(transaction.commit(error));
    }
    EXPECT_EQ(rows(L"SELECT x FROM t"), (RowSet{{L"kept"}}));
    EXPECT_NE(sqlite3_get_autocommit(Database::nativeHandle()), 0);

    // A second transaction cannot begin inside the first; the first is unharmed.
    Transaction outer, inner;
    ASSERT_TRUE(outer.begin(error));
    // SQLite refuses a nested BEGIN with its own message.
    EXPECT_FALSE(inner.begin(error));
    EXPECT_EQ(error, L"cannot start a transaction within a transaction");
    exec(L"INSERT INTO t VALUES('outer')");
    EXPECT_TRUE(outer.commit(error));
    EXPECT_EQ(rows(L"SELECT x FROM t ORDER BY rowid").size(), 2u);
}

// A value that tries to end its literal and add statements is stored as typed.
TEST_F(DatabaseTest, InjectionValueIsStoredAsTextAndDeletesNothing) {
    createSchema();
    exec(L"INSERT INTO clients(name) VALUES('Acme'), ('Globex')");
    const std::wstring hostile[] = {
        L"x'); DELETE FROM clients; --",
        L"x' OR '1'='1",
        L"'; DROP TABLE clients; SELECT '",
    };
    for (const auto& value : hostile) {
        // sqlEscape is spliced between quotes written into the statement; every hostile value must
        // be stored exactly as given.
        exec(L"INSERT INTO clients (name, addressline1, addressline2, telephone, contactname, "
             L"contacttelephone, realclientname)  VALUES('" +
             sqlEscape(value) + L"','','','','','','')");
    }
    const RowSet names = rows(L"SELECT name FROM clients ORDER BY id");
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0][0], L"Acme");
    EXPECT_EQ(names[1][0], L"Globex");
    for (size_t i = 0; i < std::size(hostile); ++i)
        EXPECT_EQ(names[i + 2][0], hostile[i]);
    // In a condition, such a value matches only itself.
    EXPECT_TRUE(
        rows(L"SELECT id FROM clients WHERE name=" + sqlText(L"x' OR '1'='1") + L" AND id=1")
            .empty());
}

// ---------------------------------------------------------------------------------------------
// Paged queries

class PagedQuery : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        exec(L"CREATE TABLE clients(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)");
        // The names are zero-padded, "client 001" to "client 075", so their text order matches
        // their id order. The 16-character buffer holds the 10 characters and the terminator.
        for (int i = 1; i <= 75; ++i) {
            wchar_t name[16];
            swprintf(name, std::size(name), L"client %03d", i);
            exec(L"INSERT INTO clients(name) VALUES(" + sqlText(name) + L")");
        }
    }
};

// The statements that read the list, without the read transaction around them and the check
// for rows without a sort key that comes with every count.
std::vector<std::string> listStatements(const StatementLog& log) {
    std::vector<std::string> kept;
    for (const std::string& sql : log.statements()) {
        // These entries come with every paged read, so dropping them lets each case list only its
        // count and page statements.
        const bool bookkeeping =
            sql == "BEGIN" || sql == "COMMIT" || sql == "PRAGMA data_version" ||
            (sql.starts_with("SELECT 1 FROM ") && sql.ends_with(" IS NULL LIMIT 1"));
        if (!bookkeeping)
            kept.push_back(sql);
    }
    return kept;
}

TEST_F(PagedQuery, RunsExactlyTheCountAndThePageStatement) {
    StatementLog log(Database::nativeHandle());
    RowSet page;
    std::wstring error;
    std::int64_t total = 0;
    // Rows 41-60 of 75 are nearer the end: the page is read backwards from the last row.
    ASSERT_TRUE(Database::queryPage({L"clients", {L"id", L"name"}, L"", {}, L"name", false}, 20, 40,
                                    error, page, total));
    EXPECT_THAT(log.statements(),
                ElementsAre("BEGIN", "PRAGMA data_version", "SELECT COUNT(*) FROM clients",
                            "SELECT 1 FROM clients WHERE name IS NULL LIMIT 1",
                            "SELECT id,name,name,rowid FROM clients ORDER BY name DESC,rowid DESC "
                            "LIMIT :limit OFFSET :skip",
                            "COMMIT"));
    EXPECT_EQ(total, 75);
    ASSERT_EQ(page.size(), 20u);
    EXPECT_EQ(page.front(), (Row{L"41", L"client 041"}));
    EXPECT_EQ(page.back(), (Row{L"60", L"client 060"}));
}

struct PageCase {
    const char* what;
    PageQuery query;
    std::int32_t pageSize;
    std::int64_t offset;
    // Statements SQLite is asked to run, in order.
    std::vector<std::string> expectedStatements;
    std::int64_t expectedTotal;
    size_t expectedRows;
    const wchar_t* expectedFirst; // name of the first row, when rows are expected
};

TEST_F(PagedQuery, CountAndPageStatementRules) {
    // A keyed page uses :limit and :skip. A column expression, a failed count or an id sort
    // splices the numbers in, as "LIMIT 5 OFFSET 70".
    const PageCase cases[] = {
        {"a condition's value is bound in the count and the page",
         {L"clients", {L"id", L"name"}, L"name LIKE ?", {L"client 0%"}, L"name", false},
         10,
         0,
         {"SELECT COUNT(*) FROM clients WHERE name LIKE ?",
          "SELECT id,name,name,rowid FROM clients WHERE name LIKE ? ORDER BY name "
          "ASC,rowid ASC LIMIT :limit OFFSET :skip"},
         75,
         10,
         L"client 001"},
        {"a column expression is not walked by key: the page runs as written",
         {L"clients", {L"id", L"upper(name)"}, L"", {}, L"name", false},
         5,
         70,
         {"SELECT COUNT(*) FROM clients",
          "SELECT id,upper(name) FROM clients ORDER BY name ASC LIMIT 5 OFFSET 70"},
         75,
         5,
         L"CLIENT 071"},
        {"descending order",
         {L"clients", {L"id", L"name"}, L"id<=30", {}, L"name", true},
         3,
         0,
         {"SELECT COUNT(*) FROM clients WHERE id<=30",
          "SELECT id,name,name,rowid FROM clients WHERE id<=30 ORDER BY name DESC,rowid DESC "
          "LIMIT :limit OFFSET :skip"},
         30,
         3,
         L"client 030"},
        // The count statement "SELECT COUNT(*) FROM clients WHERE n>?" does not compile, so
        // SQLite never starts it.
        {"a failing count statement is swallowed",
         {L"clients", {L"name AS n"}, L"n>?", {L"client 073"}, L"n", false},
         30,
         0,
         {"SELECT name AS n FROM clients WHERE n>? ORDER BY n ASC LIMIT 30 OFFSET 0"},
         Database::uncountedTotal,
         2,
         L"client 074"},
        {"a negative page size is written as such and means no limit",
         {L"clients", {L"id", L"name"}, L"", {}, L"id", false},
         -1,
         70,
         {"SELECT COUNT(*) FROM clients",
          "SELECT id,name FROM clients ORDER BY id ASC LIMIT -1 OFFSET 70"},
         75,
         5,
         L"client 071"},
        {"an offset past the end gives no rows but the total, without reading any",
         {L"clients", {L"id", L"name"}, L"", {}, L"name", false},
         30,
         75,
         {"SELECT COUNT(*) FROM clients"},
         75,
         0,
         nullptr},
        {"a multi-byte value is bound, not spliced",
         {L"clients", {L"id", L"name"}, L"name<>?", {L"Łódź – 東京"}, L"name", false},
         1,
         0,
         {"SELECT COUNT(*) FROM clients WHERE name<>?",
          "SELECT id,name,name,rowid FROM clients WHERE name<>? ORDER BY name ASC,rowid ASC "
          "LIMIT :limit OFFSET :skip"},
         75,
         1,
         L"client 001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StatementLog log(Database::nativeHandle());
        RowSet page{{L"stale"}};
        std::wstring error = L"untouched";
        // A sentinel no case expects, so each case shows the total is always written.
        std::int64_t total = -5;
        ASSERT_TRUE(Database::queryPage(c.query, c.pageSize, c.offset, error, page, total));
        EXPECT_EQ(listStatements(log), c.expectedStatements);
        EXPECT_EQ(total, c.expectedTotal);
        EXPECT_EQ(error, L"untouched");
        ASSERT_EQ(page.size(), c.expectedRows);
        if (c.expectedFirst) {
            // The last column of the first row is the last column asked for, since the extra key
            // columns are dropped.
            EXPECT_EQ(page.front().back(), c.expectedFirst);
        }
    }
}

TEST_F(PagedQuery, PageStatementErrorsAreReported) {
    struct Case {
        PageQuery query;
        std::int64_t expectedTotal;
        const wchar_t* message;
    };
    const Case cases[] = {
        // The count still runs; only the page statement fails.
        {{L"clients", {L"id", L"name"}, L"", {}, L"", false}, 75, L"no such column: ASC"},
        {{L"clients", {L"id", L"name"}, L"", {}, L"nosuchcolumn", false},
         75,
         L"no such column: nosuchcolumn"},
        {{L"missing", {L"id"}, L"", {}, L"id", false},
         Database::uncountedTotal,
         L"no such table: missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.query.orderBy));
        RowSet page{{L"stale"}};
        std::wstring error;
        std::int64_t total = -5;
        EXPECT_FALSE(Database::queryPage(c.query, 30, 0, error, page, total));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(total, c.expectedTotal);
        // The stale row is cleared even though the call fails.
        EXPECT_TRUE(page.empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Values bound to statements

// Each kind of value arrives as the literal it stands for would: numbers as numbers, text as
// text exactly as typed (quotes, statement text and all), nothing as NULL.
TEST_F(DatabaseTest, BoundValuesArriveAsTheirOwnTypeAndText) {
    exec(L"CREATE TABLE t(id INTEGER PRIMARY KEY, n INTEGER, r REAL, s TEXT, x)");
    struct Case {
        const char* what;
        SqlValue value;
        const wchar_t* type;
        const wchar_t* text;
    };
    // typeof(x) shows the stored type; x has no declared type, so a value keeps the type it was
    // bound with.
    const Case cases[] = {
        {"an integer", std::int64_t{-42}, L"integer", L"-42"},
        {"a real", 2.5, L"real", L"2.5"},
        {"a text with quotes", std::wstring(L"O'Brien \"x\""), L"text", L"O'Brien \"x\""},
        {"statement text stays text", std::wstring(L"'); DROP TABLE t; --"), L"text",
         L"'); DROP TABLE t; --"},
        {"text beyond Latin-1", std::wstring(L"Łódź – 東京 🎉"), L"text", L"Łódź – 東京 🎉"},
        {"nothing", SqlValue{}, L"null", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring error;
        ASSERT_TRUE(
            Database::execute(L"DELETE FROM t; INSERT INTO t(x) VALUES(?)", {c.value}, error))
            << toUtf8(error);
        RowSet found;
        // "IS ?" also matches NULL, which "=" would not.
        ASSERT_TRUE(
            Database::query(L"SELECT typeof(x), x FROM t WHERE x IS ?", {c.value}, error, found))
            << toUtf8(error);
        EXPECT_EQ(found, (RowSet{{c.type, c.text}}));
    }
    // Table t still exists, so the DROP text was stored as a value, never run.
    EXPECT_EQ(rows(L"SELECT name FROM sqlite_master WHERE name='t'"), RowSet{{L"t"}});
}

// "?" takes the values in order, "?N" the Nth wherever it stands; a failing statement reports
// SQLite's message and a statement's text is never run with a value spliced in.
TEST_F(DatabaseTest, ParametersTakeTheirValuesByOrderOrNumber) {
    exec(L"CREATE TABLE t(id INTEGER PRIMARY KEY, a TEXT, b TEXT)");
    std::wstring error;
    ASSERT_TRUE(
        Database::execute(L"INSERT INTO t(a, b) VALUES(?, ?)", {L"first", L"second"}, error));
    // ?2 takes the second value and ?1 the first, so a gets "two" and b gets "one".
    ASSERT_TRUE(Database::execute(L"INSERT INTO t(a, b) VALUES(?2, ?1)", {L"one", L"two"}, error));
    EXPECT_EQ(rows(L"SELECT a, b FROM t ORDER BY id"),
              (RowSet{{L"first", L"second"}, {L"two", L"one"}}));
    RowSet found;
    // ?1 is used twice but needs only one value.
    ASSERT_TRUE(Database::query(L"SELECT id FROM t WHERE a=?1 OR b=?1", {L"one"}, error, found));
    EXPECT_EQ(found, RowSet{{L"2"}});
    EXPECT_FALSE(Database::execute(L"INSERT INTO missing VALUES(?)", {std::int64_t{1}}, error));
    EXPECT_EQ(error, L"no such table: missing");
}

} // namespace
} // namespace tv::dbtest
