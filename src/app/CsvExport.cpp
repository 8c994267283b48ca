#include "app/CsvExport.h"

#include "base/Text.h"
#include "billing/Issuing.h"
#include "billing/Money.h"
#include "data/Database.h"
#include "data/DatabaseFile.h"
#include "data/PendingFile.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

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

// The columns the invoices export adds after the stored ones.
const std::vector<CsvColumn>& issuedColumns() {
    static const std::vector<CsvColumn> columns = {
        {L"issuednumber", true}, {L"issuedate", false},   {L"net", true},
        {L"vat", true},          {L"totalpayable", true},
    };
    return columns;
}

// The issued figures of the invoice `id` names, or empty fields for one never issued: the same
// figures its page, its e-invoice and the receivables show (computeIssuedFigures).
void appendIssuedFigures(Row& row, const std::wstring& id,
                         const std::unordered_map<std::int64_t, IssuedInvoice>& issued) {
    const std::optional<std::int64_t> key = readId(id);
    const auto found = key ? issued.find(*key) : issued.end();
    if (found == issued.end()) {
        row.insert(row.end(), issuedColumns().size(), std::wstring());
        return;
    }
    const IssuedFigures figures = computeIssuedFigures(found->second);
    row.push_back(found->second.number);
    row.push_back(found->second.issuedate);
    row.push_back(formatHundredths(figures.netCents));
    row.push_back(formatHundredths(figures.vatCents));
    row.push_back(formatHundredths(figures.payableCents));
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

bool isPlainNumber(std::wstring_view value) {
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < value.size() && value[i] >= L'0' && value[i] <= L'9')
            ++i;
        return i > from;
    };
    if (i < value.size() && (value[i] == L'-' || value[i] == L'+'))
        ++i;
    if (!digits())
        return false;
    if (i < value.size() && value[i] == L'.' && (++i, !digits()))
        return false;
    if (i < value.size() && (value[i] == L'e' || value[i] == L'E')) {
        ++i;
        if (i < value.size() && (value[i] == L'-' || value[i] == L'+'))
            ++i;
        if (!digits())
            return false;
    }
    return i == value.size();
}

std::string csvCell(std::wstring_view value, bool numericColumn, CsvCells cells) {
    if (cells == CsvCells::Raw || value.empty() || (numericColumn && isPlainNumber(value)))
        return csvField(value);
    switch (value.front()) {
    case L'=':
    case L'+':
    case L'-':
    case L'@':
    case L'\t':
    case L'\r':
        return csvField(L"'" + std::wstring(value));
    default:
        return csvField(value);
    }
}

std::string csvRecord(const std::vector<std::wstring>& fields) {
    return csvRecord(fields, {}, CsvCells::Raw);
}

std::string csvRecord(const std::vector<std::wstring>& fields,
                      const std::vector<CsvColumn>& columns, CsvCells cells) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += csvCell(fields[i], i < columns.size() && columns[i].numeric, cells);
    }
    out += "\r\n";
    return out;
}

CsvFile::CsvFile(const std::string& file, const std::wstring& database, CsvCells cells)
    : out_(std::make_unique<PendingFile>(file, 0600, databaseFiles(toUtf8(database)))),
      cells_(cells) {
    if (!out_->ok())
        error_ = out_->error();
}

bool CsvFile::ok() const {
    return out_->ok() && error_.empty();
}

bool CsvFile::flush(std::size_t above) {
    if (text_.size() <= above)
        return true;
    if (!out_->write(text_)) {
        error_ = out_->error();
        return false;
    }
    text_.clear();
    return true;
}

bool CsvFile::header(const std::vector<CsvColumn>& columns) {
    if (!ok())
        return false;
    columns_ = columns;
    // Column names are text like any other cell.
    std::vector<std::wstring> names;
    for (const CsvColumn& c : columns)
        names.push_back(c.name);
    text_ += csvRecord(names, {}, cells_);
    return true;
}

bool CsvFile::row(const std::vector<std::wstring>& fields) {
    if (!ok())
        return false;
    text_ += csvRecord(fields, columns_, cells_);
    ++rows_;
    // Rows go to the file a block at a time, so a table of any size passes in little memory.
    return flush(1u << 20);
}

bool CsvFile::commit() {
    if (!ok() || !flush(0))
        return false;
    if (!out_->commit()) {
        error_ = out_->error();
        return false;
    }
    return true;
}

