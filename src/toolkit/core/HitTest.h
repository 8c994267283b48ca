#pragma once
// The toolkit's hit test for the parts it draws itself (button faces, bar buttons, menu entries,
// calendar cells, scroll-bar parts, popups): every edge of the rectangle counts as inside, unlike
// platform::Rect::contains, which leaves the right and bottom edges out. An empty rectangle holds
// nothing.

#include "platform/Geometry.h"

namespace tv {

inline bool insideInclusive(const platform::Rect& r, int x, int y) {
    return !r.isEmpty() && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

} // namespace tv
