#pragma once
// The SQLite objects the data store holds, each owned through base/Owned.h and freed by SQLite's
// own function on every way out. Internal to src/data: nothing outside it sees SQLite.

#include "base/Owned.h"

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

} // namespace tv::sqlite
