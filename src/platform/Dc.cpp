// The device context. Shapes are rasterised here on the pixel grid (spans and runs filled as
// pixel-aligned rectangles with antialiasing off), so every pixel is where the toolkit's
// integer geometry puts it; text goes through Pango with antialiasing.
#include "platform/Dc.h"

#include "platform/FontEngine.h"
#include "platform/Image.h"
#include "platform/internal/Cairo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace tv::platform {

namespace {
// The one Dc holding back a fill, if any. Drawing happens on the UI thread only, and every
// operation settles it first, so at most one fill is ever outstanding.
Dc* gDeferred = nullptr;
// Per row of that Dc's clip bounds: whether the row is done (the held-back fill drawn there, or
// the whole row covered since by another fill), and how many rows are not.
std::vector<bool> gRowDone;
int gRowsLeft = 0;
} // namespace

namespace detail {
void releaseCairo(cairo_t* cr) noexcept {
    cairo_destroy(cr);
}

void settleDeferredFill() noexcept {
    if (gDeferred)
        gDeferred->drawDeferredFill();
}

Bitmap CairoAccess::wrap(cairo_surface_t* surface) {
    Bitmap b;
    if (surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
        b.surface_ = retainSurface(surface);
    return b;
}
} // namespace detail

namespace {

constexpr int kUnbounded = 1 << 24; // extent used for surfaces without a size (e.g. recordings)

void setSource(cairo_t* cr, Colorref c) {
    cairo_set_source_rgb(cr, redOf(c) / 255.0, greenOf(c) / 255.0, blueOf(c) / 255.0);
}

// (x, y) in device pixels.
Colorref readPixel(cairo_surface_t* s, int x, int y) {
    if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE)
        return invalidColor;
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return invalidColor;
    const cairo_format_t format = cairo_image_surface_get_format(s);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return invalidColor;
    cairo_surface_flush(s);
    const unsigned char* row =
        cairo_image_surface_get_data(s) + static_cast<long>(y) * cairo_image_surface_get_stride(s);
    const std::uint32_t px = reinterpret_cast<const std::uint32_t*>(row)[x];
    int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    if (format == CAIRO_FORMAT_ARGB32) {
        const int a = (px >> 24) & 0xFF;
        if (a == 0)
            return 0;
        if (a < 255) {
            r = std::min(255, r * 255 / a);
            g = std::min(255, g * 255 / a);
            b = std::min(255, b * 255 / a);
        }
    }
    return rgb(r, g, b);
}

// Fills device pixels [x0, x1) x [y0, y1), already clipped to the image, with an opaque colour
// straight in the image's memory: the same pixels Cairo writes for an opaque pixel-aligned
// rectangle, without its path and compositing machinery. False when the surface is not a 32-bit
// image (the caller then draws through Cairo).
bool fillImage(cairo_surface_t* s, int x0, int y0, int x1, int y1, Colorref c) {
    if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(s);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return false;
    if (x1 <= x0 || y1 <= y0)
        return true;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const long stride = cairo_image_surface_get_stride(s);
    if (!data)
        return false;
    const std::uint32_t px = 0xFF000000u | (std::uint32_t(redOf(c)) << 16) |
                             (std::uint32_t(greenOf(c)) << 8) | std::uint32_t(blueOf(c));
    const int w = x1 - x0;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride) + x0;
        std::fill(row, row + w, px);
    }
    cairo_surface_mark_dirty(s);
    return true;
}

// Before drawing inside d (surface pixels): the held-back fill in d's rows.
void settleRows(Dc& dc, const Rect& d) {
    if (gDeferred && !d.isEmpty())
        detail::CairoAccess::settleRows(dc, d.top, d.bottom, false);
}

unsigned layoutOptions(unsigned format) {
    using namespace detail;
    unsigned o = 0;
    if (format & dt::SingleLine)
        o |= layout::SingleLine;
    else if (format & dt::WordBreak)
        o |= layout::Wrap;
    if (format & dt::EndEllipsis)
        o |= layout::Ellipsis;
    if (!(format & dt::NoPrefix)) {
        o |= layout::Prefix;
        if (format & dt::HidePrefix)
            o |= layout::HidePrefix;
    }
    return o;
}

// A horizontal run of pixels [x0, x1] (inclusive) in one row.
struct Span {
    int x0 = 0;
    int x1 = -1;
    bool empty() const { return x1 < x0; }
};

// The row spans of a box [l, r) x [t, b) whose corners are quarter ellipses of cw x ch: a pixel
// belongs to the shape when its centre lies inside. cw = width and ch = height give an ellipse.
std::vector<Span> roundBoxSpans(int l, int t, int r, int b, int cw, int ch) {
    std::vector<Span> spans;
    if (r <= l || b <= t)
        return spans;
    spans.resize(static_cast<std::size_t>(b - t));
    const double rx = std::min(cw, r - l) / 2.0;
    const double ry = std::min(ch, b - t) / 2.0;
    for (int y = t; y < b; ++y) {
        Span& s = spans[static_cast<std::size_t>(y - t)];
        s = {l, r - 1};
        if (rx <= 0 || ry <= 0)
            continue;
        const double yc = y + 0.5;
        double dy = 0;
        if (yc < t + ry)
            dy = (t + ry) - yc;
        else if (yc > b - ry)
            dy = yc - (b - ry);
        if (dy <= 0)
            continue;
        const double q = 1.0 - (dy / ry) * (dy / ry);
        const double dx = q > 0 ? rx * std::sqrt(q) : 0.0;
        const double leftEdge = l + rx - dx;
        const double rightEdge = r - rx + dx;
        s.x0 = static_cast<int>(std::ceil(leftEdge - 0.5 - 1e-9));
        s.x1 = static_cast<int>(std::floor(rightEdge - 0.5 + 1e-9));
    }
    return spans;
}

