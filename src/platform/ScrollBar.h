#pragma once
// The vertical scroll bar the built-in controls draw inside their client area (a multi-line
// EDIT, the combo box's list): its parts, hit testing, painting, and the pointer's work on it.
// Not a window of its own: the control lays it out, paints it and passes it the pointer.

#include "platform/Dc.h"
#include "platform/Geometry.h"

namespace tv::platform::detail {

struct ScrollBarParts {
    Rect bar, up, down, track, thumb; // thumb is empty when there is nothing to scroll
    int total = 0;                    // units (lines, items)
    int page = 0;                     // units shown at once
    int pos = 0;                      // first unit shown, 0 .. total - page
};
enum class ScrollHit { None, Up, Down, PageUp, PageDown, Thumb };

ScrollBarParts scrollBarParts(const Rect& bar, int total, int page, int pos);
ScrollHit scrollBarHit(const ScrollBarParts& parts, Point p);
// The position that puts the thumb's top at `thumbTop`.
int scrollPosForThumb(const ScrollBarParts& parts, int thumbTop);
void paintScrollBar(Dc& dc, const ScrollBarParts& parts, bool enabled);

// A press on the bar and the thumb dragged after it.
class ScrollBarTracker {
public:
    // A press at p: answers the first unit to show - one up or down on the arrows, a page on the
    // track, unchanged on the thumb (which starts dragging it) and elsewhere. Not clamped.
    int press(const ScrollBarParts& parts, Point p);
    bool dragging() const { return dragging_; }
    // While dragging: the position that keeps the thumb where the pointer holds it.
    int drag(const ScrollBarParts& parts, Point p) const;
    void end() { dragging_ = false; }

private:
    bool dragging_ = false;
    int grab_ = 0; // where the thumb was taken, from its top
};

} // namespace tv::platform::detail
