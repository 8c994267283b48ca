#pragma once
// What a paged list is, as the screens know it: which table, which columns, which rows and in
// which order. Database::queryPage (data/PagedQuery.cpp) builds its page, count and key walks
// from these pieces.

#include "data/SqlValue.h"

#include <string>
#include <vector>

namespace tv {

struct PageQuery {
    std::wstring table;
    std::vector<std::wstring> columns; // the select list, one column (or expression) each
    // What follows WHERE, empty for every row; a "?" for each of `values`, in order.
    std::wstring condition;
    SqlValues values;
    std::wstring orderBy; // the sort column
    bool descending = false;
};

} // namespace tv
