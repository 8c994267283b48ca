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
    platform::Rect bounds;     // the whole bar
    platform::Rect thumbRect;  // the thumb
    platform::Rect upRect;     // the up arrow
    platform::Rect downRect;   // the down arrow
    std::int64_t total = 0;    // units of the content
    std::int64_t position = 0; // first visible unit
    int page = 0;              // visible units
    std::wstring orientation = L"VERT";
    ScrollbarListener* listener = nullptr;
    std::wstring pressedPart; // "up", "down", "thumb", "track" or empty
    int dragOffset = 0;       // pointer y minus thumb top when the thumb was pressed

    // Lays the bar out in the right-hand 10 pixels of `area` and draws it. Without a device
    // context, or with a total or page of 0 or less, draws nothing and keeps the last layout.
    void paint(Graphics& graphics, const platform::Rect& area, std::int64_t total,
               std::int64_t position, int page);
    // Pointer handling; each answers true when the bar took the event.
    bool mouseDown(platform::Hwnd window, int x, int y);
    bool mouseUp(int x, int y);
    bool mouseMove(int y);

private:
    void report();
};

} // namespace tv
