#pragma once
// For the windowing layer's own sources, its backends and its tests only: Cairo itself, owners
// for its objects, and the way to the Cairo objects behind the public drawing types. Public
// headers name Cairo's types (NativeTypes.h) but never include Cairo, so the toolkit draws only
// through Dc.

#include "base/Owned.h"
#include "platform/Dc.h"
#include "platform/Image.h"

#include <cairo.h>

#include <cstdint>

namespace tv::platform {

// The same owner types the public classes hold (their release functions call Cairo's).
using CairoPtr = Owned<cairo_t, detail::releaseCairo>;
using SurfacePtr = Owned<cairo_surface_t, detail::releaseSurface>;
using CairoRegionPtr = Owned<cairo_region_t, detail::releaseRegion>;

// A new owning reference to a surface someone else owns.
inline SurfacePtr retainSurface(cairo_surface_t* s) {
    return SurfacePtr(s ? cairo_surface_reference(s) : nullptr);
}

namespace detail {
// Whoever takes the Cairo objects out draws or reads on them directly: a held-back fill is
// drawn first.
struct CairoAccess {
    static cairo_t* context(const Dc& dc) {
        settleDeferredFill();
        return dc.cr_.get();
    }
    static cairo_surface_t* target(const Dc& dc) {
        settleDeferredFill();
        return dc.surface();
    }
    static cairo_surface_t* surface(const Bitmap& b) {
        settleDeferredFill();
        return b.surface_.get();
    }
    static cairo_surface_t* surface(const Image& i) { return i.surface(); }
    static Bitmap wrap(cairo_surface_t* s);
    // Draws a held-back fill of `dc` in its rows [top, bottom), or only marks them done when
    // `covered` (a fill across the whole width is about to cover them); another Dc's held-back
    // fill is drawn whole.
    static void settleRows(Dc& dc, int top, int bottom, bool covered) noexcept;
    // The image's `part` scaled to width x height device pixels for a screen of `scale`: made at
    // the first request and kept with the image (borrowed; valid until the next request for the
    // same image). Null when the copy would be too large to keep.
    static cairo_surface_t* scaled(const Image& image, const Rect& part, int width, int height,
                                   int scale);
};

// How many times an image has been scaled for drawing since the program started: a draw that
// finds its scaled copy kept does not count.
std::uint64_t imageRescaleCount();
void countImageRescale();
} // namespace detail

// The Cairo context a Dc draws with (null for a dead Dc or a memory Dc without a bitmap).
inline cairo_t* cairoOf(const Dc& dc) {
    return detail::CairoAccess::context(dc);
}
// The surface a Dc draws on (null when it draws on nothing).
inline cairo_surface_t* cairoTargetOf(const Dc& dc) {
    return detail::CairoAccess::target(dc);
}
// A bitmap's picture (an RGB24 image surface) or an image's pixels (premultiplied ARGB32);
// borrowed, null for a null one.
inline cairo_surface_t* cairoSurfaceOf(const Bitmap& b) {
    return detail::CairoAccess::surface(b);
}
inline cairo_surface_t* cairoSurfaceOf(const Image& i) {
    return detail::CairoAccess::surface(i);
}
// A bitmap sharing an existing image surface (takes a new reference); null for anything that is
// not a readable image surface.
inline Bitmap bitmapOf(cairo_surface_t* s) {
    return detail::CairoAccess::wrap(s);
}

// Device pixels per layer pixel of a picture (Cairo's device scale, 1 when none is set).
inline int deviceScaleOf(cairo_surface_t* s) {
    if (!s)
        return 1;
    double x = 1.0, y = 1.0;
    cairo_surface_get_device_scale(s, &x, &y);
    const int n = static_cast<int>(x + 0.5);
    return n >= 1 ? n : 1;
}

// An image of width x height layer pixels at `scale` device pixels per layer pixel (RGB24), so
// drawing on it in layer pixels lands on the scaled device pixels.
inline cairo_surface_t* createScaledImage(int width, int height, int scale) {
    scale = scale < 1 ? 1 : scale;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * scale,
                                                    height * scale);
    if (scale > 1 && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
        cairo_surface_set_device_scale(s, scale, scale);
    return s;
}

// Draws on a page measured in points (PDF, PostScript, a print job) in the device pixels of a
// printer of `dpi` dots per inch.
Dc::Target printerTarget(cairo_surface_t* page, int dpi);

} // namespace tv::platform
