/*
 * A vertical scrollbar drawn at the right edge of an area, with hit-testing and dragging for its
 * arrows, track and thumb. paint stores the total, position and page, and the rectangle of each
 * part. mouseDown, mouseUp and mouseMove use only those stored rectangles, and forget clears them.
 * A press records the part it hit and captures the pointer. The release steps or pages the
 * position, a drag maps the pointer to a position, and each change reaches the listener's onScroll
 * through report.
 */
#include "toolkit/controls/Scrollbar.h"
#include "toolkit/core/DrawnState.h"

#include "platform/Dc.h"
#include "platform/Window.h"
#include "toolkit/core/HitTest.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

#include <algorithm>
#include <array>

namespace tv {

using namespace platform;

namespace {

// A small upward triangle centred in the box, sized like the drop-down arrow.
void drawUpArrow(Dc& dc, const Rect& box, Colorref color) {
    int ha = box.height();
    int wa = box.width();
    // The size is a third less than the larger side under 21 pixels and a quarter less from 21,
    // made odd, and capped at 12. An 8-by-8 arrow box gives 8 - 2 = 6, then 7.
    int s = std::max(ha, wa);
    s = s < 21 ? s - s / 3 : s - s / 4;
    if (s % 2 == 0)
        s += 1;
    s = std::min(s, 12);
    int left = box.left + (wa - s) / 2;
    int top = box.top + (ha - s) / 2;
    int right = left + s;
    int bottom = top + s;
    // Apex at the top centre and base along the bottom, each 2 pixels in from the box.
    std::array<Point, 3> points{Point{left + s / 2, top + 2}, Point{left + 2, bottom - 2},
                                Point{right - 2, bottom - 2}};
    // The previous pen and brush are put back after the polygon.
    Pen oldPen = dc.selectPen(Pen::solid(color));
    Brush oldBrush = dc.selectBrush(Brush::solid(color));
    dc.polygon(points);
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
}

} // namespace

void Scrollbar::paint(Graphics& g, const Rect& area, std::int64_t newTotal,
                      std::int64_t newPosition, int newPage) {
    Dc* dc = g.dc();
    // With no content or no page, nothing is drawn or stored, so the rectangles from the last
    // paint remain.
    if (!dc || newTotal <= 0 || newPage <= 0)
        return;
    total_ = newTotal;
    position_ = newPosition;
    page_ = newPage;
    const int L = area.left, T = area.top, R = area.right, B = area.bottom;
    // The bar is always 10 pixels wide at the area's right edge, with 8-by-8 arrow boxes at its
    // top and bottom.
    bounds_ = {R - 10, T + 1, R, B - 1};
    upRect_ = {R - 9, T + 2, R - 1, T + 10};
    downRect_ = {R - 9, B - 9, R - 1, B - 1};
    (void)L;

    // The track lies between the arrows. An area 200 high gives 182; a page of 20 out of 100 gives
    // a 36-pixel thumb, above the 20-pixel floor.
    int track = B - T - 18;
    int thumb = std::max(
        20, static_cast<int>(static_cast<double>(page_) / static_cast<double>(total_) * track));
    // Position 40 of a travel of 80 (100 - 20) is halfway, so the thumb top is T + 10 + 73. The
    // max with 1 avoids dividing by zero when the page covers everything.
    double travelShare = static_cast<double>(position_) /
                         static_cast<double>(std::max<std::int64_t>(total_ - page_, 1));
    int thumbTop = T + 10 + static_cast<int>(travelShare * (track - thumb));
    thumbRect_ = {R - 9, thumbTop, R - 1, thumbTop + thumb};

    // The orientation only flips the gradient directions; the geometry is vertical either way.
    bool vertical = orientation_ == L"VERT";
    dc->fillRect(bounds_, scrollTrackColor);

    g.fillGradient(upRect_, scrollTopColor, scrollBottomColor, vertical);
    drawUpArrow(*dc, upRect_, scrollArrowColor);
    dc->frameRect(upRect_, borderColor);

    g.fillGradient(downRect_, scrollTopColor, scrollBottomColor, !vertical);
    g.drawDropDownArrow(downRect_, scrollArrowColor);
    dc->frameRect(downRect_, borderColor);

    // Only the drawn thumb is clipped between the arrow boxes; thumbRect_ keeps its full extent.
    Rect shownThumb = thumbRect_;
    shownThumb.top = std::max(shownThumb.top, upRect_.bottom);
    shownThumb.bottom = std::min(shownThumb.bottom, downRect_.top);
    if (!shownThumb.isEmpty()) {
        g.fillGradient(shownThumb, scrollTopColor, scrollBottomColor, vertical);
        dc->frameRect(shownThumb, borderColor);
    }
    dc->frameRect(bounds_, borderColor);
}

void Scrollbar::setOrientation(const std::wstring& name) {
    if (!assignChanged(orientation_, name))
        return;
    if (listener_)
        listener_->onScrollbarRepaint();
}

void Scrollbar::forget() {
    bounds_ = {};
    thumbRect_ = {};
    upRect_ = {};
    downRect_ = {};
}

void Scrollbar::report() {
    if (listener_)
        listener_->onScroll(static_cast<int>(position_));
}

bool Scrollbar::mouseDown(Hwnd window, int x, int y) {
    // A press outside the last painted bar clears any earlier pressed part and is refused.
    if (!window || bounds_.isEmpty() || !insideInclusive(bounds_, x, y)) {
        pressedPart_.clear();
        return false;
    }
    if (insideInclusive(upRect_, x, y)) {
        pressedPart_ = L"up";
    } else if (insideInclusive(downRect_, x, y)) {
        pressedPart_ = L"down";
    } else if (insideInclusive(thumbRect_, x, y)) {
        pressedPart_ = L"thumb";
        // The grip offset keeps the thumb from jumping to the pointer once the drag starts.
        dragOffset_ = y - thumbRect_.top;
    } else {
        pressedPart_ = L"track";
    }
    setCapture(window);
    // A track press repaints nothing until it is released.
    if (pressedPart_ != L"track" && listener_)
        listener_->onScrollbarRepaint();
    return true;
}

bool Scrollbar::mouseUp(int x, int y) {
    if (pressedPart_.empty())
        return false;
    // The part is copied and cleared first, so a release ends the press wherever it lands.
    std::wstring part = pressedPart_;
    pressedPart_.clear();
    releaseCapture();
    if (listener_)
        listener_->onScrollbarRepaint();
    if (part == L"up") {
        // An arrow steps only when released over the same arrow; up stops at 0.
        if (insideInclusive(upRect_, x, y) && position_ >= 1) {
            --position_;
            report();
        }
    } else if (part == L"down") {
        if (insideInclusive(downRect_, x, y) && position_ + page_ < total_ - 1) {
            ++position_;
            report();
        }
    } else if (part == L"track") {
        // Moves one page toward the side of the thumb where the release lands. With total 100 and
        // page 20, position 90 + 20 = 110 is clamped to 81.
        std::int64_t next = y < thumbRect_.top ? position_ - page_ : position_ + page_;
        position_ =
            std::clamp<std::int64_t>(next, 0, std::max<std::int64_t>(0, total_ - page_ + 1));
        report();
    }
    return true;
}

bool Scrollbar::mouseMove(int y) {
    if (pressedPart_ != L"thumb")
        return false;
    int thumb = thumbRect_.height();
    // The pixels the thumb can move between the arrows.
    int travel = (downRect_.top - upRect_.bottom) - thumb;
    std::int64_t maxPos = std::max<std::int64_t>(1, total_ - page_ + 1);
    int v = std::max(0, y - dragOffset_ - upRect_.bottom);
    // For example, travel 146 and an offset of 73 give 0.5; 0.5 * 81 = 40.5 becomes 40.
    double share = static_cast<double>(std::min(travel, v)) / std::max(travel, 1);
    position_ = std::clamp<std::int64_t>(static_cast<std::int64_t>(share * maxPos), 0, maxPos);
    // This reports on every move, even when the position is unchanged; ScrollView's onScroll
    // ignores an unchanged position.
    report();
    return true;
}

} // namespace tv
