#pragma once
// `--report receivables`: the per-client receivables table (billing/Receivables.h) of a database
// file as CSV, written the way --export writes a table: RFC 4180, UTF-8, a header record of the
// column captions, the clients by name and the total record last, the file appearing only once
// it is complete.

#include "app/CsvExport.h"
#include "base/Clock.h"

#include <cstddef>
#include <string>

namespace tv {

// Writes the table as of `asOf` (YYYY-MM-DD; empty for today in UTC by `clock`) of the database file
// `database` to `file` (UTF-8 path). The database is only read. False with `error` when the date
// is not one, the database cannot be read or the file cannot be written (nothing is then left
// at `file`). `clientsWritten` receives the number of client records.
bool writeReceivablesReport(const std::wstring& database, const std::string& file,
                            const std::string& asOf, const Clock& clock, std::wstring& error,
                            std::size_t* clientsWritten = nullptr,
                            CsvCells cells = CsvCells::Guarded);

} // namespace tv