// The pixels of the line from a to b, b included, stepping one pixel along the longer axis at a
// time (midpoint rule; exact halves stay on the current row or column).
template <class Plot> void walkLine(Point a, Point b, Plot&& plot) {
    const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int x = a.x, y = a.y;
    // One walk for both slopes: `along` steps every pixel, `across` when the error says so.
    const auto walk = [&](int& along, int& across, int dAlong, int dAcross, int sAlong,
                          int sAcross) {
        int err = 2 * dAcross - dAlong;
        for (int i = 0; i <= dAlong; ++i, along += sAlong) {
            plot(x, y);
            if (err > 0) {
                across += sAcross;
                err -= 2 * dAlong;
            }
            err += 2 * dAcross;
        }
    };
    if (dx >= dy)
        walk(x, y, dx, dy, sx, sy);
    else
        walk(y, x, dy, dx, sy, sx);
}

// On/off lengths of the pen patterns, starting with "on".
std::span<const int> penPattern(PenStyle style) {
    static constexpr int dash[] = {18, 6};
    static constexpr int dot[] = {3, 3};
    static constexpr int dashDot[] = {9, 6, 3, 6};
    switch (style) {
    case PenStyle::Dash:
        return dash;
    case PenStyle::Dot:
        return dot;
    case PenStyle::DashDot:
        return dashDot;
    default:
        return {};
    }
}

bool patternOn(std::span<const int> pattern, int phase) {
    if (pattern.empty())
        return true;
    int period = 0;
    for (int v : pattern)
        period += v;
    int p = phase % period;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (p < pattern[i])
            return i % 2 == 0;
        p -= pattern[i];
    }
    return true;
}

} // namespace

Colorref sysColor(SysColor which) {
    switch (which) {
    case SysColor::Window:
        return rgb(255, 255, 255);
    case SysColor::WindowText:
        return rgb(0, 0, 0);
    case SysColor::ButtonFace:
        return rgb(240, 240, 240);
    case SysColor::ButtonHighlight:
        return rgb(255, 255, 255);
    case SysColor::ButtonLight:
        return rgb(227, 227, 227);
    case SysColor::ButtonShadow:
        return rgb(160, 160, 160);
    case SysColor::ButtonDarkShadow:
        return rgb(105, 105, 105);
    case SysColor::Highlight:
        return rgb(0, 120, 215);
    case SysColor::HighlightText:
        return rgb(255, 255, 255);
    case SysColor::GrayText:
        return rgb(109, 109, 109);
    }
    return 0;
}

// ---- Bitmap --------------------------------------------------------------------------------

Bitmap::Bitmap(int width, int height, int scale) {
    scale = std::clamp(scale, 1, 4);
    if (width <= 0 || height <= 0 || width * scale > 32767 || height * scale > 32767)
        return;
    SurfacePtr s(createScaledImage(width, height, scale));
    if (cairo_surface_status(s.get()) == CAIRO_STATUS_SUCCESS)
        surface_ = std::move(s);
}

int Bitmap::scale() const {
    return deviceScaleOf(surface_.get());
}
int Bitmap::width() const {
    return surface_ ? cairo_image_surface_get_width(surface_.get()) / scale() : 0;
}
int Bitmap::height() const {
    return surface_ ? cairo_image_surface_get_height(surface_.get()) / scale() : 0;
}

Colorref Bitmap::pixel(int x, int y) const {
    detail::settleDeferredFill();
    if (x < 0 || y < 0)
        return invalidColor;
    const int n = scale();
    return readPixel(surface_.get(), x * n, y * n);
}

Colorref Bitmap::devicePixel(int x, int y) const {
    detail::settleDeferredFill();
    return readPixel(surface_.get(), x, y);
}

bool Bitmap::writePng(const std::string& path, std::string* error) const {
    if (!surface_) {
        if (error)
            *error = "no bitmap";
        return false;
    }
    detail::settleDeferredFill();
    cairo_surface_flush(surface_.get());
    const cairo_status_t st = cairo_surface_write_to_png(surface_.get(), path.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error)
            *error = cairo_status_to_string(st);
        return false;
    }
    return true;
}

// ---- Dc: construction ----------------------------------------------------------------------

Dc::Dc() = default;

Dc::Dc(const Target& target) {
    logPixelsY_ = target.logPixelsY > 0 ? target.logPixelsY : 96;
    unitsPerPixel_ = target.unitsPerPixel > 0 ? target.unitsPerPixel : 1.0;
    state_.origin = target.origin;
    if (target.clip) {
        Region clip = *target.clip;
        clip.offset(target.origin.x, target.origin.y);
        baseClip_ = std::move(clip);
    }
    attach(target.surface ? target.surface : cairoSurfaceOf(target.bitmap));
}

Dc::Dc(const Bitmap& bitmap) {
    memory_ = true;
    selectBitmap(bitmap);
}

Dc::Dc(Dc&&) noexcept = default;
Dc& Dc::operator=(Dc&&) noexcept = default;
Dc::~Dc() {
    if (gDeferred == this)
        drawDeferredFill();
}

void Dc::drawDeferredFill() noexcept {
    detail::CairoAccess::settleRows(*this, effectiveBounds_.top, effectiveBounds_.bottom, false);
}

