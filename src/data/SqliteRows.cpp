/*
 * Turns the rows sqlite3_exec hands its callback into the store's Row values: collectRow is the
 * callback, and storedRow decodes each value of a row.
 */
#include "data/SqliteRows.h"

#include "data/StoredText.h"

#include <cstddef>
#include <utility>

namespace tv::sqlite {

Row storedRow(int columns, char** values) {
    Row row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i)
        row.push_back(values[i] ? fromStoredText(values[i]) : std::wstring());
    return row;
}

int collectRow(void* target, int columns, char** values, char** /*names*/) noexcept {
    try {
        static_cast<RowSet*>(target)->push_back(storedRow(columns, values));
        return 0;
    } catch (...) {
        // An exception may not leave this noexcept C callback, so a failed allocation becomes a
        // nonzero return, which makes sqlite3_exec abort the statement.
        return 1;
    }
}

} // namespace tv::sqlite
