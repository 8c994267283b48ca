#pragma once
// Scrollbar: the drawn vertical scrollbar that the grid, the grid panel, the button menu and the
// report own as a plain member. It has no window: the owner paints it inside its own paint (in
// the right-hand 10 pixels of the area it passes) and forwards its mouse events; the bar answers
// with new positions through the owner's ScrollbarListener.
//
// Units are whatever the owner counts (rows, or scroll steps of 20 pixels). The thumb can be
// dragged one unit past total - page, so a partly visible last row can be brought fully into
// view.

#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "toolkit/core/Listeners.h"

#include <cstdint>
#include <string>

namespace tv {

class Graphics;

class Scrollbar {
public:
    // Told of moves and of a repaint the bar needs; null: nobody.
    ScrollbarListener* listener() const { return listener_; }
    void setListener(ScrollbarListener* listener) { listener_ = listener; }

    // What the last paint drew (the owner passes total, position and page to each paint).
    const platform::Rect& bounds() const { return bounds_; }       // the whole bar
    const platform::Rect& thumbRect() const { return thumbRect_; } // the thumb
    const platform::Rect& upRect() const { return upRect_; }       // the up arrow
    const platform::Rect& downRect() const { return downRect_; }   // the down arrow
    std::int64_t total() const { return total_; }                  // units of the content
    std::int64_t position() const { return position_; }            // first visible unit
    int page() const { return page_; }                             // visible units
    // Forgets where the bar was, so that a bar the owner no longer draws takes no clicks.
    void forget();

    // "VERT" (the gradients run top to bottom) or anything else (left to right); a change asks
    // the owner to repaint.
    const std::wstring& orientation() const { return orientation_; }
    void setOrientation(const std::wstring& name);

    // The part a press is on: "up", "down", "thumb", "track" or empty.
    const std::wstring& pressedPart() const { return pressedPart_; }
    // Pointer y minus thumb top when the thumb was pressed.
    int dragOffset() const { return dragOffset_; }

    // Lays the bar out in the right-hand 10 pixels of `area` and draws it. Without a device
    // context, or with a total or page of 0 or less, draws nothing and keeps the last layout.
    void paint(Graphics& graphics, const platform::Rect& area, std::int64_t total,
               std::int64_t position, int page);
    // Pointer handling; each answers true when the bar took the event.
    bool mouseDown(platform::Hwnd window, int x, int y);
    bool mouseUp(int x, int y);
    bool mouseMove(int y);

private:
    ScrollbarListener* listener_ = nullptr;
    platform::Rect bounds_;
    platform::Rect thumbRect_;
    platform::Rect upRect_;
    platform::Rect downRect_;
    std::int64_t total_ = 0;
    std::int64_t position_ = 0;
    int page_ = 0;
    std::wstring orientation_ = L"VERT";
    std::wstring pressedPart_;
    int dragOffset_ = 0;

    void report();
};

} // namespace tv