// The held-back fill is drawn a band of rows at a time, just before something is drawn over the
// band, and never in rows that a later fill covers from edge to edge (a grid's striped rows):
// each pixel is written about once, and the band is still in the cache when text is blended
// onto it. The clip has not changed since the fill was held back (changing it settles first),
// and the fill covered all of it, so drawing it row by row gives the same pixels.
void detail::CairoAccess::settleRows(Dc& dc, int top, int bottom, bool covered) noexcept {
    if (!gDeferred)
        return;
    if (gDeferred != &dc) {
        settleDeferredFill();
        return;
    }
    const Rect& b = dc.effectiveBounds_;
    top = std::max(top, b.top);
    bottom = std::min(bottom, b.bottom);
    if (dc.cr_ && dc.deferredFill_) {
        for (int y = top; y < bottom;) {
            if (gRowDone[static_cast<std::size_t>(y - b.top)]) {
                ++y;
                continue;
            }
            const int from = y;
            for (; y < bottom && !gRowDone[static_cast<std::size_t>(y - b.top)]; ++y)
                gRowDone[static_cast<std::size_t>(y - b.top)] = true;
            gRowsLeft -= y - from;
            if (!covered)
                dc.fillVisible({b.left, from, b.right, y}, *dc.deferredFill_);
        }
    }
    if (!dc.cr_ || !dc.deferredFill_ || gRowsLeft <= 0) {
        dc.deferredFill_.reset();
        gRowDone.clear();
        gRowsLeft = 0;
        gDeferred = nullptr;
    }
}

void Dc::fillVisible(const Rect& d, Colorref c) {
    cairo_t* cr = cr_.get();
    if (imageTarget_ && effectiveIsRect_) {
        const Rect v = d.intersect(effectiveBounds_);
        const int n = deviceScale_;
        if (fillImage(cairo_get_target(cr), v.left * n, v.top * n, v.right * n, v.bottom * n, c))
            return;
    }
    setSource(cr, c);
    cairo_rectangle(cr, d.left, d.top, d.width(), d.height());
    cairo_fill(cr);
}

void Dc::attach(cairo_surface_t* surface) {
    detail::settleDeferredFill();
    cr_.reset();
    imageTarget_ = false;
    extent_ = {};
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return;
    CairoPtr cr(cairo_create(surface));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_scale(cr.get(), unitsPerPixel_, unitsPerPixel_);
    // Shapes land on whole pixels; text keeps its own (grey) antialiasing from the font options.
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    deviceScale_ = deviceScaleOf(surface);
    imageTarget_ =
        cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE && unitsPerPixel_ == 1.0;
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        extent_ = {0, 0, cairo_image_surface_get_width(surface) / deviceScale_,
                   cairo_image_surface_get_height(surface) / deviceScale_};
    } else {
        double x1, y1, x2, y2;
        cairo_clip_extents(cr.get(), &x1, &y1, &x2, &y2);
        auto clampi = [](double v) {
            return static_cast<int>(std::clamp(v, -double(kUnbounded), double(kUnbounded)));
        };
        extent_ = {clampi(std::floor(x1)), clampi(std::floor(y1)), clampi(std::ceil(x2)),
                   clampi(std::ceil(y2))};
    }
    cr_ = std::move(cr);
    applyClip();
}

Dc Dc::createCompatibleDc() const {
    Dc dc;
    dc.memory_ = true;
    dc.logPixelsY_ = logPixelsY_;
    return dc;
}

Bitmap Dc::createCompatibleBitmap(int width, int height) const {
    return Bitmap(width, height, unitsPerPixel_ == 1.0 ? deviceScale_ : 1);
}

Bitmap Dc::selectBitmap(const Bitmap& bitmap) {
    if (!memory_)
        return {};
    Bitmap previous = bitmap_;
    bitmap_ = bitmap;
    unitsPerPixel_ = 1.0;
    baseClip_.reset();
    attach(cairoSurfaceOf(bitmap_));
    return previous;
}

cairo_surface_t* Dc::surface() const {
    return cr_ ? cairo_get_target(cr_.get()) : nullptr;
}

bool Dc::writePng(const std::string& path, std::string* error) const {
    detail::settleDeferredFill();
    cairo_surface_t* s = surface();
    if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) {
        if (error)
            *error = "the device context has no image to write";
        return false;
    }
    return bitmapOf(s).writePng(path, error);
}

// ---- Dc: state -----------------------------------------------------------------------------

Colorref Dc::setTextColor(Colorref c) {
    return std::exchange(state_.textColor, c);
}
Colorref Dc::setBkColor(Colorref c) {
    return std::exchange(state_.bkColor, c);
}
BkMode Dc::setBkMode(BkMode m) {
    return std::exchange(state_.bkMode, m);
}
Pen Dc::selectPen(const Pen& p) {
    return std::exchange(state_.pen, p);
}
Brush Dc::selectBrush(const Brush& b) {
    return std::exchange(state_.brush, b);
}
Font Dc::selectFont(const Font& f) {
    return std::exchange(state_.font, f);
}
Point Dc::setViewportOrigin(Point origin) {
    return std::exchange(state_.origin, origin);
}

const Font& Dc::effectiveFont() const {
    if (state_.font)
        return state_.font;
    if (!defaultFont_ || defaultFontDpi_ != logPixelsY_) {
        defaultFont_ = Font::fromPoints(L"Arial", 11, logPixelsY_);
        defaultFontDpi_ = logPixelsY_;
    }
    return defaultFont_;
}

