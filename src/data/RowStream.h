#pragma once
// Reading large results from the shared connection without collecting them: each row is handed
// to a handler as it is stepped, in a buffer reused from row to row, so a table of any size
// passes through in constant memory and without a copy per value.

#include "data/DatabaseFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// Runs the statements in order on the shared connection, inside one read transaction (or the
// caller's, when one is open) so that they all see the same state of the file, handing every row
// to `onRow` with the index of its statement. Values read as Database::query renders them (NULL
// as the empty text). False with SQLite's message in `error` when a statement fails or there is
// no connection; false with `error` untouched when `onRow` answers false.
bool queryEachRow(const std::vector<std::wstring>& statements, std::wstring& error,
                  const RowHandler& onRow);

// What the shared connection has seen of the file: it differs after any change made through the
// connection or committed by another one (another running copy, a sqlite3 session), and when
// another file is opened. Readers that keep what they read compare it to know whether reading
// again can find anything new. Zero without a connection.
struct ChangeStamp {
    const void* connection = nullptr;
    std::int64_t changes = 0;     // changes made through the connection
    std::int64_t dataVersion = 0; // moves when another connection commits a change
    bool operator==(const ChangeStamp&) const = default;
};
ChangeStamp changeStamp();

} // namespace tv