bool writeCsvFile(const std::string& file, const std::wstring& database,
                  const std::vector<CsvColumn>& columns,
                  const std::vector<std::vector<std::wstring>>& rows, CsvCells cells,
                  std::wstring& error) {
    CsvFile out(file, database, cells);
    bool written = out.header(columns);
    for (size_t i = 0; written && i < rows.size(); ++i)
        written = out.row(rows[i]);
    if (!written || !out.commit()) {
        error = out.error();
        return false;
    }
    return true;
}

namespace {

// SQLite's rules for a column's declared type: these give it integer, real or numeric affinity.
bool numericType(const std::wstring& declared) {
    std::wstring upper;
    for (wchar_t c : declared)
        upper += (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    if (upper.find(L"CHAR") != std::wstring::npos || upper.find(L"CLOB") != std::wstring::npos ||
        upper.find(L"TEXT") != std::wstring::npos || upper.find(L"BLOB") != std::wstring::npos ||
        upper.empty())
        return upper.find(L"INT") != std::wstring::npos;
    return true;
}

} // namespace

bool exportTable(const std::wstring& database, const std::string& table, const std::string& file,
                 std::wstring& error, std::size_t* rowsWritten, CsvCells cells) {
    const auto& tables = exportedTables();
    const auto found = std::find_if(tables.begin(), tables.end(),
                                    [&](const ExportedTable& t) { return t.name == table; });
    if (found == tables.end()) {
        error = L"cannot export " + fromUtf8(table) + L": not a table that can be exported";
        return false;
    }
    const std::wstring name = fromUtf8(found->name);

    // An invoice that was issued is exported with the figures it shows, in columns after the
    // stored ones: its number, issue date, net, VAT and total payable (empty for the others).
    const bool invoices = found->name == "invoices";
    std::unordered_map<std::int64_t, IssuedInvoice> issued;
    bool hasIssued = false;
    if (invoices) {
        std::wstring ignored;
        // A file that could not gain the tables (opened read-only) has no issued invoices.
        queryDatabaseFile(database, {issuedInvoiceTablesStatement()}, ignored,
                          [&](std::size_t, const Row& row) {
                              hasIssued = !row.empty() && row[0] == L"1";
                              return true;
                          });
    }

    // The header (table_info: cid, name, type, notnull, default, pk) and the rows are read in
    // one transaction, so they agree. The file is made once the read is under way, so a
    // database that cannot be read says so first.
    std::vector<CsvColumn> columns;
    std::size_t idColumn = 0;
    std::unique_ptr<CsvFile> out;
    auto open = [&] {
        if (!out) {
            if (invoices)
                for (const CsvColumn& extra : issuedColumns())
                    columns.push_back(extra);
            out = std::make_unique<CsvFile>(file, database, cells);
            out->header(columns);
        }
        return out->ok();
    };
    std::vector<std::wstring> statements{L"PRAGMA table_info(" + name + L")"};
    if (hasIssued)
        statements.push_back(issuedFiguresStatement());
    const std::size_t rowsStatement = statements.size();
    statements.push_back(L"SELECT * FROM " + name + L" ORDER BY " + fromUtf8(found->orderBy));
    const bool read =
        queryDatabaseFile(database, statements, error, [&](std::size_t statement, const Row& row) {
            if (statement == 0) {
                if (row.size() > 2) {
                    if (row[1] == L"id")
                        idColumn = columns.size();
                    columns.push_back({row[1], numericType(row[2])});
                }
                return true;
            }
            if (statement < rowsStatement) {
                readIssuedFiguresRow(row, issued);
                return true;
            }
            if (!open())
                return false;
            if (!invoices)
                return out->row(row);
            Row withFigures = row;
            appendIssuedFigures(withFigures, idColumn < row.size() ? row[idColumn] : L"", issued);
            return out->row(withFigures);
        });
    if (!read) {
        // Stopped by the file, or by the database (a half-written file is never committed).
        error = out && !out->ok() ? out->error() : L"cannot read the " + name + L" table: " + error;
        return false;
    }
    if (!open() || !out->commit()) {
        error = out->error();
        return false;
    }
    if (rowsWritten)
        *rowsWritten = out->rows();
    return true;
}

} // namespace tv
