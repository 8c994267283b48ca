#pragma once
// A database file worked on beside the shared connection, through a connection of its own:
// consistent copies for backups, and read-only queries for exports. Neither ever creates,
// changes or locks the file for longer than the one read it needs.

#include "data/Database.h"
#include "data/PendingFile.h"

#include <functional>
#include <string>
#include <vector>

namespace tv {

// The database file at `path` and the files SQLite keeps beside it (-journal, -wal, -shm, also
// beside the file a link named `path` leads to): no output of a job may land on any of them.
KeptFiles databaseFiles(const std::string& path);

// Copies the database file at `source` to `target` (both paths as the system's bytes) through
// SQLite's online backup, so the copy is consistent even while another connection writes. The
// copy is checked (PRAGMA quick_check) and only then renamed into place with mode 0600: on
// failure nothing is left at `target` (an existing file there stays as it was) and `error` says
// why, e.g. when the source is missing or not a database, the target is the source or one of its
// companions (databaseFiles), or the target's folder cannot be written.
bool backupDatabaseFile(const std::string& source, const std::string& target, std::wstring& error);

// Runs the statements in order on the database file at `path`, opened read-only (a missing file
// is an error, never created), inside one read transaction so that they all see the same state
// of the file. `results` receives one RowSet per statement, collected as Database::query does.
bool queryDatabaseFile(const std::wstring& path, const std::vector<std::wstring>& statements,
                       std::wstring& error, std::vector<RowSet>& results);

// The same, handing each row to `onRow` as it is read (with the index of its statement) instead
// of collecting them, so a table of any size passes through in constant memory. `onRow`
// answers false to stop; the call then answers false with `error` untouched.
using RowHandler = std::function<bool(std::size_t statement, const Row& row)>;
bool queryDatabaseFile(const std::wstring& path, const std::vector<std::wstring>& statements,
                       std::wstring& error, const RowHandler& onRow);
// The same, with `setup` run on the connection before the statements (e.g. to register the SQL
// functions they call); when it answers false, so does the call, with its `error`.
using ConnectionSetup = std::function<bool(sqlite3* db, std::wstring& error)>;
bool queryDatabaseFile(const std::wstring& path, const std::vector<std::wstring>& statements,
                       std::wstring& error, const RowHandler& onRow, const ConnectionSetup& setup);

} // namespace tv
