#pragma once
// What the setters of drawn state share: a value is stored only when it differs, so that the
// caller repaints once for a change and never for the same value again.

#include <algorithm>
#include <utility>
#include <vector>

namespace tv {

// Stores `value` in `field`; answers whether it differed.
template <class T, class V> bool assignChanged(T& field, V&& value) {
    if (field == value)
        return false;
    field = std::forward<V>(value);
    return true;
}

// Replaces a list whose entries are drawn one by one, each keeping in `rect` where the last paint
// put it: the new entries are placed by the next paint. Answers false, and keeps the list, when
// every entry draws and answers as before by `same`.
template <class Entry, class Same>
bool replaceDrawnEntries(std::vector<Entry>& entries, std::vector<Entry> next, Same same) {
    for (Entry& entry : next)
        entry.rect = {};
    if (std::equal(next.begin(), next.end(), entries.begin(), entries.end(), same))
        return false;
    entries = std::move(next);
    return true;
}

} // namespace tv
