#include "app/CsvExport.h"

#include "base/Text.h"
#include "data/DatabaseFile.h"
#include "data/PendingFile.h"

#include <algorithm>
#include <memory>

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

    // The header (table_info: cid, name, type, notnull, default, pk) and the rows are read in
    // one transaction, so they agree; the rows go to the file as they come, a block at a time.
    std::vector<std::wstring> header;
    std::unique_ptr<PendingFile> out;
    std::string text;
    std::size_t rows = 0;
    std::wstring writeError;
    auto flush = [&](std::size_t above) {
        if (text.size() <= above)
            return true;
        if (!out->write(text)) {
            writeError = out->error();
            return false;
        }
        text.clear();
        return true;
    };
    auto open = [&] {
        if (out)
            return true;
        out = std::make_unique<PendingFile>(file, PendingFile::defaultMode());
        if (!out->ok()) {
            writeError = out->error();
            return false;
        }
        text = csvRecord(header);
        return true;
    };
    const bool read =
        queryDatabaseFile(database,
                          {L"PRAGMA table_info(" + name + L")",
                           L"SELECT * FROM " + name + L" ORDER BY " + fromUtf8(found->orderBy)},
                          error, [&](std::size_t statement, const Row& row) {
                              if (statement == 0) {
                                  if (row.size() > 1)
                                      header.push_back(row[1]);
                                  return true;
                              }
                              if (!open())
                                  return false;
                              text += csvRecord(row);
                              ++rows;
                              return flush(1u << 20);
                          });
    if (!read && writeError.empty()) {
        error = L"cannot read the " + name + L" table: " + error;
        return false;
    }
    if (!writeError.empty() || !open() || !flush(0) || !out->commit()) {
        error = writeError.empty() ? out->error() : writeError;
        return false;
    }
    if (rowsWritten)
        *rowsWritten = rows;
    return true;
}

} // namespace tv
