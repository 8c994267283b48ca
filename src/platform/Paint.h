#pragma once
// Invalidation and painting.
//
// Each window keeps an invalid region (client coordinates). getMessage makes a paint message for
// a visible window whose region is not empty once nothing else is waiting; the procedure answers
// it with beginPaint/endPaint (or a Paint object), which validates the region. The Dc of a paint
// draws on the top-level's backing image, clipped to the invalid region inside the window's
// visible client area: areas of visible children and of siblings above it are cut out, so a
// parent never paints over a child. What was painted reaches the screen (the backend) when the
// loop goes idle or updateWindow/redrawWindow(RDW_UPDATENOW) finish, dirty rectangles only.

#include "platform/Dc.h"
#include "platform/Geometry.h"
#include "platform/Handle.h"

namespace tv::platform {

// Adds a rectangle (client coordinates; null = the whole client area) to the invalid region.
// Unless the window has WS_CLIPCHILDREN, the children under the rectangle are invalidated too
// (recursively, frames included): repainting a panel repaints what it holds, each child after
// its parent and never overdrawn by it. `erase` fills the area with the class background (if it
// has one) at the next beginPaint.
bool invalidateRect(Hwnd window, const Rect* rect, bool erase);
// Removes a rectangle (null = everything) from the window's own invalid region.
bool validateRect(Hwnd window, const Rect* rect);
// Bounds of the invalid region; false when it is empty.
bool getUpdateRect(Hwnd window, Rect* bounds);
// Paints the window and its descendants that have invalid regions at once, parents first, and
// presents.
bool updateWindow(Hwnd window);
// RDW_* flags: RDW_INVALIDATE / RDW_VALIDATE the rectangle (null = whole client), RDW_ERASE,
// RDW_FRAME (redraw the non-client frame too), RDW_UPDATENOW (paint now, parents first, and
// present). The children under the rectangle take part when RDW_ALLCHILDREN is given, or when
// the window lacks WS_CLIPCHILDREN and RDW_NOCHILDREN is not given.
bool redrawWindow(Hwnd window, const Rect* rect, unsigned flags);

// Paints every window that has an invalid region, parents first, and presents: what an idle
// loop does before it waits.
void updateAllWindows();

struct PaintStruct {
    Dc dc;              // client coordinates, clipped as described above
    Rect paintRect;     // bounds of the area to paint, client coordinates (empty: nothing)
    bool erase = false; // the area was erased with the class background
};

// Starts painting: fills ps and validates the window's invalid region. Answers ps.dc (a dead Dc
// for an invalid or hidden window). Pair it with endPaint.
Dc& beginPaint(Hwnd window, PaintStruct& ps);
// Ends painting: releases the Dc and marks the painted area for presenting.
void endPaint(Hwnd window, PaintStruct& ps);

// beginPaint/endPaint as one scope.
class Paint {
public:
    explicit Paint(Hwnd window) : window_(window) { beginPaint(window_, ps_); }
    ~Paint() { endPaint(window_, ps_); }
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;

    Dc& dc() { return ps_.dc; }
    const Rect& area() const { return ps_.paintRect; }

private:
    Hwnd window_;
    PaintStruct ps_;
};

// A Dc on the window's visible client area outside any paint (measuring text, reading
// logPixelsY, immediate drawing). Pair it with releaseDc, which presents what was drawn.
Dc getDc(Hwnd window);
void releaseDc(Hwnd window, Dc& dc);

} // namespace tv::platform
