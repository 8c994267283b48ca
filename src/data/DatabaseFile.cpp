/*
 * Works on a database file through a private read-only connection, apart from the shared one.
 * openReadOnly accepts only a path that resolves to a regular file. backupDatabaseFile checks that
 * the source is a database, copies it with SQLite's online backup into a PendingFile, runs
 * quick_check on the copy, and only then commits it to the target. queryDatabaseFile wraps its
 * statements in BEGIN and COMMIT so they all read one snapshot, and either collects the rows or
 * streams them to a handler. databaseFiles lists the file and its companions so that no output
 * lands on them.
 */
#include "data/DatabaseFile.h"

#include "base/Text.h"
#include "data/PendingFile.h"
#include "data/SqliteOwners.h"
#include "data/SqliteRows.h"

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace tv {

namespace {

using Connection = sqlite::Connection;
using SqliteText = sqlite::Text;

// How long a backup waits for another connection's write to end before giving up.
constexpr int busyRetries = 100;
// Both the busy timeout and the backup retries use these numbers: 100 tries with 50 ms pauses wait
// about 5000 ms in all.
constexpr int busyPauseMs = 50;

// Prefers the connection's own message; with no handle (an open that failed early) falls back to
// the generic text for the result code.
std::wstring sqliteMessage(sqlite3* db, int rc) {
    return fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// Opens an existing database file for reading; false with a message when there is none.
bool openReadOnly(const std::string& path, Connection& db, std::wstring& error) {
    struct stat st {};
    // stat follows links, so a link to a regular file passes, while a missing path, a folder, a
    // pipe or a device is refused before SQLite sees it.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = L"there is no database file " + fromUtf8(path);
        return false;
    }
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(sqlite::plainFileName(path).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Taken even on failure: sqlite3_open_v2 can return a handle along with an error, and the
    // handle carries the message and must still be closed.
    db.reset(raw);
    if (rc != SQLITE_OK) {
        error = L"cannot open " + fromUtf8(path) + L": " + sqliteMessage(raw, rc);
        return false;
    }
    sqlite::hardenConnection(db.get());
    sqlite3_busy_timeout(db.get(), busyRetries * busyPauseMs);
    return true;
}

// Carried through sqlite3_exec's void pointer to streamRow: the handler, the index of the running
// statement, and whether the handler asked to stop.
struct Streamed {
    const RowHandler* onRow;
    std::size_t statement;
    bool stopped = false;
};

// noexcept because SQLite calls it from C. A throw or a false answer makes it return 1, which
// aborts sqlite3_exec. `stopped` tells the caller this was not an SQL error.
int streamRow(void* target, int columns, char** values, char** /*names*/) noexcept {
    auto* streamed = static_cast<Streamed*>(target);
    try {
        const Row row = sqlite::storedRow(columns, values);
        if ((*streamed->onRow)(streamed->statement, row))
            return 0;
    } catch (...) {
    }
    streamed->stopped = true;
    return 1;
}

bool exec(sqlite3* db, const std::string& sql, RowSet* rows, std::wstring& error) {
    char* raw = nullptr;
    // With no RowSet, no callback is installed and any rows are dropped. SqliteText frees SQLite's
    // message on every path.
    const int rc = sqlite3_exec(db, sql.c_str(), rows ? sqlite::collectRow : nullptr, rows, &raw);
    const SqliteText message(raw);
    if (rc == SQLITE_OK)
        return true;
    error = fromUtf8(message ? message.get() : sqlite3_errstr(rc));
    return false;
}

// A backup job that was started but not finished is finished (abandoned) when it goes away.
struct BackupFinisher {
    void operator()(sqlite3_backup* job) const noexcept { sqlite3_backup_finish(job); }
};
using BackupJob = std::unique_ptr<sqlite3_backup, BackupFinisher>;

// Copies every page of `from` into `to` in one step, waiting while a writer holds the source.
bool copyPages(sqlite3* from, sqlite3* to, std::wstring& error) {
    BackupJob job(sqlite3_backup_init(to, "main", from, "main"));
    if (!job) {
        // sqlite3_backup_init returns null on failure and leaves its message on the destination
        // connection.
        error = sqliteMessage(to, SQLITE_ERROR);
        return false;
    }
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < busyRetries; ++attempt) {
        // -1 copies every page in one step. BUSY and LOCKED are retried, about 5 s in all; any
        // other code ends the loop.
        rc = sqlite3_backup_step(job.get(), -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(busyPauseMs);
    }
    // Released first so the deleter does not finish the job a second time. The step's code is
    // checked first, since anything but DONE means the copy is incomplete.
    const int finished = sqlite3_backup_finish(job.release());
    if (rc != SQLITE_DONE) {
        error = fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    if (finished != SQLITE_OK) {
        error = sqliteMessage(to, finished);
        return false;
    }
    return true;
}

} // namespace

KeptFiles databaseFiles(const std::string& path) {
    KeptFiles kept;
    std::vector<std::string> spellings{path};
    // SQLite keeps its journal beside the file a link leads to.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        if (path != real)
            spellings.emplace_back(real);
        std::free(real);
    }
    for (const std::string& file : spellings) {
        // With no slash, npos + 1 wraps to 0 and the whole path is the name.
        const std::string name = file.substr(file.find_last_of('/') + 1);
        kept.add(file, L"the database file " + fromUtf8(name));
        for (const char* companion : {"-journal", "-wal", "-shm"})
            kept.add(file + companion,
                     fromUtf8(name + companion) + L", a file SQLite keeps beside the database");
    }
    return kept;
}

bool backupDatabaseFile(const std::string& source, const std::string& target, std::wstring& error) {
    const std::wstring sourceText = fromUtf8(source), targetText = fromUtf8(target);
    Connection from;
    if (!openReadOnly(source, from, error))
        return false;
    // Reading the schema first turns a file that is not a database into a clear error here,
    // before anything is written.
    RowSet rows;
    if (!exec(from.get(), "SELECT count(*) FROM sqlite_master", &rows, error)) {
        error = L"cannot read " + sourceText + L": " + error;
        return false;
    }

    // Passing the source's files lets PendingFile refuse a target that is the source or one of its
    // companions.
    PendingFile copy(target, 0600, databaseFiles(source));
    if (!copy.ok()) {
        error = copy.error();
        return false;
    }
    if (copy.direct()) {
        error = L"cannot write " + targetText + L": a database copy needs a regular file";
        return false;
    }
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(sqlite::plainFileName(copy.path()).c_str(), &raw,
                                       SQLITE_OPEN_READWRITE, nullptr);
        Connection to(raw);
        if (rc != SQLITE_OK) {
            error = L"cannot write " + targetText + L": " + sqliteMessage(raw, rc);
            return false;
        }
        sqlite::hardenConnection(to.get());
        if (!copyPages(from.get(), to.get(), error)) {
            error = L"cannot copy " + sourceText + L": " + error;
            return false;
        }
        rows.clear();
        if (!exec(to.get(), "PRAGMA quick_check", &rows, error)) {
            error = L"cannot check the copy " + targetText + L": " + error;
            return false;
        }
        // A sound file gives a single row reading "ok". Otherwise the first row names the first
        // problem, which is added to the error.
        if (rows.empty() || rows.front().empty() || rows.front().front() != L"ok") {
            error = L"the database " + sourceText + L" failed its integrity check" +
                    (rows.empty() || rows.front().empty() ? L"" : L": " + rows.front().front());
            return false;
        }
    }
    // Only here does the copy replace the target; every earlier return leaves it uncommitted.
    if (!copy.commit()) {
        error = copy.error();
        return false;
    }
    return true;
}

bool queryDatabaseFile(const std::wstring& path, const std::vector<std::wstring>& statements,
                       std::wstring& error, std::vector<RowSet>& results) {
    // On failure, `results` keeps the sets up to and including the failing statement's.
    results.clear();
    Connection db;
    if (!openReadOnly(toUtf8(path), db, error))
        return false;
    if (!exec(db.get(), "BEGIN", nullptr, error))
        return false;
    for (const std::wstring& sql : statements) {
        results.emplace_back();
        if (!exec(db.get(), toUtf8(sql), &results.back(), error))
            return false; // closing the connection ends the transaction
    }
    return exec(db.get(), "COMMIT", nullptr, error);
}

bool queryDatabaseFile(const std::wstring& path, const std::vector<std::wstring>& statements,
                       std::wstring& error, const RowHandler& onRow) {
    // An empty setup is skipped by the `setup &&` test in the overload below.
    return queryDatabaseFile(path, statements, error, onRow, {});
}

bool queryDatabaseFile(const std::wstring& path, const std::vector<std::wstring>& statements,
                       std::wstring& error, const RowHandler& onRow, const ConnectionSetup& setup) {
    Connection db;
    if (!openReadOnly(toUtf8(path), db, error))
        return false;
    if (setup && !setup(db.get(), error))
        return false;
    if (!exec(db.get(), "BEGIN", nullptr, error))
        return false;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        Streamed streamed{&onRow, i};
        char* raw = nullptr;
        const int rc =
            sqlite3_exec(db.get(), toUtf8(statements[i]).c_str(), streamRow, &streamed, &raw);
        const SqliteText message(raw);
        // Checked before rc, because a stop also gives a nonzero rc. The call answers false with
        // `error` untouched, and closing the connection ends the transaction.
        if (streamed.stopped)
            return false;
        if (rc != SQLITE_OK) {
            error = fromUtf8(message ? message.get() : sqlite3_errstr(rc));
            return false;
        }
    }
    return exec(db.get(), "COMMIT", nullptr, error);
}

} // namespace tv
