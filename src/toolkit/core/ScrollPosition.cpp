/*
 * Derives the end of a scrolled view and the target of each scroll move. Each move checks the edge
 * it would leave from first and answers nothing there, so a view at the top or bottom ignores that
 * key or turn.
 */
#include "toolkit/core/ScrollPosition.h"

#include <algorithm>

namespace tv {

void ScrollPosition::place(std::int64_t total) {
    // Example: first 10, visible 5, partialSlot true and total 100 give last 14, shown in part.
    // With total 12 the clamp gives last 11, shown whole, because the view reaches past the data.
    last = first + visible - 1;
    partialLast = partialSlot;
    if (last > total - 1) {
        last = total - 1;
        partialLast = false;
    }
}

std::optional<std::int64_t> ScrollPosition::wheel(int notches, std::int64_t total) const {
    if (notches > 0) {
        if (first <= 0)
            return std::nullopt;
        return std::max<std::int64_t>(0, first - notches);
    }
    // A wheel event of 0 notches, which is part of a notch, moves nothing.
    if (notches == 0 || !canScrollDown(total))
        return std::nullopt;
    // One unit per notch, stopping at the step that brings the last unit into view (a partly
    // shown one takes one more turn).
    const std::int64_t page = std::max(1, visible);
    std::int64_t next = first;
    for (int i = 0; i < -notches; ++i) {
        ++next;
        if (next + page - 1 >= total - 1)
            break;
    }
    return std::min(next, std::max<std::int64_t>(0, total - 1));
}

std::optional<std::int64_t> ScrollPosition::lineUp() const {
    if (first <= 0)
        return std::nullopt;
    return first - 1;
}

std::optional<std::int64_t> ScrollPosition::lineDown(std::int64_t total) const {
    if (!canScrollDown(total))
        return std::nullopt;
    return first + 1;
}

std::optional<std::int64_t> ScrollPosition::pageUp(int step) const {
    if (first <= 0)
        return std::nullopt;
    return std::max<std::int64_t>(0, first - step);
}

std::optional<std::int64_t> ScrollPosition::pageDown(int step, std::int64_t total) const {
    if (!canScrollDown(total))
        return std::nullopt;
    // Example: step 5, total 20, first 13 give lastStart 15 and min(18, 15) = 15. If first is
    // already 17, max keeps it at 17, so Page Down never moves up.
    const std::int64_t lastStart = std::max<std::int64_t>(0, total - step);
    return std::min(first + step, std::max(lastStart, first));
}

std::optional<std::int64_t> ScrollPosition::home() const {
    if (first <= 0)
        return std::nullopt;
    return 0;
}

std::optional<std::int64_t> ScrollPosition::end(int step, std::int64_t total) const {
    if (!canScrollDown(total))
        return std::nullopt;
    // total 20 and step 5 give 15. A view already past that, at first 17, stays at 17 rather than
    // moving back up.
    return std::max(std::max<std::int64_t>(0, total - step), first);
}

} // namespace tv
