#pragma once
// GridPaging: how a paged grid gets its rows. The grid holds only the window of rows in view;
// whenever that window (its first row or its size) changes, or the sort order, it is fetched
// from the Pager, one query per move, and nothing is fetched while the window stands still.
//
// The request handed to the pager carries the window, the grid's id (one pager may serve several
// grids), the sort column and direction (1 ascending, 2 descending, 3 none; a click on a
// column's marker sorts by it ascending, a second click flips the direction) and the owner's
// filters. A pager that refuses or throws leaves the grid empty but usable. A window that starts
// past the end of a list that shrank underneath (rows deleted, a narrower filter) would show
// nothing: the last rows are fetched instead.

#include "toolkit/core/Listeners.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tv {

class GridModel;

class GridPaging {
public:
    GridPaging() { request_.sortDirection = SortDirection::None; }

    // Whether the window from `start` of `size` rows is the one fetched last.
    bool isLoaded(std::int64_t start, int size) const {
        return start == loadedStart_ && size == loadedSize_;
    }
    // The next load fetches even when the window did not move.
    void forget();
    // A page is being fetched: painting and new fetches wait.
    bool loading() const { return loading_; }
    // The number of rows of the whole list, as the pager reported it last.
    std::int64_t totalRows() const { return totalRows_; }
    // Whether that number is only a lower bound the pager is still counting on from.
    bool totalProvisional() const { return provisional_; }
    // Asks the pager for the count alone: another slice of it, or (`exact`) the rest of it.
    // Answers whether totalRows changed. Does nothing while the total is final.
    // `keys` are the grid's column keys, as a page request carries them.
    bool countOn(Pager& pager, int sourceId, const std::vector<std::wstring>& keys, bool exact);

    // Fetches the window from `start` of `size` rows into `model`, replacing its rows, and moves
    // `start` back when the list ended before it. `beforeReplace` runs once the window counts as
    // loaded and before the stored rows go (the grid ends an edit there, while its row can still
    // be found); `start` is read after it.
    void load(Pager& pager, int sourceId, std::int64_t& start, int size, GridModel& model,
              const std::function<void()>& beforeReplace);

    // Asks the pager for rows from `start` in the current order and filters without changing
    // what the grid holds (for assistive technology reading rows out of view).
    bool fetchAside(Pager& pager, int sourceId, std::int64_t start, int size,
                    const std::vector<std::wstring>& keys,
                    std::vector<std::vector<std::wstring>>& rows);

    // Sorts by the column with this key (ascending, or the other way when it sorts by it
    // already); the next load fetches.
    void sortBy(const std::wstring& column);
    const std::wstring& sortColumn() const { return request_.sortColumn; }
    SortDirection sortDirection() const { return request_.sortDirection; }
    void setFilters(std::vector<FilterTerm> filters) { request_.filters = std::move(filters); }

private:
    PageRequest request_;
    bool loading_ = false;
    std::int64_t loadedStart_ = -1;
    std::int64_t loadedSize_ = -1;
    std::int64_t totalRows_ = 0;
    bool provisional_ = false;
};

} // namespace tv
