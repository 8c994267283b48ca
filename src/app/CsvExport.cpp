#include "app/CsvExport.h"

#include "data/DatabaseFile.h"
#include "data/PendingFile.h"
#include "data/Text.h"

#include <algorithm>

namespace tv {

namespace {

struct ExportedTable {
    std::string name;
    std::string orderBy; // the screen's order; the id keeps rows of equal keys in a fixed order
};

const std::vector<ExportedTable>& exportedTables() {
    static const std::vector<ExportedTable> tables = {
        {"clients", "name ASC, id ASC"},
        {"invoices", "startdate ASC, id ASC"},
        {"payments", "paymentdate DESC, id ASC"},
        {"timesheet", "workdate ASC, id ASC"},
    };
    return tables;
}

} // namespace

const std::vector<std::string>& exportTableNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const ExportedTable& t : exportedTables())
            out.push_back(t.name);
        return out;
    }();
    return names;
}

bool isExportTable(std::string_view name) {
    const auto& names = exportTableNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string csvField(std::wstring_view value) {
    const std::string bytes = toUtf8(value);
    if (bytes.find_first_of(",\"\r\n") == std::string::npos)
        return bytes;
    std::string out = "\"";
    for (char c : bytes) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

std::string csvRecord(const std::vector<std::wstring>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += csvField(fields[i]);
    }
    out += "\r\n";
    return out;
}

bool exportTable(const std::wstring& database, const std::string& table, const std::string& file,
                 std::wstring& error, std::size_t* rowsWritten) {
    const auto& tables = exportedTables();
    const auto found = std::find_if(tables.begin(), tables.end(),
                                    [&](const ExportedTable& t) { return t.name == table; });
    if (found == tables.end()) {
        error = L"cannot export " + fromUtf8(table) + L": not a table that can be exported";
        return false;
    }
    const std::wstring name = fromUtf8(found->name);

    // The header and the rows are read in one transaction, so they agree.
    std::vector<RowSet> results;
    if (!queryDatabaseFile(database,
                           {L"PRAGMA table_info(" + name + L")",
                            L"SELECT * FROM " + name + L" ORDER BY " + fromUtf8(found->orderBy)},
                           error, results)) {
        error = L"cannot read the " + name + L" table: " + error;
        return false;
    }
    std::vector<std::wstring> header;
    for (const Row& column : results[0])
        if (column.size() > 1)
            header.push_back(column[1]); // table_info: cid, name, type, notnull, default, pk
    const RowSet& rows = results[1];

    PendingFile out(file, PendingFile::defaultMode());
    if (!out.ok()) {
        error = out.error();
        return false;
    }
    std::string text = csvRecord(header);
    for (const Row& row : rows) {
        text += csvRecord(row);
        if (text.size() > (1u << 20)) {
            if (!out.write(text)) {
                error = out.error();
                return false;
            }
            text.clear();
        }
    }
    if (!out.write(text) || !out.commit()) {
        error = out.error();
        return false;
    }
    if (rowsWritten)
        *rowsWritten = rows.size();
    return true;
}

} // namespace tv
