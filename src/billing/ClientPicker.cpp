/*
 * Answers the client picker's page requests: builds a query over the clients table ordered by
 * name, narrowed by the request's filter if it has one, and hands it to the shared fetchTablePage.
 */
#include "billing/ClientPicker.h"

#include "billing/PageQuery.h"

#include <utility>

namespace tv {

bool fetchClientPickerPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                           std::vector<std::vector<std::wstring>>& rowsOut,
                           std::int64_t& totalOut) {
    if (request.sourceId != clientPickerSourceId)
        return false;
    PageQuery query{L"clients", {}, L"", {}, L"name", false};
    // The picker sends at most one filter; its kind is always "contains".
    if (!request.filters.empty()) {
        const FilterTerm& term = request.filters.front();
        query.condition = containsCondition(term.column, term.value, query.values);
        // An empty condition means containsCondition refused the filter; the request then gets no
        // data instead of an unfiltered page.
        if (query.condition.empty())
            return false;
    }
    return fetchTablePage(std::move(query), request, columnNames, rowsOut, totalOut);
}

} // namespace tv
