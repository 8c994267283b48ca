// The rules by which the wheel and the keys move a view that scrolls by whole units (the grid,
// the grid panel, the report and the button menu all follow them), and which views an owner may
// move without them.

#include "toolkit/core/ScrollPosition.h"
#include "toolkit/controls/ButtonMenu.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/GridPanel.h"
#include "toolkit/views/Report.h"

#include <gtest/gtest.h>

#include <functional>

namespace tv::test {
namespace {

// A view of `total` units standing at `first`, laid out with `visible` slots.
ScrollPosition at(std::int64_t first, int visible, bool partialSlot, std::int64_t total) {
    // The layout fields must be set before place(total), since place derives last and partialLast
    // from them and every test reads those derived fields.
    ScrollPosition p;
    p.first = first;
    p.visible = visible;
    p.partialSlot = partialSlot;
    p.place(total);
    return p;
}

// Each case traces place(): from first 6 with four slots, the last being cut off, units 6 to 8
// fill the whole slots and 9 lands in the cut-off slot, so last is 9 and partialLast is true; from
// first 7, units 7 to 9 fill whole slots and nothing reaches the cut-off slot; with no slots, last
// sits one unit before first, so an empty total gives -1.
TEST(ScrollPosition, PlacingFindsTheLastUnitAndWhetherItIsCutOff) {
    struct Case {
        const char* name;
        std::int64_t first;
        int visible;
        bool partialSlot;
        std::int64_t total;
        std::int64_t last;
        bool partialLast;
    };
    const Case cases[] = {
        {"whole slots", 0, 4, false, 10, 3, false},
        {"a cut-off slot holds a unit", 0, 4, true, 10, 3, true},
        {"the cut-off slot holds the last unit", 6, 4, true, 10, 9, true},
        {"the end above the cut-off slot shows whole", 7, 4, true, 10, 9, false},
        {"fewer units than slots", 0, 4, false, 2, 1, false},
        {"nothing to show", 0, 4, true, 0, -1, false},
        {"no slot at all", 3, 0, false, 10, 2, false},
    };
    for (const Case& c : cases) {
        const ScrollPosition p = at(c.first, c.visible, c.partialSlot, c.total);
        EXPECT_EQ(p.last, c.last) << c.name;
        EXPECT_EQ(p.partialLast, c.partialLast) << c.name;
    }
}

// Each move answers the new top or an empty optional when it cannot move; a negative wheel count
// scrolls down, and the page moves use a page of 4.
TEST(ScrollPosition, MovesAnswerTheNewTopOrNothingAtTheEnds) {
    using Move = std::function<std::optional<std::int64_t>(const ScrollPosition&, std::int64_t)>;
    const Move wheel3Down = [](const ScrollPosition& p, std::int64_t t) { return p.wheel(-3, t); };
    const Move wheel9Down = [](const ScrollPosition& p, std::int64_t t) { return p.wheel(-9, t); };
    const Move wheel2Up = [](const ScrollPosition& p, std::int64_t t) { return p.wheel(2, t); };
    const Move wheelNone = [](const ScrollPosition& p, std::int64_t t) { return p.wheel(0, t); };
    const Move lineUp = [](const ScrollPosition& p, std::int64_t) { return p.lineUp(); };
    const Move lineDown = [](const ScrollPosition& p, std::int64_t t) { return p.lineDown(t); };
    const Move pageUp = [](const ScrollPosition& p, std::int64_t) { return p.pageUp(4); };
    const Move pageDown = [](const ScrollPosition& p, std::int64_t t) { return p.pageDown(4, t); };
    const Move home = [](const ScrollPosition& p, std::int64_t) { return p.home(); };
    const Move end = [](const ScrollPosition& p, std::int64_t t) { return p.end(4, t); };
    struct Case {
        const char* name;
        Move move;
        std::int64_t first;
        bool partialSlot;
        std::optional<std::int64_t> expected; // 4 slots over 10 units throughout
    };
    // An empty optional here means the move does nothing, as at either end or below one notch.
    const std::optional<std::int64_t> none;
    // With 10 units in 4 slots the furthest top is 6: page down from 5 asks for 9 and stops at 6,
    // while a cut-off last slot lets the wheel or line down go one unit further, to 7, so the last
    // unit shows whole.
    const Case cases[] = {
        {"wheel down a notch per unit", wheel3Down, 0, false, 3},
        {"wheel down stops once the last unit shows", wheel9Down, 0, false, 6},
        {"wheel down stops at a cut-off last unit", wheel9Down, 0, true, 6},
        {"a cut-off last unit takes one more turn", wheel3Down, 6, true, 7},
        {"wheel down at the end", wheel3Down, 6, false, none},
        {"wheel up by the notches", wheel2Up, 5, false, 3},
        {"wheel up stops at the top", wheel2Up, 1, false, 0},
        {"wheel up at the top", wheel2Up, 0, false, none},
        {"less than a notch", wheelNone, 3, false, none},
        {"line up", lineUp, 3, false, 2},
        {"line up at the top", lineUp, 0, false, none},
        {"line down", lineDown, 3, false, 4},
        {"line down shows a cut-off last unit whole", lineDown, 6, true, 7},
        {"line down at the end", lineDown, 6, false, none},
        {"page up", pageUp, 6, false, 2},
        {"page up stops at the top", pageUp, 3, false, 0},
        {"page down", pageDown, 0, false, 4},
        {"page down stops where the last page fills the view", pageDown, 5, false, 6},
        {"page down at the end", pageDown, 6, false, none},
        {"home", home, 5, false, 0},
        {"home at the top", home, 0, false, none},
        {"end", end, 1, false, 6},
        {"end never moves up", end, 6, true, 6},
        {"end at the end", end, 6, false, none},
    };
    // Every case shares the same geometry, so only the starting top, the cut-off slot and the move
    // differ.
    for (const Case& c : cases) {
        const ScrollPosition p = at(c.first, 4, c.partialSlot, 10);
        EXPECT_EQ(c.move(p, 10), c.expected) << c.name;
    }
}

// Without slots the wheel still moves one unit per notch and stops at the last unit, total - 1 =
// 2; with no units at all there is nothing to move to.
TEST(ScrollPosition, AViewWithoutRoomStillMovesOneUnitAtATimeAndStaysOnAUnit) {
    const ScrollPosition p = at(0, 0, false, 3);
    EXPECT_EQ(p.wheel(-1, 3), 1);
    EXPECT_EQ(p.wheel(-10, 3), 2);
    EXPECT_EQ(at(0, 4, false, 0).wheel(-1, 0), std::nullopt);
}

// Whether an owner may set a view's top directly, outside the keys, the wheel and the bar.
template <class View> constexpr bool takesScrollFirst = requires(View& view) {
    // True only when setScrollFirst accepts a std::int64_t on a mutable view, checked at compile
    // time.
    view.setScrollFirst(std::int64_t{1});
};

// The trait is a compile-time constant, but comparing it in a table makes a failure name the view.
TEST(ScrollPosition, OnlyViewsLaidOutWholeAtEveryPaintTakeATopFromTheirOwner) {
    struct Case {
        const char* view;
        bool takes;
        bool expected;
    };
    // A grid would show rows it did not fetch, a panel children it did not move.
    const Case cases[] = {
        {"report", takesScrollFirst<Report>, true},
        {"button menu", takesScrollFirst<ButtonMenu>, true},
        {"grid", takesScrollFirst<Grid>, false},
        {"grid panel", takesScrollFirst<GridPanel>, false},
    };
    // A view listed as false must not offer setScrollFirst, so its top changes only through the
    // keys, the wheel and the bar.
    for (const Case& c : cases)
        EXPECT_EQ(c.takes, c.expected) << c.view;
}

} // namespace
} // namespace tv::test
