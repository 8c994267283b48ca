// Regions over cairo regions; a null region is the empty one.
#include "platform/Region.h"

#include "platform/internal/Cairo.h"

#include <algorithm>

namespace tv::platform {

namespace detail {
void releaseRegion(cairo_region_t* region) noexcept {
    cairo_region_destroy(region);
}
} // namespace detail

namespace {

// Cairo wants a width and height that are never negative, so a reversed Rect becomes zero-sized.
cairo_rectangle_int_t toCairo(const Rect& r) {
    return {r.left, r.top, std::max(0, r.width()), std::max(0, r.height())};
}
Rect fromCairo(const cairo_rectangle_int_t& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

} // namespace

Region::Region() = default;

Region::Region(const Rect& r) {
    unite(r);
}

Region::Region(std::span<const Rect> rects) {
    for (const Rect& r : rects)
        unite(r);
}

// Copies are deep: each Region owns its own cairo region, and the copy of an empty one stays null.
Region::Region(const Region& o) {
    if (o.region_)
        region_.reset(cairo_region_copy(o.region_.get()));
}

Region& Region::operator=(const Region& o) {
    if (this != &o)
        region_.reset(o.region_ ? cairo_region_copy(o.region_.get()) : nullptr);
    return *this;
}

// The cairo region is created only when something is added, so empty regions cost nothing. Every
// path that reads region_ must treat null as empty.
cairo_region_t* Region::ensure() {
    if (!region_)
        region_.reset(cairo_region_create());
    return region_.get();
}

bool Region::isEmpty() const {
    return !region_ || cairo_region_is_empty(region_.get());
}

Rect Region::bounds() const {
    if (isEmpty())
        return {};
    cairo_rectangle_int_t c;
    cairo_region_get_extents(region_.get(), &c);
    return fromCairo(c);
}

bool Region::contains(Point p) const {
    return region_ && cairo_region_contains_point(region_.get(), p.x, p.y);
}

// Cairo answers IN, PART or OUT; anything but OUT means the rectangle touches the region.
bool Region::intersects(const Rect& r) const {
    if (r.isEmpty() || !region_)
        return false;
    const cairo_rectangle_int_t c = toCairo(r);
    return cairo_region_contains_rectangle(region_.get(), &c) != CAIRO_REGION_OVERLAP_OUT;
}

// An empty region gives no rectangles; otherwise they come in the order Cairo stores them.
std::vector<Rect> Region::rects() const {
    std::vector<Rect> out;
    if (!region_)
        return out;
    const int n = cairo_region_num_rectangles(region_.get());
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(region_.get(), i, &c);
        out.push_back(fromCairo(c));
    }
    return out;
}

Region& Region::unite(const Rect& r) {
    if (!r.isEmpty()) {
        const cairo_rectangle_int_t c = toCairo(r);
        cairo_region_union_rectangle(ensure(), &c);
    }
    return *this;
}
Region& Region::unite(const Region& o) {
    if (!o.isEmpty())
        cairo_region_union(ensure(), o.region_.get());
    return *this;
}
// Intersecting with nothing leaves nothing, so an empty rectangle drops the region, while an
// already empty region stays as it is.
Region& Region::intersect(const Rect& r) {
    if (!region_)
        return *this;
    if (r.isEmpty()) {
        region_.reset();
        return *this;
    }
    const cairo_rectangle_int_t c = toCairo(r);
    cairo_region_intersect_rectangle(region_.get(), &c);
    return *this;
}
// A null other region is empty, so the intersection becomes empty as well.
Region& Region::intersect(const Region& o) {
    if (!region_)
        return *this;
    if (!o.region_) {
        region_.reset();
        return *this;
    }
    cairo_region_intersect(region_.get(), o.region_.get());
    return *this;
}
// Subtracting from an empty region, or subtracting nothing, leaves the region unchanged.
Region& Region::subtract(const Rect& r) {
    if (region_ && !r.isEmpty()) {
        const cairo_rectangle_int_t c = toCairo(r);
        cairo_region_subtract_rectangle(region_.get(), &c);
    }
    return *this;
}
Region& Region::subtract(const Region& o) {
    if (region_ && o.region_)
        cairo_region_subtract(region_.get(), o.region_.get());
    return *this;
}
Region& Region::offset(int dx, int dy) {
    if (region_)
        cairo_region_translate(region_.get(), dx, dy);
    return *this;
}

// A null region and a region that was created but emptied must compare equal, so emptiness is
// settled before Cairo compares rectangles.
bool operator==(const Region& a, const Region& b) {
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty();
    return cairo_region_equal(a.region_.get(), b.region_.get());
}

} // namespace tv::platform
