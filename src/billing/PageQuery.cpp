#include "billing/PageQuery.h"

#include "base/Text.h"
#include "data/Database.h"

namespace tv {

std::wstring selectFrom(const std::vector<std::wstring>& columnNames, std::wstring_view table) {
    if (columnNames.empty())
        return {};
    std::wstring sql = L"SELECT ";
    for (std::size_t i = 0; i < columnNames.size(); ++i) {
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

std::wstring containsCondition(std::wstring_view column, std::wstring_view value) {
    if (!isPlainName(column))
        return {};
    std::wstring pattern;
    bool escaped = false;
    for (wchar_t c : value) {
        if (c == L'%' || c == L'_' || c == L'\\') {
            pattern += L'\\';
            escaped = true;
        }
        pattern += c;
    }
    std::wstring condition(column);
    condition += L" LIKE '%" + sqlEscape(pattern) + L"%'";
    if (escaped)
        condition += L" ESCAPE '\\'";
    return condition;
}

bool fetchTablePage(std::wstring_view table, std::wstring_view condition,
                    const std::wstring& orderBy, bool descending, const PageRequest& request,
                    const std::vector<std::wstring>& columnNames,
                    std::vector<std::vector<std::wstring>>& rowsOut, std::int64_t& totalOut) {
    if (request.pageStart < 0)
        return false;
    const std::wstring select = selectFrom(columnNames, table);
    if (select.empty())
        return false;
    std::wstring error;
    bool provisional = false;
    Database::queryPage(select + std::wstring(condition), request.pageSize, request.pageStart,
                        orderBy, descending, error, rowsOut, totalOut,
                        request.exactTotal ? nullptr : &provisional);
    request.totalProvisional = provisional;
    return true;
}

} // namespace tv
