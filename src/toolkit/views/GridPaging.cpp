/*
 * Drives the Pager for one grid: load replaces the model's rows with the current window,
 * fetchAside and countOn ask the same pager without touching those rows, and sortBy changes the
 * order for the next load. The shared request_ carries sort and filters into every call, and
 * loading_ is set around each pager call so fetchAside and countOn refuse to run during a fetch.
 */
#include "toolkit/views/GridPaging.h"

#include "toolkit/views/GridModel.h"

#include <algorithm>

namespace tv {

namespace {

// Asks the pager; a pager that throws has not answered.
bool ask(Pager& pager, const PageRequest& request, const std::vector<std::wstring>& keys,
         std::vector<std::vector<std::wstring>>& rows, std::int64_t& total) {
    // Any exception counts as a refusal, so callers see only true or false.
    try {
        return pager.fetchPage(request, keys, rows, total);
    } catch (...) {
        return false;
    }
}

} // namespace

void GridPaging::forget() {
    loadedStart_ = -1;
    loadedSize_ = -1;
}

void GridPaging::load(Pager& pager, int sourceId, std::int64_t& start, int size, GridModel& model,
                      const std::function<void()>& beforeReplace) {
    const std::vector<std::wstring> keys = model.keys();
    for (int attempt = 0; attempt < 2; ++attempt) {
        loading_ = true;
        // The window is marked loaded before beforeReplace and before the rows are cleared, so a
        // failed fetch still counts as loaded and leaves the model empty.
        loadedStart_ = start;
        loadedSize_ = size;
        beforeReplace();
        model.rows.clear();

        request_.pageStart = start;
        request_.pageSize = size;
        request_.sourceId = sourceId;

        std::vector<std::vector<std::wstring>> fetched;
        request_.exactTotal = attempt > 0; // a retry needs the true end
        // Cleared before asking: only a pager that sets it marks the total as a lower bound.
        request_.totalProvisional = false;
        const bool ok = ask(pager, request_, keys, fetched, totalRows_);
        provisional_ = ok && request_.totalProvisional;
        if (ok)
            model.assign(std::move(fetched));
        loading_ = false;

        // Example: the list shrank to 120 rows while the window starts at 200 with 50 rows;
        // nothing comes back, so start moves to 70 and the second attempt asks for an exact total.
        // A second empty answer is kept.
        const bool pastTheEnd = ok && model.rows.empty() && start > 0 && start >= totalRows_;
        if (!pastTheEnd)
            break;
        start = std::max<std::int64_t>(0, totalRows_ - size);
    }
}

bool GridPaging::fetchAside(Pager& pager, int sourceId, std::int64_t start, int size,
                            const std::vector<std::wstring>& keys,
                            std::vector<std::vector<std::wstring>>& rows) {
    if (loading_)
        return false;
    PageRequest request = request_;
    request.sourceId = sourceId;
    request.pageStart = start;
    request.pageSize = size;
    request.exactTotal = false;
    request.totalProvisional = false;
    // The count a side fetch reports is discarded; only the rows are returned.
    std::int64_t total = totalRows_;
    loading_ = true;
    const bool ok = ask(pager, request, keys, rows, total);
    loading_ = false;
    return ok;
}

bool GridPaging::countOn(Pager& pager, int sourceId, const std::vector<std::wstring>& keys,
                         bool exact) {
    if (!provisional_ || loading_)
        return false;
    PageRequest request = request_;
    request.sourceId = sourceId;
    // A pageSize of 0 asks for the count alone; a window never loaded (-1) counts from row 0.
    request.pageStart = std::max<std::int64_t>(0, loadedStart_);
    request.pageSize = 0;
    request.exactTotal = exact;
    request.totalProvisional = false;
    std::vector<std::vector<std::wstring>> none;
    std::int64_t total = totalRows_;
    loading_ = true;
    const bool ok = ask(pager, request, keys, none, total);
    loading_ = false;
    if (!ok) {
        // The pager no longer answers: keep what is known and stop asking.
        provisional_ = false;
        return false;
    }
    provisional_ = request.totalProvisional;
    const bool changed = total != totalRows_;
    totalRows_ = total;
    return changed;
}

void GridPaging::sortBy(const std::wstring& column) {
    // A second click on the same key flips the direction; from None it becomes Ascending.
    if (column == request_.sortColumn) {
        request_.sortDirection = request_.sortDirection == SortDirection::Ascending
                                     ? SortDirection::Descending
                                     : SortDirection::Ascending;
    } else {
        request_.sortColumn = column;
        request_.sortDirection = SortDirection::Ascending;
    }
    // The order changed even when the window did not move: fetch it again.
    forget();
}

} // namespace tv
