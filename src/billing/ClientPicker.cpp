#include "billing/ClientPicker.h"

#include "billing/PageQuery.h"
#include "data/Database.h"

namespace tv {

bool fetchClientPickerPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                           std::vector<std::vector<std::wstring>>& rowsOut,
                           std::int64_t& totalOut) {
    if (request.sourceId != clientPickerSourceId || request.pageStart < 0)
        return false;
    std::wstring sql = selectFrom(columnNames, L"clients");
    if (sql.empty())
        return false;
    // The picker sends at most one filter; its kind is always "contains".
    if (!request.filters.empty()) {
        const FilterTerm& term = request.filters.front();
        const std::wstring condition = containsCondition(term.column, term.value);
        if (condition.empty())
            return false;
        sql += L" WHERE " + condition;
    }
    std::wstring error;
    // A search of a long list shows its first page before the count of its matches is done.
    bool provisional = false;
    Database::queryPage(sql, request.pageSize, request.pageStart, L"name", false, error, rowsOut,
                        totalOut, request.exactTotal ? nullptr : &provisional);
    request.totalProvisional = provisional;
    return true;
}

} // namespace tv
