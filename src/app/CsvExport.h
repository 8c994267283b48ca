#pragma once
// CSV export of the work tables: every column of the table as stored, one record per row, in
// the order the table's screen lists it. RFC 4180: records end with CR LF, the first record
// holds the column names, and a field holding a comma, a double quote or a line break stands
// between double quotes with its quotes doubled. The text is UTF-8 without a byte-order mark.
// Only these tables can be exported: the sign-in account and the password vault never are.

#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The names accepted by exportTable, in the order help texts list them.
const std::vector<std::string>& exportTableNames();
bool isExportTable(std::string_view name);

// One field as it stands in a record.
std::string csvField(std::wstring_view value);
// One record: the fields joined with commas, ended by CR LF.
std::string csvRecord(const std::vector<std::wstring>& fields);

// Writes table `table` of the database file `database` to `file` (UTF-8 path). The database is
// only read. The file appears complete or not at all (an existing one is replaced only on
// success); false with `error` when the table is not one of exportTableNames(), the database
// cannot be read or the file cannot be written. `rowsWritten` receives the number of records
// after the header.
bool exportTable(const std::wstring& database, const std::string& table, const std::string& file,
                 std::wstring& error, std::size_t* rowsWritten = nullptr);

} // namespace tv
