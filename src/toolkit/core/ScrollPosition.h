#pragma once
// ScrollPosition: where a view that scrolls by whole units (rows, entries, steps of pixels)
// stands, and the one set of rules by which the wheel and the keys move it.
//
// A view keeps `first` and, after each layout, `visible` (the units that fit, counting a partly
// shown last one) and `partialSlot` (whether the last of them is only partly shown), then calls
// place() with its number of units; `last` and `partialLast` follow. The moves answer the new
// first unit, or nothing when the view cannot move that way (the wheel then goes on to the
// parent window); they never change the position themselves, so the view can end an edit or
// fetch rows before it moves.

#include <cstdint>
#include <optional>

namespace tv {

struct ScrollPosition {
    std::int64_t first = 0;   // the unit at the top
    std::int64_t last = 0;    // the last unit in view (first - 1 when none fits)
    int visible = 1;          // units that fit, a partly shown last one included
    bool partialSlot = false; // the room for the last of them is cut off at the bottom
    bool partialLast = false; // the last unit in view is shown only in part

    // last and partialLast for first, visible and `total` units: the view's end shows whole
    // once it is above the last unit.
    void place(std::int64_t total);
    // Whether some unit, or part of one, lies below the view.
    bool canScrollDown(std::int64_t total) const { return last < total - 1 || partialLast; }

    // The wheel: `notches` > 0 moves up by as many units, < 0 down one unit per notch but no
    // further than the step that brings the last unit into view.
    std::optional<std::int64_t> wheel(int notches, std::int64_t total) const;
    std::optional<std::int64_t> lineUp() const;
    std::optional<std::int64_t> lineDown(std::int64_t total) const;
    // Page keys move by `step` units; Page Down never moves up, and stops where the last `step`
    // units fill the view.
    std::optional<std::int64_t> pageUp(int step) const;
    std::optional<std::int64_t> pageDown(int step, std::int64_t total) const;
    std::optional<std::int64_t> home() const;
    // The first unit from which the last `step` units fill the view.
    std::optional<std::int64_t> end(int step, std::int64_t total) const;
};

} // namespace tv
