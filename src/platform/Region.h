#pragma once
// A set of pixels made of rectangles: the clip of a device context, the invalid area of a
// window, what a top-level must still put on the screen. A value type; copies are independent.

#include "base/Owned.h"
#include "platform/Geometry.h"
#include "platform/NativeTypes.h"

#include <span>
#include <vector>

namespace tv::platform {

class Region {
public:
    Region(); // empty
    explicit Region(const Rect& r);
    explicit Region(std::span<const Rect> rects);
    Region(const Region& o);
    // A region moved from is empty (and usable).
    Region(Region&&) noexcept = default;
    Region& operator=(const Region& o);
    Region& operator=(Region&&) noexcept = default;
    ~Region() = default;

    bool isEmpty() const;
    Rect bounds() const; // empty Rect when the region is empty
    bool contains(Point p) const;
    bool intersects(const Rect& r) const; // shares at least one pixel with r
    std::vector<Rect> rects() const;      // disjoint rectangles, in banded order

    Region& unite(const Rect& r);
    Region& unite(const Region& o);
    Region& intersect(const Rect& r);
    Region& intersect(const Region& o);
    Region& subtract(const Rect& r);
    Region& subtract(const Region& o);
    Region& offset(int dx, int dy);
    void clear() { region_.reset(); }

    friend bool operator==(const Region& a, const Region& b);

private:
    // Null stands for the empty region, so that empty regions (most invalid areas) cost nothing.
    cairo_region_t* ensure();

    Owned<cairo_region_t, detail::releaseRegion> region_;
};

} // namespace tv::platform
