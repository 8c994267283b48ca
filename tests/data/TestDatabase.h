#pragma once
// Fixtures for the data tests: real SQLite files in a temporary directory.

#include "data/Database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace tv::dbtest {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::wstring widePath(const std::filesystem::path& path);

// A connection of its own, for building files the way other programs or older builds left them
// and for looking at files without going through Database.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& path);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* get() const { return db_; }
    // Runs `sql`, failing the test on an error.
    void exec(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
};

// Records every statement SQLite starts on a connection while it lives.
class StatementLog {
public:
    explicit StatementLog(sqlite3* db);
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    const std::vector<std::string>& statements() const { return statements_; }

private:
    static int onTrace(unsigned type, void* self, void* stmt, void* sql);
    sqlite3* db_;
    std::vector<std::string> statements_;
};

// Each test gets its own database file, opened as the shared connection.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rows of `sql` through Database::query; fails the test when the query fails.
    RowSet rows(const std::wstring& sql);
    void exec(const std::wstring& sql);

    TempDir dir;
    std::filesystem::path dbPath;
};

} // namespace tv::dbtest
