#pragma once
// The SQLite objects the data store holds, each owned through base/Owned.h and freed by SQLite's
// own function on every way out. Internal to src/data: nothing outside it sees SQLite.

#include "base/Owned.h"
#include "data/Database.h"

#include <sqlite3.h>

namespace tv::sqlite {

using Connection = Owned<sqlite3, sqlite3_close>;
using Text = Owned<char, sqlite3_free>; // text SQLite allocated (sqlite3_mprintf, errmsg out)
using Statement = Owned<sqlite3_stmt, sqlite3_finalize>;
using Value = Owned<sqlite3_value, sqlite3_value_free>;

// What every connection sets before its first statement: a file from elsewhere cannot run code
// of ours through its schema (triggers and views call no function with side effects, the schema
// cannot be rewritten through SQL) and deleted content is overwritten, not left in free pages.
void hardenConnection(sqlite3* db);

// `path` as the name to hand SQLite: this SQLite reads a name beginning with "file:" as a URI
// (whose query may name another file), so a relative name gets "./" in front, which names the
// same file and never reads as one. Every connection is opened through this.
std::string plainFileName(const std::string& path);

// The process-wide connection (data/Database.cpp), or null.
sqlite3* sharedConnection();

// Runs every statement of `sql` on the shared connection, collecting rows when `rows` is given;
// SQLite's message in `error` (when given) on failure.
bool run(const std::string& sql, RowSet* rows, std::wstring* error);

// As run(), binding `values` to the plain "?" parameters of the first statement that has any.
bool runBound(const std::string& sql, const SqlValues& values, RowSet* rows, std::wstring* error);

// Binds one value to parameter `index`.
void bindValue(sqlite3_stmt* statement, int index, const SqlValue& value);

// Binds `values` to the plain "?" parameters in order, starting over at the first value when
// there are more parameters than values (a condition that stands twice in one statement), and
// the Nth value to each "?N". Named parameters (":name") are left to the caller.
void bindValues(sqlite3_stmt* statement, const SqlValues& values);

// Forgets every paged list and finalizes its statements (data/PagedQuery.cpp); before the
// connection closes.
void forgetPagedLists();

} // namespace tv::sqlite
