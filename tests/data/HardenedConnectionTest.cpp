// What a database file from elsewhere can make our connections do: nothing through its schema.
// Triggers and views may not call a function with side effects, the schema cannot be rewritten
// through SQL, and deleted values leave no bytes in the file.

#include "TestDatabase.h"
#include "base/Text.h"
#include "data/DatabaseFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tv {
namespace {

using dbtest::RawDb;
using dbtest::TempDir;
using dbtest::widePath;

// Each test gets its own temporary directory. TearDown closes the shared connection even after an
// assertion fails.
class HardenedConnection : public ::testing::Test {
protected:
    void TearDown() override { Database::close(); }
    TempDir dir;
};

// A function of the kind a program registers for its own use: it acts (here it counts), so it is
// not marked innocuous.
void countCalls(sqlite3_context* context, int, sqlite3_value**) {
    // The user data points at the test's counter. The function is registered without
    // SQLITE_INNOCUOUS, so with trusted_schema off SQLite refuses it inside triggers and views.
    ++*static_cast<int*>(sqlite3_user_data(context));
    sqlite3_result_int(context, 1);
}

TEST_F(HardenedConnection, TriggersAndViewsOfTheFileCallNoFunctionWithSideEffects) {
    {
        // RawDb is closed at the end of this block, before Database::open. The schema is therefore
        // written by a connection other than the hardened one.
        RawDb raw(dir.file("t.db"));
        // act() does not exist yet when the trigger and view are created; SQLite resolves the
        // function only when the statement is prepared.
        raw.exec("CREATE TABLE t(x); CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT act(NEW.x); "
                 "END; CREATE VIEW v AS SELECT act(1) AS a");
    }
    ASSERT_TRUE(Database::open(widePath(dir.file("t.db"))));
    int calls = 0;
    // act is registered on the hardened connection, with the address of calls as user data and no
    // destructor.
    ASSERT_EQ(sqlite3_create_function_v2(Database::nativeHandle(), "act", 1, SQLITE_UTF8, &calls,
                                         countCalls, nullptr, nullptr, nullptr),
              SQLITE_OK);

    struct Case {
        const char* name;
        std::wstring sql;
    };
    const Case cases[] = {{"a trigger", L"INSERT INTO t VALUES(1)"},
                          {"a view", L"SELECT a FROM v"}};
    // Each case must fail with SQLite's "unsafe use of act()" error, and the counter must stay 0,
    // which shows the function never ran.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring error;
        RowSet rows;
        EXPECT_FALSE(Database::query(c.sql, error, rows));
        EXPECT_NE(error.find(L"unsafe use of act()"), std::wstring::npos);
        EXPECT_EQ(calls, 0);
    }

    // Called by our own statement it works: only the file's schema is not trusted.
    std::wstring error;
    RowSet rows;
    // A top-level statement may call the function; the counter then goes to 1.
    ASSERT_TRUE(Database::query(L"SELECT act(2)", error, rows));
    EXPECT_EQ(calls, 1);
}

TEST_F(HardenedConnection, TheSchemaCannotBeRewrittenThroughSql) {
    ASSERT_TRUE(Database::open(widePath(dir.file("t.db"))));
    std::wstring error;
    ASSERT_TRUE(Database::execute(L"CREATE TABLE t(x)", error));
    // Each case turns on writable_schema and then edits sqlite_master. Both must be refused with
    // "may not be modified".
    const std::wstring cases[] = {
        L"PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql='CREATE TABLE t(y)' WHERE "
        L"name='t'",
        L"PRAGMA writable_schema=ON; DELETE FROM sqlite_master WHERE name='t'",
    };
    for (const std::wstring& sql : cases) {
        // The error is cleared for each case, so the find checks only that case's message.
        error.clear();
        EXPECT_FALSE(Database::execute(sql, error)) << toUtf8(sql);
        EXPECT_NE(error.find(L"may not be modified"), std::wstring::npos) << toUtf8(error);
    }
    RowSet rows;
    // The stored schema text must still be the original definition.
    ASSERT_TRUE(Database::query(L"SELECT sql FROM sqlite_master WHERE name='t'", error, rows));
    EXPECT_EQ(rows, (RowSet{{L"CREATE TABLE t(x)"}}));
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes. A missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool holdsText(const std::string& bytes, const std::string& ascii) {
    std::string utf16;
    // Builds the UTF-16LE form by following each character with a zero byte, so "ab" becomes
    // 'a',0,'b',0. A database may store text in either encoding.
    for (char c : ascii) {
        utf16 += c;
        utf16 += '\0';
    }
    return bytes.find(ascii) != std::string::npos || bytes.find(utf16) != std::string::npos;
}

TEST_F(HardenedConnection, ADeletedValueLeavesNoBytesInTheFile) {
    const std::string secret = "forget-me-7f3a9c1e5b";
    ASSERT_TRUE(Database::open(widePath(dir.file("t.db"))));
    std::wstring error;
    ASSERT_TRUE(Database::execute(L"CREATE TABLE keep(x); CREATE TABLE t(x); INSERT INTO keep "
                                  L"VALUES('stays'); INSERT INTO t VALUES('" +
                                      fromUtf8(secret) + L"')",
                                  error));
    Database::close();
    // Before deletion the marker must be found, which shows the search can see stored text at all.
    ASSERT_TRUE(holdsText(fileBytes(dir.file("t.db")), secret)); // the search finds it

    ASSERT_TRUE(Database::open(widePath(dir.file("t.db"))));
    ASSERT_TRUE(Database::execute(L"DELETE FROM t", error));
    Database::close();
    const std::string bytes = fileBytes(dir.file("t.db"));
    // Finding "stays" shows the file was read and not emptied. The marker must be gone after the
    // DELETE, which relies on secure_delete being on.
    EXPECT_TRUE(holdsText(bytes, "stays"));
    EXPECT_FALSE(holdsText(bytes, secret));
}

TEST_F(HardenedConnection, ConnectionsBesideTheSharedOneAreHardenedAlike) {
    ASSERT_TRUE(Database::open(widePath(dir.file("t.db"))));
    std::wstring error;
    ASSERT_TRUE(Database::execute(L"CREATE TABLE t(x)", error));
    RowSet shared;
    // Both statements run in one query, and their rows are appended to one RowSet in order, as the
    // expected value shows.
    ASSERT_TRUE(Database::query(L"PRAGMA trusted_schema; PRAGMA secure_delete", error, shared));
    EXPECT_EQ(shared, (RowSet{{L"0"}, {L"1"}}));
    Database::close();

    std::vector<RowSet> results;
    ASSERT_TRUE(queryDatabaseFile(widePath(dir.file("t.db")),
                                  {L"PRAGMA trusted_schema", L"PRAGMA secure_delete"}, error,
                                  results))
        << toUtf8(error);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], (RowSet{{L"0"}}));
    EXPECT_EQ(results[1], (RowSet{{L"1"}}));
}

} // namespace
} // namespace tv