int Dc::save() {
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

bool Dc::restore(int level) {
    const int depth = static_cast<int>(saved_.size());
    const int target = level < 0 ? depth + level + 1 : level;
    if (level == 0 || target < 1 || target > depth)
        return false;
    state_ = saved_[static_cast<std::size_t>(target - 1)];
    saved_.resize(static_cast<std::size_t>(target - 1));
    applyClip();
    return true;
}

// ---- Dc: clipping --------------------------------------------------------------------------

void Dc::applyClip() {
    detail::settleDeferredFill();
    Region effective(extent_);
    if (baseClip_)
        effective.intersect(*baseClip_);
    if (state_.userClip)
        effective.intersect(*state_.userClip);
    effectiveBounds_ = effective.bounds();
    effectiveIsRect_ = effective.rects().size() <= 1;
    effective_ = std::move(effective);
    if (!cr_)
        return;
    cairo_t* cr = cr_.get();
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    if (effective_.isEmpty()) {
        cairo_rectangle(cr, 0, 0, 0, 0);
    } else {
        for (const Rect& r : effective_.rects())
            cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    }
    cairo_clip(cr);
}

Rect Dc::toDevice(const Rect& r) const {
    return r.offset(state_.origin.x, state_.origin.y);
}

bool Dc::intersectClipRect(const Rect& r) {
    const Rect d = toDevice(r);
    if (state_.userClip)
        state_.userClip->intersect(d);
    else
        state_.userClip = Region(d);
    applyClip();
    return !effective_.isEmpty();
}

bool Dc::excludeClipRect(const Rect& r) {
    if (!state_.userClip)
        state_.userClip = Region(extent_);
    state_.userClip->subtract(toDevice(r));
    applyClip();
    return !effective_.isEmpty();
}

bool Dc::selectClipRect(const Rect& r) {
    state_.userClip = Region(toDevice(r));
    applyClip();
    return !effective_.isEmpty();
}

bool Dc::selectClipRegion(const Region* region) {
    if (region) {
        Region d = *region;
        d.offset(state_.origin.x, state_.origin.y);
        state_.userClip = std::move(d);
    } else {
        state_.userClip.reset();
    }
    applyClip();
    return !effective_.isEmpty();
}

Region Dc::clipRegion() const {
    Region r = effective_;
    r.offset(-state_.origin.x, -state_.origin.y);
    return r;
}

Rect Dc::clipBox() const {
    return effectiveBounds_.isEmpty() ? Rect{}
                                      : effectiveBounds_.offset(-state_.origin.x, -state_.origin.y);
}

bool Dc::visibleDevice(const Rect& d) const {
    if (d.isEmpty() || effectiveBounds_.intersect(d).isEmpty())
        return false;
    return effectiveIsRect_ || effective_.intersects(d);
}

bool Dc::rectVisible(const Rect& r) const {
    return visibleDevice(toDevice(r));
}

bool Dc::ptVisible(Point p) const {
    return effective_.contains({p.x + state_.origin.x, p.y + state_.origin.y});
}

// ---- Dc: pixels and rectangles -------------------------------------------------------------

void Dc::addDeviceRect(int x, int y, int w, int h) {
    cairo_rectangle(cr_.get(), x, y, w, h);
}

void Dc::fillDevice(const Rect& d, Colorref c) {
    if (!cr_ || !visibleDevice(d))
        return;
    // A fill of everything the clip lets through is held back: painting often clears an area
    // and then fills it again with the background of what is drawn there, and on a picture of
    // four times the pixels each such pass is megabytes of memory written for nothing.
    const Rect& b = effectiveBounds_;
    if (imageTarget_ && d.intersect(b) == b) {
        if (gDeferred != this)
            detail::settleDeferredFill();
        deferredFill_ = c;
        gDeferred = this;
        gRowDone.assign(static_cast<std::size_t>(b.height()), false);
        gRowsLeft = b.height();
        return;
    }
    // A fill across the whole width covers the held-back fill in its rows.
    const bool fullWidth = d.left <= b.left && d.right >= b.right;
    detail::CairoAccess::settleRows(*this, d.top, d.bottom, fullWidth);
    fillVisible(d, c);
}

void Dc::setPixel(int x, int y, Colorref c) {
    fillDevice(toDevice(Rect::fromSize(x, y, 1, 1)), c);
}

Colorref Dc::getPixel(int x, int y) const {
    detail::settleDeferredFill();
    if (!cr_ || unitsPerPixel_ != 1.0 || !ptVisible({x, y}))
        return invalidColor;
    return readPixel(surface(), (x + state_.origin.x) * deviceScale_,
                     (y + state_.origin.y) * deviceScale_);
}

void Dc::fillRect(const Rect& r, Colorref c) {
    fillDevice(toDevice(r), c);
}

void Dc::fillRect(const Rect& r, const Brush& b) {
    if (!b.isNull())
        fillRect(r, b.color);
}

// The context for drawing in `r`, with `d` set to `r` in surface pixels and the held-back fill
// drawn in its rows; null when there is nothing to draw on or `d` is wholly clipped.
cairo_t* Dc::drawingIn(const Rect& r, Rect& d) {
    d = toDevice(r);
    if (!cr_ || !visibleDevice(d))
        return nullptr;
    settleRows(*this, d);
    return cr_.get();
}

void Dc::frameRect(const Rect& r, Colorref c) {
    Rect d;
    cairo_t* cr = drawingIn(r, d);
    if (!cr)
        return;
    setSource(cr, c);
    const int w = d.width(), h = d.height();
    cairo_rectangle(cr, d.left, d.top, w, 1);
    if (h > 1)
        cairo_rectangle(cr, d.left, d.bottom - 1, w, 1);
    if (h > 2) {
        cairo_rectangle(cr, d.left, d.top + 1, 1, h - 2);
        if (w > 1)
            cairo_rectangle(cr, d.right - 1, d.top + 1, 1, h - 2);
    }
    cairo_fill(cr);
}

void Dc::gradientFill(const Rect& r, Colorref from, Colorref to, bool horizontal) {
    Rect d;
    cairo_t* cr = drawingIn(r, d);
    if (!cr)
        return;
    const int n = horizontal ? d.width() : d.height();
    auto at = [&](int i) {
        return rgb(redOf(from) + (redOf(to) - redOf(from)) * i / n,
                   greenOf(from) + (greenOf(to) - greenOf(from)) * i / n,
                   blueOf(from) + (blueOf(to) - blueOf(from)) * i / n);
    };
    // Neighbouring strips of one colour are filled together.
    int start = 0;
    Colorref current = at(0);
    for (int i = 1; i <= n; ++i) {
        const Colorref next = i < n ? at(i) : current + 1;
        if (i < n && next == current)
            continue;
        setSource(cr, current);
        if (horizontal)
            cairo_rectangle(cr, d.left + start, d.top, i - start, d.height());
        else
            cairo_rectangle(cr, d.left, d.top + start, d.width(), i - start);
        cairo_fill(cr);
        start = i;
        current = next;
    }
}

Rect Dc::drawEdge(const Rect& r, EdgeKind kind, unsigned sides) {
    // Each ring: top-left colour, bottom-right colour.
    struct Ring {
        SysColor topLeft, bottomRight;
    };
    const Ring raisedOuter{SysColor::ButtonLight, SysColor::ButtonDarkShadow};
    const Ring raisedInner{SysColor::ButtonHighlight, SysColor::ButtonShadow};
    const Ring sunkenOuter{SysColor::ButtonShadow, SysColor::ButtonHighlight};
    const Ring sunkenInner{SysColor::ButtonDarkShadow, SysColor::ButtonLight};
    std::vector<Ring> rings;
    switch (kind) {
    case EdgeKind::Raised:
        rings = {raisedOuter, raisedInner};
        break;
    case EdgeKind::Sunken:
        rings = {sunkenOuter, sunkenInner};
        break;
    case EdgeKind::Etched:
        rings = {sunkenOuter, raisedInner};
        break;
    case EdgeKind::Bump:
        rings = {raisedOuter, sunkenInner};
        break;
    case EdgeKind::RaisedOuter:
        rings = {raisedOuter};
        break;
    case EdgeKind::RaisedInner:
        rings = {raisedInner};
        break;
    case EdgeKind::SunkenOuter:
        rings = {sunkenOuter};
        break;
    case EdgeKind::SunkenInner:
        rings = {sunkenInner};
        break;
    }
    Rect in = r;
    for (const Ring& ring : rings) {
        if (in.isEmpty())
            break;
        const Colorref tl = sysColor(ring.topLeft), br = sysColor(ring.bottomRight);
        // The top-left colour stops one pixel short of the far corners, which take the
        // bottom-right colour, so each ring reads as light above and dark below.
        if (sides & edge::Left)
            fillRect({in.left, in.top, in.left + 1, in.bottom - 1}, tl);
        if (sides & edge::Top)
            fillRect({in.left, in.top, in.right - 1, in.top + 1}, tl);
        if (sides & edge::Right)
            fillRect({in.right - 1, in.top, in.right, in.bottom}, br);
        if (sides & edge::Bottom)
            fillRect({in.left, in.bottom - 1, in.right, in.bottom}, br);
        if (sides & edge::Left)
            ++in.left;
        if (sides & edge::Top)
            ++in.top;
        if (sides & edge::Right)
            --in.right;
        if (sides & edge::Bottom)
            --in.bottom;
    }
    if ((sides & edge::FillMiddle) && !in.isEmpty())
        fillRect(in, sysColor(SysColor::ButtonFace));
    return in;
}

void Dc::drawFocusRect(const Rect& r) {
    Rect d;
    cairo_t* cr = drawingIn(r, d);
    if (!cr)
        return;
    setSource(cr, state_.textColor);
    // Every other pixel, walking the frame clockwise from the top-left corner.
    int step = 0;
    auto dot = [&](int x, int y) {
        if (step++ % 2 == 0)
            addDeviceRect(x, y, 1, 1);
    };
    for (int x = d.left; x < d.right; ++x)
        dot(x, d.top);
    for (int y = d.top + 1; y < d.bottom; ++y)
        dot(d.right - 1, y);
    if (d.height() > 1)
        for (int x = d.right - 2; x >= d.left; --x)
            dot(x, d.bottom - 1);
    if (d.width() > 1)
        for (int y = d.bottom - 2; y > d.top; --y)
            dot(d.left, y);
    cairo_fill(cr);
}

// ---- Dc: lines -----------------------------------------------------------------------------

// Plots a pen line between device points; the pattern phase carries across joined segments.
void Dc::penLine(Point a, Point b, bool includeEnd, int& phase) {
    const Pen& pen = state_.pen;
    if (!cr_ || pen.isNull())
        return;
    const int w = std::max(1, pen.width);
    const int lo = (w - 1) / 2;
    // Cheap reject: the line's bounding box, widened by the pen, outside the clip.
    const Rect box{std::min(a.x, b.x) - lo, std::min(a.y, b.y) - lo, std::max(a.x, b.x) - lo + w,
                   std::max(a.y, b.y) - lo + w};
    if (!visibleDevice(box)) {
        phase += std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + (includeEnd ? 1 : 0);
        return;
    }
    settleRows(*this, box);
    cairo_t* cr = cr_.get();
    setSource(cr, pen.color);
    const std::span<const int> pattern = penPattern(pen.style);
    const bool horizontalMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    // Runs of consecutive pixels along the major axis are emitted as one rectangle; a wide pen
    // thickens the run across the line only, so the end point stays excluded.
    bool haveRun = false;
    int runX = 0, runY = 0, runLen = 0;
    auto flush = [&] {
        if (!haveRun)
            return;
        if (horizontalMajor) {
            const int x0 = runLen > 0 ? runX : runX + runLen + 1;
            addDeviceRect(x0, runY - lo, std::abs(runLen), w);
        } else {
            const int y0 = runLen > 0 ? runY : runY + runLen + 1;
            addDeviceRect(runX - lo, y0, w, std::abs(runLen));
        }
        haveRun = false;
    };
    const int dir = horizontalMajor ? (b.x >= a.x ? 1 : -1) : (b.y >= a.y ? 1 : -1);
    walkLine(a, b, [&](int x, int y) {
        if (!includeEnd && x == b.x && y == b.y)
            return;
        const bool on = patternOn(pattern, phase++);
        if (!on) {
            flush();
            return;
        }
        if (haveRun) {
            const bool continues = horizontalMajor ? (y == runY && x == runX + runLen)
                                                   : (x == runX && y == runY + runLen);
            if (continues) {
                runLen += dir;
                return;
            }
            flush();
        }
        haveRun = true;
        runX = x;
        runY = y;
        runLen = dir;
    });
    flush();
    cairo_fill(cr);
}

Point Dc::moveTo(int x, int y) {
    return std::exchange(state_.position, Point{x, y});
}

void Dc::lineTo(int x, int y) {
    const Point from = state_.position;
    state_.position = {x, y};
    int phase = 0;
    const Point o = state_.origin;
    penLine({from.x + o.x, from.y + o.y}, {x + o.x, y + o.y}, false, phase);
}

void Dc::polyline(std::span<const Point> points) {
    int phase = 0;
    const Point o = state_.origin;
    for (std::size_t i = 1; i < points.size(); ++i)
        penLine({points[i - 1].x + o.x, points[i - 1].y + o.y},
                {points[i].x + o.x, points[i].y + o.y}, false, phase);
}

// ---- Dc: shapes ----------------------------------------------------------------------------

void Dc::rectangle(const Rect& r) {
    const Rect d = toDevice(r);
    if (!cr_ || d.isEmpty())
        return;
    const Pen& pen = state_.pen;
    if (pen.isNull()) {
        // Without a pen the fill covers what the outline would have: one pixel less on the
        // right and at the bottom.
        if (!state_.brush.isNull())
            fillDevice({d.left, d.top, d.right - 1, d.bottom - 1}, state_.brush.color);
        return;
    }
    if (!state_.brush.isNull())
        fillDevice({d.left + 1, d.top + 1, d.right - 1, d.bottom - 1}, state_.brush.color);
    if (pen.style == PenStyle::Solid && pen.width <= 1) {
        frameRect(r, pen.color);
        return;
    }
    int phase = 0;
    const Point tl{d.left, d.top}, tr{d.right - 1, d.top}, br{d.right - 1, d.bottom - 1},
        bl{d.left, d.bottom - 1};
    penLine(tl, tr, false, phase);
    penLine(tr, br, false, phase);
    penLine(br, bl, false, phase);
    penLine(bl, tl, false, phase);
}

void Dc::roundBox(const Rect& d, int cw, int ch) {
    if (!cr_ || d.isEmpty())
        return;
    settleRows(*this, d);
    cairo_t* cr = cr_.get();
    const Pen& pen = state_.pen;
    const Brush& brush = state_.brush;
    // One row of pixels per span, the first on row `top`.
    const auto fillSpans = [&](const std::vector<Span>& spans, int top) {
        setSource(cr, brush.color);
        for (std::size_t i = 0; i < spans.size(); ++i)
            if (const Span& s = spans[i]; !s.empty())
                addDeviceRect(s.x0, top + static_cast<int>(i), s.x1 - s.x0 + 1, 1);
        cairo_fill(cr);
    };
    if (pen.isNull()) {
        if (brush.isNull())
            return;
        const Rect f{d.left, d.top, d.right - 1, d.bottom - 1};
        if (!visibleDevice(f))
            return;
        fillSpans(roundBoxSpans(f.left, f.top, f.right, f.bottom, cw, ch), f.top);
        return;
    }
    const int w = std::max(1, pen.width);
    if (!visibleDevice(d))
        return;
    const std::vector<Span> outer = roundBoxSpans(d.left, d.top, d.right, d.bottom, cw, ch);
    // The inside is the shape (w - 1) pixels smaller all round, less its own one-pixel rim
    // (a pixel is rim when a 4-neighbour lies outside): so a 1-pixel pen outlines exactly the
    // shape's boundary pixels and a wider pen thickens inwards.
    const int k = w - 1;
    const std::vector<Span> inner = roundBoxSpans(d.left + k, d.top + k, d.right - k, d.bottom - k,
                                                  std::max(0, cw - 2 * k), std::max(0, ch - 2 * k));
    auto innerAt = [&](int y) -> Span {
        const int i = y - (d.top + k);
        if (i < 0 || i >= static_cast<int>(inner.size()))
            return {};
        return inner[static_cast<std::size_t>(i)];
    };
    std::vector<Span> interior(outer.size());
    for (std::size_t i = 0; i < outer.size(); ++i) {
        const int y = d.top + static_cast<int>(i);
        const Span s = innerAt(y), up = innerAt(y - 1), down = innerAt(y + 1);
        if (s.empty() || up.empty() || down.empty())
            continue;
        interior[i] = {std::max({s.x0 + 1, up.x0, down.x0}), std::min({s.x1 - 1, up.x1, down.x1})};
    }
    if (!brush.isNull())
        fillSpans(interior, d.top);
    setSource(cr, pen.color);
    for (std::size_t i = 0; i < outer.size(); ++i) {
        const Span o = outer[i];
        if (o.empty())
            continue;
        const int y = d.top + static_cast<int>(i);
        const Span in = interior[i];
        if (in.empty()) {
            addDeviceRect(o.x0, y, o.x1 - o.x0 + 1, 1);
            continue;
        }
        if (in.x0 > o.x0)
            addDeviceRect(o.x0, y, in.x0 - o.x0, 1);
        if (o.x1 > in.x1)
            addDeviceRect(in.x1 + 1, y, o.x1 - in.x1, 1);
    }
    cairo_fill(cr);
}

void Dc::roundRect(const Rect& r, int cornerWidth, int cornerHeight) {
    roundBox(toDevice(r), std::max(0, cornerWidth), std::max(0, cornerHeight));
}

void Dc::ellipse(const Rect& r) {
    const Rect d = toDevice(r);
    roundBox(d, d.width(), d.height());
}

void Dc::polygon(std::span<const Point> points) {
    detail::settleDeferredFill();
    if (!cr_ || points.size() < 2)
        return;
    cairo_t* cr = cr_.get();
    const Point o = state_.origin;
    if (!state_.brush.isNull() && points.size() >= 3) {
        // Pixels whose centres lie inside the outline through the vertices' pixel centres.
        setSource(cr, state_.brush.color);
        cairo_new_path(cr);
        for (const Point& p : points)
            cairo_line_to(cr, p.x + o.x + 0.5, p.y + o.y + 0.5);
        cairo_close_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    int phase = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point a = points[i], b = points[(i + 1) % points.size()];
        penLine({a.x + o.x, a.y + o.y}, {b.x + o.x, b.y + o.y}, false, phase);
    }
}

// ---- Dc: bitBlt and images -----------------------------------------------------------------

bool Dc::bitBlt(int x, int y, int w, int h, const Dc& src, int sx, int sy) {
    detail::settleDeferredFill();
    cairo_surface_t* from = src.surface();
    // The source must be pixels (a bitmap or a window), not a scaled page.
    if (!cr_ || !from || src.unitsPerPixel_ != 1.0 || w <= 0 || h <= 0)
        return false;
    // Device positions on both surfaces, trimmed to the source's own pixels.
    Rect s = Rect::fromSize(sx + src.state_.origin.x, sy + src.state_.origin.y, w, h);
    const Rect trimmed = s.intersect(src.extent_);
    if (trimmed.isEmpty())
        return true;
    const int dx = x + state_.origin.x + (trimmed.left - s.left);
    const int dy = y + state_.origin.y + (trimmed.top - s.top);
    s = trimmed;
    const Rect d = Rect::fromSize(dx, dy, s.width(), s.height());
    if (!visibleDevice(d))
        return true;
    cairo_t* cr = cr_.get();
    SurfacePtr copy;
    if (from == surface()) {
        // Copying within one surface: take the source block first so overlaps read old pixels.
        // (A similar surface keeps the device scale: the copy has every device pixel.)
        copy.reset(cairo_surface_create_similar(from, CAIRO_CONTENT_COLOR, s.width(), s.height()));
        CairoPtr c(cairo_create(copy.get()));
        cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(c.get(), from, -s.left, -s.top);
        cairo_paint(c.get());
        from = copy.get();
        s = Rect::fromSize(0, 0, s.width(), s.height());
    }
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, from, d.left - s.left, d.top - s.top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, d.left, d.top, d.width(), d.height());
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

void Dc::drawImage(const Image& image, const Rect& r) {
    drawImage(image, r, Rect{0, 0, image.width(), image.height()});
}

void Dc::drawImage(const Image& image, const Rect& r, const Rect& src) {
    cairo_surface_t* pixels = cairoSurfaceOf(image);
    const Rect d = toDevice(r);
    const Rect part = src.intersect({0, 0, image.width(), image.height()});
    if (!cr_ || !pixels || part.isEmpty() || !visibleDevice(d))
        return;
    settleRows(*this, d);
    cairo_t* cr = cr_.get();
    const int n = deviceScale_;
    const int w = d.width() * n, h = d.height() * n;
    const bool sameSize = w == part.width() && h == part.height();
    // On a screen or a memory picture the image is scaled once for the size it is shown at and
    // the copy kept with it, so a repaint only copies pixels. (A page being printed gets the
    // image itself, at the printer's resolution.)
    if (imageTarget_ && !sameSize) {
        if (cairo_surface_t* copy = detail::CairoAccess::scaled(image, part, w, h, n)) {
            cairo_save(cr);
            cairo_rectangle(cr, d.left, d.top, d.width(), d.height());
            cairo_clip(cr);
            cairo_scale(cr, 1.0 / n, 1.0 / n);
            cairo_set_source_surface(cr, copy, d.left * n, d.top * n);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            return;
        }
    }
    if (!sameSize)
        detail::countImageRescale();
    // A part of the image is drawn from a sub-surface so that smoothing at its edges does not
    // pull in the neighbouring pixels.
    SurfacePtr sub;
    if (part != Rect{0, 0, image.width(), image.height()}) {
        sub.reset(cairo_surface_create_for_rectangle(pixels, part.left, part.top, part.width(),
                                                     part.height()));
        pixels = sub.get();
    }
    cairo_save(cr);
    cairo_rectangle(cr, d.left, d.top, d.width(), d.height());
    cairo_clip(cr);
    cairo_translate(cr, d.left, d.top);
    cairo_scale(cr, static_cast<double>(d.width()) / part.width(),
                static_cast<double>(d.height()) / part.height());
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    // Pad so that scaling does not blend the image's edge with transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// ---- Dc: text ------------------------------------------------------------------------------

TextMetrics Dc::getTextMetrics() const {
    return effectiveFont().metrics();
}

Size Dc::getTextExtent(std::wstring_view text) const {
    const Font& font = effectiveFont();
    const int height = font.metrics().height;
    if (text.empty())
        return {0, height};
    const auto& shaped = detail::layoutFor(*font.data(), text, detail::layout::SingleLine, 0);
    return {shaped.width, height};
}

std::vector<int> Dc::caretOffsets(std::wstring_view text) const {
    return detail::caretOffsetsFor(*effectiveFont().data(), text);
}

Rect Dc::calcTextRect(std::wstring_view text, const Rect& r, unsigned format) const {
    if (text.empty())
        return {r.left, r.top, r.left, r.top};
    const Font& font = effectiveFont();
    const auto& shaped = detail::layoutFor(*font.data(), text, layoutOptions(format), r.width());
    const int lines = static_cast<int>(shaped.lineWidths.size());
    return {r.left, r.top, r.left + shaped.width, r.top + lines * font.metrics().height};
}

void Dc::showLine(const detail::TextLayout& shaped, int index, int x, int y, int width, int ascent,
                  int height) {
    cairo_t* cr = cr_.get();
    if (state_.bkMode == BkMode::Opaque && width > 0) {
        setSource(cr, state_.bkColor);
        cairo_rectangle(cr, x, y, width, height);
        cairo_fill(cr);
    }
    setSource(cr, state_.textColor);
    cairo_move_to(cr, x, y + ascent);
    detail::drawLine(cr, shaped, index);
    cairo_new_path(cr);
}

unsigned Dc::drawOptions(unsigned options) const {
    // A target that keeps the text with its glyphs (a PDF page) gets it through the layout.
    cairo_surface_t* s = surface();
    if (s && cairo_surface_has_show_text_glyphs(s))
        options |= detail::layout::FullLayout;
    return options;
}

int Dc::drawText(std::wstring_view text, const Rect& r, unsigned format) {
    if (!cr_ || text.empty())
        return 0;
    const Font& font = effectiveFont();
    const TextMetrics& m = font.metrics();
    const auto& shaped =
        detail::layoutFor(*font.data(), text, drawOptions(layoutOptions(format)), r.width());
    const int lines = shaped.lineCount();
    const int total = lines * m.height;

    int top = r.top;
    if (format & dt::SingleLine) {
        if (format & dt::VCenter)
            top = r.top + (r.height() - m.height) / 2;
        else if (format & dt::Bottom)
            top = r.bottom - m.height;
    }
    const Rect d = toDevice(r);
    // What the text covers, widened a little for glyph overhangs; when that lies inside the
    // rectangle and nothing is clipped, skip the clip.
    const Point o = state_.origin;
    const int maxWidth = shaped.width;
    const int slack = std::max(2, m.height / 4);
    Rect ink{r.left - slack, top - slack, r.left + slack, top + total + slack};
    if (format & dt::Center)
        ink = {r.left + (r.width() - maxWidth) / 2 - slack, ink.top,
               r.left + (r.width() + maxWidth) / 2 + slack, ink.bottom};
    else if (format & dt::Right)
        ink = {r.right - maxWidth - slack, ink.top, r.right + slack, ink.bottom};
    else
        ink.right = r.left + maxWidth + slack;
    const Rect inkDevice = toDevice(ink);
    const bool clip = !(format & dt::NoClip);
    if (clip ? !visibleDevice(d.intersect(inkDevice)) : !visibleDevice(inkDevice))
        return total;
    // Before the text's own clip below: the rows it may touch (inside its rectangle when it is
    // clipped; a line more around what it covers for glyphs reaching beyond their line).
    {
        const Rect around{inkDevice.left, inkDevice.top - m.height, inkDevice.right,
                          inkDevice.bottom + m.height};
        settleRows(*this, clip ? d.intersect(around) : around);
    }
    cairo_t* cr = cr_.get();
    const bool needClip = clip && d.intersect(inkDevice) != inkDevice;
    if (needClip) {
        if (d.isEmpty())
            return total;
        cairo_save(cr);
        cairo_rectangle(cr, d.left, d.top, d.width(), d.height());
        cairo_clip(cr);
    }
    for (int i = 0; i < lines; ++i) {
        const int lw = shaped.lineWidths[static_cast<std::size_t>(i)];
        int x = r.left;
        if (format & dt::Center)
            x = r.left + (r.width() - lw) / 2;
        else if (format & dt::Right)
            x = r.right - lw;
        const int y = top + i * m.height;
        showLine(shaped, i, x + o.x - shaped.lineOffsets[static_cast<std::size_t>(i)], y + o.y, lw,
                 m.ascent, m.height);
    }
    if (needClip)
        cairo_restore(cr);
    return total;
}

void Dc::textOut(int x, int y, std::wstring_view text) {
    if (!cr_ || text.empty())
        return;
    const Font& font = effectiveFont();
    const TextMetrics& m = font.metrics();
    const auto& shaped =
        detail::layoutFor(*font.data(), text, drawOptions(detail::layout::SingleLine), 0);
    const Rect box = toDevice(Rect::fromSize(x, y, shaped.width, m.height));
    const int slack = std::max(2, m.height / 4);
    if (!visibleDevice({box.left - slack, box.top - slack, box.right + slack, box.bottom + slack}))
        return;
    settleRows(*this,
               {box.left, box.top - slack - m.height, box.right, box.bottom + slack + m.height});
    if (shaped.lineCount() > 0)
        showLine(shaped, 0, box.left - shaped.lineOffsets[0], box.top, shaped.width, m.ascent,
                 m.height);
}

} // namespace tv::platform
