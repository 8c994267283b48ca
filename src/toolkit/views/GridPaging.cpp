#include "toolkit/views/GridPaging.h"

#include "toolkit/views/GridModel.h"

#include <algorithm>

namespace tv {

void GridPaging::forget() {
    loadedStart_ = -1;
    loadedSize_ = -1;
}

void GridPaging::load(Pager& pager, int sourceId, std::int64_t& start, int size, GridModel& model,
                      const std::function<void()>& beforeReplace) {
    const std::vector<std::wstring> keys = model.keys();
    for (int attempt = 0; attempt < 2; ++attempt) {
        loading_ = true;
        loadedStart_ = start;
        loadedSize_ = size;
        beforeReplace();
        model.rows.clear();

        request_.pageStart = start;
        request_.pageSize = size;
        request_.sourceId = sourceId;

        std::vector<std::vector<std::wstring>> fetched;
        bool ok = false;
        try {
            ok = pager.fetchPage(request_, keys, fetched, totalRows_);
        } catch (...) {
            ok = false;
        }
        if (ok)
            model.assign(std::move(fetched));
        loading_ = false;

        const bool pastTheEnd = ok && model.rows.empty() && start > 0 && start >= totalRows_;
        if (!pastTheEnd)
            break;
        start = std::max<std::int64_t>(0, totalRows_ - size);
    }
}

void GridPaging::sortBy(const std::wstring& column) {
    if (column == request_.sortColumn) {
        request_.sortDirection = request_.sortDirection == 1 ? 2 : 1;
    } else {
        request_.sortColumn = column;
        request_.sortDirection = 1;
    }
    // The order changed even when the window did not move: fetch it again.
    forget();
}

} // namespace tv
