#pragma once
// Reading large results from the shared connection without collecting them: each row is handed
// to a handler as it is stepped, in a buffer reused from row to row, so a table of any size
// passes through in constant memory and without a copy per value.

#include "data/DatabaseFile.h"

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

} // namespace tv
