/*
 * Implements the data-test helpers. TempDir creates a unique directory with mkdtemp and removes it
 * with everything in it. RawDb and StatementLog work on a sqlite3 handle directly, outside
 * Database. DatabaseTest opens the shared connection on a file in its own TempDir before each test
 * and closes it afterwards.
 */
#include "TestDatabase.h"

#include "base/Text.h"

#include <sqlite3.h>

#include <cstdlib>
#include <stdexcept>

namespace tv::dbtest {

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, which is why it gets a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tv-data-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when the removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::wstring widePath(const std::filesystem::path& path) {
    return fromUtf8(path.string());
}

RawDb::RawDb(const std::filesystem::path& path) {
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // sqlite3_open_v2 usually returns a handle even on failure, so the error message can be read
    // from it, and the destructor closes it either way.
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db_);
}

RawDb::~RawDb() {
    sqlite3_close(db_);
}

void RawDb::exec(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
    sqlite3_free(message);
}

StatementLog::StatementLog(sqlite3* db) : db_(db) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementLog::onTrace, this);
}

StatementLog::~StatementLog() {
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
}

// Registered only for SQLITE_TRACE_STMT; for that event the last argument is the statement's SQL
// text. SQLite ignores the return value for this event.
int StatementLog::onTrace(unsigned type, void* self, void* /*stmt*/, void* sql) {
    if (type == SQLITE_TRACE_STMT)
        static_cast<StatementLog*>(self)->statements_.emplace_back(static_cast<const char*>(sql));
    return 0;
}

void DatabaseTest::SetUp() {
    dbPath = dir.file("Tallyvane.db");
    ASSERT_TRUE(Database::open(widePath(dbPath)));
}

void DatabaseTest::TearDown() {
    Database::close();
}

RowSet DatabaseTest::rows(const std::wstring& sql) {
    RowSet result;
    std::wstring error;
    EXPECT_TRUE(Database::query(sql, error, result)) << toUtf8(sql) << ": " << toUtf8(error);
    return result;
}

void DatabaseTest::exec(const std::wstring& sql) {
    std::wstring error;
    EXPECT_TRUE(Database::execute(sql, error)) << toUtf8(sql) << ": " << toUtf8(error);
}

} // namespace tv::dbtest
