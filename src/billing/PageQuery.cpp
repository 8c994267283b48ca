/*
 * Builds the pieces of paged list queries: a column list checked with isPlainName, a LIKE
 * condition whose pattern is bound as a parameter, and the page fetch that checks its columns
 * before passing the query to Database::queryPage.
 */
#include "billing/PageQuery.h"

#include "base/Text.h"
#include "data/Database.h"

namespace tv {

std::wstring selectFrom(const std::vector<std::wstring>& columnNames, std::wstring_view table) {
    if (columnNames.empty())
        return {};
    std::wstring sql = L"SELECT ";
    for (std::size_t i = 0; i < columnNames.size(); ++i) {
        // A single name that is not plain empties the whole statement, and callers treat empty
        // text as a refusal.
        if (!isPlainName(columnNames[i]))
            return {};
        if (i > 0)
            sql += L',';
        sql += columnNames[i];
    }
    sql += L" FROM ";
    sql += table;
    return sql;
}

std::wstring containsCondition(std::wstring_view column, std::wstring_view value,
                               SqlValues& values) {
    if (!isPlainName(column))
        return {};
    // The value is bound rather than written into the SQL; only %, _ and backslash are escaped.
    // For example, 50% becomes the pattern %50\%%.
    std::wstring pattern = L"%";
    bool escaped = false;
    for (wchar_t c : value) {
        if (c == L'%' || c == L'_' || c == L'\\') {
            pattern += L'\\';
            escaped = true;
        }
        pattern += c;
    }
    values.push_back(pattern + L'%');
    std::wstring condition(column);
    condition += L" LIKE ?";
    if (escaped)
        condition += L" ESCAPE '\\'";
    return condition;
}

bool fetchTablePage(PageQuery query, const PageRequest& request,
                    const std::vector<std::wstring>& columnNames,
                    std::vector<std::vector<std::wstring>>& rowsOut, std::int64_t& totalOut) {
    // selectFrom serves here only as a check and its text is discarded; queryPage receives the
    // columns through query.columns.
    if (request.pageStart < 0 || selectFrom(columnNames, query.table).empty())
        return false;
    query.columns = columnNames;
    std::wstring error;
    bool provisional = false;
    // A null provisional pointer asks for an exact count. queryPage's outcome does not change the
    // return value: true only means the request was acceptable.
    Database::queryPage(query, request.pageSize, request.pageStart, error, rowsOut, totalOut,
                        request.exactTotal ? nullptr : &provisional);
    request.totalProvisional = provisional;
    return true;
}

} // namespace tv
