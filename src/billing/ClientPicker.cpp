#include "billing/ClientPicker.h"

#include "billing/PageQuery.h"
#include "data/Database.h"

namespace tv {

bool fetchClientPickerPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                           std::vector<std::vector<std::wstring>>& rowsOut,
                           std::int64_t& totalOut) {
    if (request.sourceId != clientPickerSourceId || request.pageStart < 0)
        return false;
    PageQuery query{L"clients", columnNames, L"", {}, L"name", false};
    if (selectFrom(columnNames, query.table).empty())
        return false;
    // The picker sends at most one filter; its kind is always "contains".
    if (!request.filters.empty()) {
        const FilterTerm& term = request.filters.front();
        query.condition = containsCondition(term.column, term.value, query.values);
        if (query.condition.empty())
            return false;
    }
    std::wstring error;
    // A search of a long list shows its first page before the count of its matches is done.
    bool provisional = false;
    Database::queryPage(query, request.pageSize, request.pageStart, error, rowsOut, totalOut,
                        request.exactTotal ? nullptr : &provisional);
    request.totalProvisional = provisional;
    return true;
}

} // namespace tv
