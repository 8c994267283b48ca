#pragma once
// Pieces of the paged SELECT statements the list screens and pickers build for their grids.
// Column names come from the grids' own column lists and a picker's search column list; they
// stand in the statement unquoted, so anything that is not a plain column name is refused.

#include "data/PagedQuery.h"
#include "toolkit/core/Listeners.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// "SELECT a,b,c FROM <table>"; empty when a column name is not plain or there is none.
std::wstring selectFrom(const std::vector<std::wstring>& columnNames, std::wstring_view table);

// A list screen's page: the grid's `columnNames` of the rows `query` (table, condition, order)
// describes (see Database::queryPage). False, fetching nothing, for a page before the first or a
// column list selectFrom refuses; a failed statement leaves the page empty. A long count may be
// left provisional (PageRequest::totalProvisional) unless the request asks for the exact total.
bool fetchTablePage(PageQuery query, const PageRequest& request,
                    const std::vector<std::wstring>& columnNames,
                    std::vector<std::vector<std::wstring>>& rowsOut, std::int64_t& totalOut);

// «column» LIKE ?, with '%«value»%' added to `values`: the rows whose column contains the value
// as typed. Its %, _ and \ are escaped so they match themselves; the ESCAPE clause is added only
// when one of them occurs. Empty, adding nothing, when the column is not plain.
std::wstring containsCondition(std::wstring_view column, std::wstring_view value,
                               SqlValues& values);

} // namespace tv
