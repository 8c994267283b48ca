#pragma once
// CSV export of the work tables: every column of the table as stored, one record per row, in
// the order the table's screen lists it. The invoices add, after their stored columns, what an
// issued invoice shows: issuednumber, issuedate, net, vat and totalpayable (computeIssuedFigures;
// empty for an invoice never issued). RFC 4180: records end with CR LF, the first record
// holds the column names, and a field holding a comma, a double quote or a line break stands
// between double quotes with its quotes doubled. The text is UTF-8 without a byte-order mark.
// Only these tables can be exported: the sign-in account and the password vault never are.
//
// A spreadsheet runs a cell that begins with "=", "+", "-", "@", a tab or a carriage return as
// a formula, and a formula can fetch from the network or start programs. So by default such a
// cell is written with a leading "'" (which spreadsheets show as text and drop), except a plain
// number in a numeric column: a payment of -12.5 stays a number. CsvCells::Raw writes every cell
// exactly as stored.

#include "data/PendingFile.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum class CsvCells { Guarded, Raw };

struct CsvColumn {
    std::wstring name;
    bool numeric = false; // numbers stay numbers (a column of INTEGER or REAL type)
};

// The names accepted by exportTable, in the order help texts list them.
const std::vector<std::string>& exportTableNames();
bool isExportTable(std::string_view name);

// One field as it stands in a record, exactly as stored (quoted where CSV needs it).
std::string csvField(std::wstring_view value);
// One cell of a column: with CsvCells::Guarded, text a spreadsheet would run as a formula gets
// its leading "'".
std::string csvCell(std::wstring_view value, bool numericColumn, CsvCells cells);
// True for the text of a plain decimal number, as SQLite writes INTEGER and REAL values.
bool isPlainNumber(std::wstring_view value);
// One record: the fields joined with commas, ended by CR LF. Without columns every field is
// written as stored; with them (one per field) each is a csvCell of its column.
std::string csvRecord(const std::vector<std::wstring>& fields);
std::string csvRecord(const std::vector<std::wstring>& fields,
                      const std::vector<CsvColumn>& columns, CsvCells cells);

// A CSV file a job of the database file `database` writes to `file` (the system's bytes; "-" is
// the standard output): created readable by the user only, never over the database or the
// files beside it, appearing only when commit() succeeds (data/PendingFile.h has the rules).
class CsvFile {
public:
    CsvFile(const std::string& file, const std::wstring& database, CsvCells cells);
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    bool ok() const;
    const std::wstring& error() const { return error_; }
    // The header record; call it once, before the rows.
    bool header(const std::vector<CsvColumn>& columns);
    bool row(const std::vector<std::wstring>& fields);
    bool commit();
    std::size_t rows() const { return rows_; }

private:
    bool flush(std::size_t above);

    std::unique_ptr<PendingFile> out_;
    CsvCells cells_;
    std::vector<CsvColumn> columns_;
    std::string text_;
    std::size_t rows_ = 0;
    std::wstring error_;
};

// Writes a table a job made itself (a report) to `file` in one call, as CsvFile does.
bool writeCsvFile(const std::string& file, const std::wstring& database,
                  const std::vector<CsvColumn>& columns,
                  const std::vector<std::vector<std::wstring>>& rows, CsvCells cells,
                  std::wstring& error);

// Writes table `table` of the database file `database` to `file` as CsvFile does. The database
// is only read. False with `error` when the table is not one of exportTableNames(), the
// database cannot be read or the file cannot be written. `rowsWritten` receives the number of
// records after the header.
bool exportTable(const std::wstring& database, const std::string& table, const std::string& file,
                 std::wstring& error, std::size_t* rowsWritten = nullptr,
                 CsvCells cells = CsvCells::Guarded);

} // namespace tv
