#pragma once
// Rows as sqlite3_exec delivers them, decoded into the store's Row. Internal to src/data.

#include "data/Database.h"

namespace tv::sqlite {

// One delivered row: NULL becomes the empty text, other values are read as stored text.
Row storedRow(int columns, char** values);

// sqlite3_exec row callback appending each row to the RowSet at `target`. Running out of memory
// stops the statement, which sqlite3_exec then reports as an error.
int collectRow(void* target, int columns, char** values, char** names) noexcept;

} // namespace tv::sqlite
