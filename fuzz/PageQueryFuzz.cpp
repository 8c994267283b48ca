// The paged queries of the list screens and the client picker, on an in-memory database, with
// hostile column names and search texts. A name that is not a plain column name never reaches
// SQLite; a search finds exactly the rows that contain the text as typed (quotes, %, _ and \
// included); an invoice filter of any text runs without an SQL error; and nothing but reading
// ever happens to the tables.

#include "FuzzInput.h"

#include "billing/ClientPicker.h"
#include "billing/InvoicesComponent.h"
#include "billing/PageQuery.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace tv;

const wchar_t* const realColumns[] = {L"id",        L"name",        L"addressline1",
                                      L"telephone", L"contactname", L"realclientname"};

void openOnce() {
    static const bool opened = [] {
        const bool ok = Database::open(L":memory:");
        createSchema();
        return ok;
    }();
    tv::fuzz::require(opened, "the in-memory database opens");
}

wchar_t asciiLower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// LIKE without wildcards: a substring match that ignores the case of ASCII letters only.
bool containsLike(std::wstring haystack, std::wstring needle) {
    std::transform(haystack.begin(), haystack.end(), haystack.begin(), asciiLower);
    std::transform(needle.begin(), needle.end(), needle.begin(), asciiLower);
    return haystack.find(needle) != std::wstring::npos;
}

std::wstring scalar(const std::wstring& sql) {
    std::wstring error;
    RowSet rows;
    if (!Database::query(sql, error, rows) || rows.empty() || rows.front().empty())
        return L"?" + error;
    return rows.front().front();
}

// A column name: one of the table's own, or the fuzzer's text.
std::wstring columnName(tv::fuzz::FuzzInput& input) {
    const std::uint8_t pick = input.byte();
    if (pick < 200)
        return realColumns[pick % std::size(realColumns)];
    return input.text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    openOnce();
    tv::fuzz::FuzzInput input(data, size);
    std::wstring error;

    // The clients: a handful of names from the input.
    tv::fuzz::require(Database::execute(L"DELETE FROM clients; DELETE FROM invoices", error),
                      "the tables empty");
    std::vector<std::wstring> names;
    const int count = input.byte() % 6;
    for (int i = 0; i < count; ++i) {
        names.push_back(input.text());
        tv::fuzz::require(
            Database::execute(L"INSERT INTO clients(name) VALUES(" + sqlText(names.back()) + L")",
                              error),
            "a client of any name is stored");
    }
    tv::fuzz::require(Database::execute(L"INSERT INTO invoices(clientid, startdate) VALUES(1, "
                                        L"'2025-01-06')",
                                        error),
                      "an invoice is stored");

    // The picker's request: its columns and its one filter.
    PageRequest request;
    request.sourceId = clientPickerSourceId;
    request.pageSize = 1000;
    request.pageStart = 0;
    std::vector<std::wstring> columns;
    const int columnCount = 1 + input.byte() % 3;
    for (int i = 0; i < columnCount; ++i)
        columns.push_back(columnName(input));
    FilterTerm term;
    term.column = columnName(input);
    term.value = input.text();
    request.filters.push_back(term);

    const bool plain = std::all_of(columns.begin(), columns.end(),
                                   [](const std::wstring& c) { return isPlainColumnName(c); }) &&
                       isPlainColumnName(term.column);
    const bool real =
        plain && std::all_of(columns.begin(), columns.end(), [](const std::wstring& c) {
            return std::find(std::begin(realColumns), std::end(realColumns), c) !=
                   std::end(realColumns);
        });

    std::vector<std::vector<std::wstring>> rows;
    std::int64_t total = -1;
    const bool answered = fetchClientPickerPage(request, columns, rows, total);
    tv::fuzz::require(answered == plain, "only plain column names are answered");
    if (!plain)
        tv::fuzz::require(selectFrom(columns, L"clients").empty() ||
                              !isPlainColumnName(term.column),
                          "a name that is not plain builds no statement");

    if (real && term.column == L"name") {
        // Exactly the clients whose name contains the text.
        std::size_t expected = 0;
        for (const std::wstring& n : names)
            expected += containsLike(n, term.value) ? 1 : 0;
        tv::fuzz::require(rows.size() == expected, "the search finds exactly the containing rows");
        tv::fuzz::require(total == static_cast<std::int64_t>(expected), "the count agrees");
        const auto nameAt = std::find(columns.begin(), columns.end(), std::wstring(L"name"));
        if (nameAt != columns.end()) {
            const std::size_t at = static_cast<std::size_t>(nameAt - columns.begin());
            for (const auto& row : rows)
                tv::fuzz::require(at < row.size() && containsLike(row[at], term.value),
                                  "every row found contains the text");
        }
    }

    // The invoices' filters take any typed text.
    const std::wstring number = input.text();
    const std::wstring client = input.text();
    const std::wstring start = input.text();
    const std::wstring end = input.text();
    const std::wstring where = InvoicesComponent::buildWhereText(number, client, start, end);
    RowSet invoiceRows;
    std::int64_t invoiceTotal = 0;
    error.clear();
    tv::fuzz::require(Database::queryPage(L"SELECT id,startdate FROM invoices " + where, 50, 0,
                                          L"startdate", false, error, invoiceRows, invoiceTotal) &&
                          error.empty(),
                      "an invoice filter of any text runs");

    // Nothing was changed by the reading.
    tv::fuzz::require(scalar(L"SELECT COUNT(*) FROM clients") == std::to_wstring(names.size()),
                      "the clients are all there");
    tv::fuzz::require(scalar(L"SELECT COUNT(*) FROM invoices") == L"1", "the invoice is there");
    return 0;
}
