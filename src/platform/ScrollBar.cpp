// The scroll bar the built-in controls draw: layout of its parts, hit testing, painting and
// the press-and-drag logic both controls share.
#include "platform/ScrollBar.h"

#include <algorithm>
#include <array>

namespace tv::platform {

namespace detail {

// Clamps the inputs before laying out parts, so a total below the page or a stale pos still gives
// a valid layout. Example: bar 17 wide and 100 high, total 100, page 20, pos 40 gives arrows of
// 17, a track from 17 to 83 (66 long), a thumb of max(8, 66*20/100 = 13) = 13 and thumb top 17 +
// 53*40/80 = 43.
ScrollBarParts scrollBarParts(const Rect& bar, int total, int page, int pos) {
    ScrollBarParts p;
    p.bar = bar;
    p.total = std::max(0, total);
    // A page of at least 1 keeps the division by total below from ever running with a zero page.
    p.page = std::max(1, page);
    const int maxPos = std::max(0, p.total - p.page);
    p.pos = std::clamp(pos, 0, maxPos);
    // Arrows are square, but on a bar shorter than twice its width each takes half the height and
    // the track shrinks to nothing.
    const int arrow = std::min(bar.width(), bar.height() / 2);
    p.up = {bar.left, bar.top, bar.right, bar.top + arrow};
    p.down = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    p.track = {bar.left, p.up.bottom, bar.right, p.down.top};
    const int len = p.track.height();
    // Without room to scroll or a track, thumb stays an empty Rect; hit testing and painting read
    // that as nothing to scroll.
    if (maxPos > 0 && len > 0) {
        // The thumb is at least 8 pixels so it stays grabbable, but never longer than the track.
        int thumb = std::max(std::min(8, len), len * p.page / p.total);
        thumb = std::min(thumb, len);
        const int top = p.track.top + (len - thumb) * p.pos / maxPos;
        p.thumb = {bar.left, top, bar.right, top + thumb};
    }
    return p;
}

ScrollHit scrollBarHit(const ScrollBarParts& parts, Point p) {
    // Arrows are tested before the thumb; with an empty thumb a press on the track does nothing.
    if (!parts.bar.contains(p))
        return ScrollHit::None;
    if (parts.up.contains(p))
        return ScrollHit::Up;
    if (parts.down.contains(p))
        return ScrollHit::Down;
    if (parts.thumb.isEmpty())
        return ScrollHit::None;
    if (parts.thumb.contains(p))
        return ScrollHit::Thumb;
    // Track presses above the thumb page up and below it page down.
    return p.y < parts.thumb.top ? ScrollHit::PageUp : ScrollHit::PageDown;
}

// Inverse of the thumb placement in scrollBarParts, rounded to the nearest unit. With the example
// above, the thumb travels 53 pixels; a top at the end of the track gives (53*80 + 26)/53 = 80,
// the largest position.
int scrollPosForThumb(const ScrollBarParts& parts, int thumbTop) {
    const int maxPos = parts.total - parts.page;
    const int len = parts.track.height() - parts.thumb.height();
    if (maxPos <= 0 || len <= 0)
        return 0;
    const int rel = std::clamp(thumbTop - parts.track.top, 0, len);
    return (rel * maxPos + len / 2) / len;
}

namespace {
// Draws a raised button with a small filled triangle (6 pixels wide) centred in r, pointing up or
// down; an empty r, as on a very short bar, draws nothing.
void arrowButton(Dc& dc, const Rect& r, bool up, Colorref ink) {
    if (r.isEmpty())
        return;
    dc.fillRect(r, sysColor(SysColor::ButtonFace));
    dc.drawEdge(r, EdgeKind::Raised);
    const int cx = r.left + r.width() / 2;
    const int cy = r.top + r.height() / 2;
    std::array<Point, 3> pts =
        up ? std::array<Point, 3>{Point{cx - 3, cy + 1}, Point{cx + 3, cy + 1}, Point{cx, cy - 2}}
           : std::array<Point, 3>{Point{cx - 3, cy - 1}, Point{cx + 3, cy - 1}, Point{cx, cy + 2}};
    dc.selectPen(Pen::solid(ink));
    dc.selectBrush(Brush::solid(ink));
    dc.polygon(pts);
}
} // namespace

void paintScrollBar(Dc& dc, const ScrollBarParts& parts, bool enabled) {
    if (parts.bar.isEmpty())
        return;
    // The save and restore pair brackets the pen and brush that arrowButton selects.
    dc.save();
    dc.fillRect(parts.track, sysColor(SysColor::ButtonLight));
    // The arrows are grayed both when the control is disabled and when there is nothing to scroll.
    const Colorref ink = enabled && !parts.thumb.isEmpty() ? sysColor(SysColor::WindowText)
                                                           : sysColor(SysColor::GrayText);
    arrowButton(dc, parts.up, true, ink);
    arrowButton(dc, parts.down, false, ink);
    if (!parts.thumb.isEmpty()) {
        dc.fillRect(parts.thumb, sysColor(SysColor::ButtonFace));
        dc.drawEdge(parts.thumb, EdgeKind::Raised);
    }
    dc.restore();
}

// The caller clamps the answer, for example by building new parts with it.
int ScrollBarTracker::press(const ScrollBarParts& parts, Point p) {
    switch (scrollBarHit(parts, p)) {
    case ScrollHit::Up:
        return parts.pos - 1;
    case ScrollHit::Down:
        return parts.pos + 1;
    case ScrollHit::PageUp:
        return parts.pos - parts.page;
    case ScrollHit::PageDown:
        return parts.pos + parts.page;
    case ScrollHit::Thumb:
        dragging_ = true;
        // Keeps the pointer's offset inside the thumb so dragging does not make the thumb jump
        // under it: a press at y 50 on a thumb whose top is 43 gives 7.
        grab_ = p.y - parts.thumb.top;
        return parts.pos;
    case ScrollHit::None:
        break;
    }
    return parts.pos;
}

// Reads the thumb and track from parts, so these should be laid out for the same total and page as
// at the press.
int ScrollBarTracker::drag(const ScrollBarParts& parts, Point p) const {
    return scrollPosForThumb(parts, p.y - grab_);
}

} // namespace detail

} // namespace tv::platform
