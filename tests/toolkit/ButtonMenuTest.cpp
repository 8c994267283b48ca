// ButtonMenu rows and partial rows, scrolling by keys, wheel and scrollbar, selection by press
// and release, and its painting.

#include "ToolkitTestSupport.h"

#include "toolkit/controls/ButtonMenu.h"

#include <functional>

namespace tv::test {
namespace {

using namespace platform;

// Keeps a copy of every selection event in arrival order, so tests can count them and read their
// index and text.
struct SelectionLog : SelectionChangeListener {
    std::vector<SelectionEvent> events;
    void onSelectionChange(SelectionEvent& e) override { events.push_back(e); }
};

// The names make uses when asked for exactly five entries.
const std::vector<std::wstring> kScreens = {L"Clients", L"Timesheet", L"Invoices", L"Payments",
                                            L"Passwords"};

// Each menu is created on a Probe panel inside the host window. The panel's wheel record shows
// which wheel messages the menu passed up to its parent.
class ButtonMenuTest : public ToolkitTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.open(900, 700));
        ASSERT_TRUE(panel.create(&host, Bounds::fromSize(0, 0, 900, 700)));
    }

    // A menu of `n` entries ("Entry 0", ...; the home screens for n = 5) in a window of
    // width x height, telling `log`.
    void make(ButtonMenu& m, int n, int height, int width = 250) {
        // With n = 5 the entries are the screen names, otherwise "Entry 0", "Entry 1" and so on.
        // With n = 0 nothing is added, so a test can add entries of its own before calling make.
        for (int i = 0; i < n; ++i)
            m.addEntry(n == 5 ? kScreens[static_cast<std::size_t>(i)]
                              : L"Entry " + std::to_wstring(i));
        m.setSelectionChangeListener(&log);
        ASSERT_TRUE(m.create(&panel, Bounds::fromSize(20, 20, width, height)));
        driver.pump();
    }

    // Focus without selecting anything: a right click only takes the focus.
    void focus(ButtonMenu& m) {
        driver.rightClick(m.getHandle(), {5, 5});
        ASSERT_EQ(getFocus(), m.getHandle());
    }

    void scrollTo(ButtonMenu& m, std::int64_t first) {
        // The pump lets the new scroll position lay out and paint before pixels or rectangles are
        // read.
        m.setScrollFirst(first);
        driver.pump();
    }

    // Entries out of view have an empty rectangle, so this point is only meaningful for an entry
    // that is shown.
    static Point middle(const ButtonMenu& m, int index) {
        const Rect& r = m.entries()[static_cast<std::size_t>(index)].rect;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    Host host;
    Probe panel;
    SelectionLog log;
};

// The window is 200 pixels tall, so the client area is 198. Rows start at 10 with a pitch of 48,
// and each box is 42 tall. Entry 3 is the cut-off fourth row, so entry 4 is not shown and its
// rectangle is empty.
TEST_F(ButtonMenuTest, FiveEntriesInTwoHundredPixelsShowThreeRowsAndAPartialOne) {
    ButtonMenu m;
    make(m, 5, 200);
    EXPECT_EQ(getClassName(m.getHandle()), L"ButtonMenuClassName");
    // Only the upper 16 bits of the window style are compared.
    EXPECT_EQ(getStyle(m.getHandle()) & 0xFFFF0000u, 0x50810000u);
    const Rect client = getClientRect(m.getHandle());
    EXPECT_EQ(m.scrollPosition().visible, 4); // three complete rows and one cut off
    EXPECT_TRUE(m.partialLastLine);
    EXPECT_EQ(m.scrollPosition().first, 0);
    EXPECT_EQ(m.scrollPosition().last, 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.entries()[i].rect, (Rect{10, 10 + 48 * i, client.right - 20, 52 + 48 * i}))
            << i;
    EXPECT_TRUE(m.entries()[4].rect.isEmpty());
    // The scrollbar occupies the right edge.
    EXPECT_FALSE(m.drawnScrollbar().bounds().isEmpty());
    EXPECT_EQ(m.drawnScrollbar().total(), 5);
    // The page counts the cut-off row as well, giving four rows for five entries.
    EXPECT_EQ(m.drawnScrollbar().page(), 4);
    // Probes the right-hand strip taken by the drawn scrollbar: one column in the border colour
    // and one in the content background.
    EXPECT_EQ(driver.pixel(m.getHandle(), {client.right - 10, client.bottom / 2}), borderColor);
    EXPECT_EQ(driver.pixel(m.getHandle(), {client.right - 15, client.bottom / 2}),
              contentBackground);
}

// Each case gives the client height, and make adds the 2 border pixels. With a 10-pixel top
// margin, a 48-pixel pitch and room left below, 212 holds exactly 4 rows. 169 holds 3 rows with 5
// pixels to spare, which is no partial row.
TEST_F(ButtonMenuTest, RowsAndScrollbarFollowTheWindowTitleAndRowPitch) {
    struct Case {
        const char* name;
        int entries;
        int height; // client height
        bool title;
        int iconPosition;
        int visibleCount;
        bool partial;
        std::int64_t last;
        bool scrollbar;
    };
    // The visible count counts rows the window can hold, not entries. That is why "everything
    // fits" reports 8 rows for 5 entries.
    const Case cases[] = {
        {"everything fits", 5, 400, false, 1, 8, false, 4, false},
        {"exact fit: no partial slot", 6, 212, false, 1, 4, false, 3, true},
        {"exact fit of all entries", 4, 212, false, 1, 4, false, 3, false},
        {"five spare pixels are no row", 5, 169, false, 1, 3, false, 2, true},
        {"a title takes 35 pixels", 5, 235, true, 1, 4, true, 3, true},
        {"tall rows", 5, 300, false, 2, 4, true, 3, true},
        {"tall rows below", 3, 300, false, 4, 4, false, 2, false},
        // Nothing shown, and no bar either: there is nothing for it to page through.
        {"too short for any row", 5, 20, false, 1, 0, false, -1, false},
    };
    for (const Case& c : cases) {
        ButtonMenu m;
        m.setIconPosition(static_cast<IconPosition>(c.iconPosition));
        if (c.title)
            m.setTitle(L"Screens");
        make(m, c.entries, c.height + 2); // the window's border takes one pixel each side
        EXPECT_EQ(m.scrollPosition().visible, c.visibleCount) << c.name;
        EXPECT_EQ(m.partialLastLine, c.partial) << c.name;
        EXPECT_EQ(m.scrollPosition().last, c.last) << c.name;
        EXPECT_EQ(!m.drawnScrollbar().bounds().isEmpty(), c.scrollbar) << c.name;
        const Rect client = getClientRect(m.getHandle());
        // Geometry is checked only when some row is shown. The top is 10, or 45 with a 35-pixel
        // title. The box height is the pitch less 6. The right inset is 10, or 20 when the
        // scrollbar takes the edge.
        if (m.scrollPosition().last >= 0) {
            const Rect r = m.entries()[0].rect;
            EXPECT_EQ(r.top, c.title ? 45 : 10) << c.name;
            EXPECT_EQ(r.height(), m.rowPitch() - 6) << c.name;
            EXPECT_EQ(r.right, client.right - (c.scrollbar ? 20 : 10)) << c.name;
        }
    }
}

TEST_F(ButtonMenuTest, PaintsBoxedEntriesTheTitleAndTheSelection) {
    ButtonMenu m;
    m.setTitle(L"Screens");
    m.setShowSelection(true);
    make(m, 5, 400);
    EXPECT_EQ(getWindowText(m.getHandle()), L"Screens");
    // Rows 5 and 34 lie in the title band and row 40 lies below it, matching the 35 pixels a title
    // takes.
    EXPECT_EQ(driver.pixel(m.getHandle(), {5, 5}), headerBottomColor);
    EXPECT_EQ(driver.pixel(m.getHandle(), {5, 34}), headerBottomColor);
    EXPECT_EQ(driver.pixel(m.getHandle(), {5, 40}), contentBackground);
    const Rect r = m.entries()[1].rect;
    EXPECT_EQ(driver.pixel(m.getHandle(), {r.left, r.top}), borderColor);
    EXPECT_EQ(driver.pixel(m.getHandle(), {r.right - 1, r.bottom - 1}), borderColor);
    EXPECT_EQ(driver.pixel(m.getHandle(), {r.left + 3, r.top + 3}), contentBackground);

    m.setSelected(1);
    EXPECT_EQ(driver.pixel(m.getHandle(), {r.left + 3, r.top + 3}), selectionColor);
    EXPECT_EQ(driver.pixel(m.getHandle(), {r.left, r.top}), borderColor);
    // An index past the entries reports as -1 and clears the highlight. A later test shows such an
    // index is kept pending until enough entries come.
    m.setSelected(9); // no such entry: none
    EXPECT_EQ(m.selected(), -1);
    EXPECT_EQ(driver.pixel(m.getHandle(), {r.left + 3, r.top + 3}), contentBackground);

    m.setTitle(L"Go to");
    EXPECT_EQ(getWindowText(m.getHandle()), L"Go to");
    // Clearing the title hands its band back to the entries once the menu has laid out again.
    m.setTitle(L"");
    driver.pump();
    EXPECT_EQ(m.entries()[0].rect.top, 10);
}

// Each case runs beforeWindow before the window exists, with no entries yet, then optionally
// afterWindow. The final loop checks that only the reported selection is painted highlighted.
TEST_F(ButtonMenuTest, ASelectionMadeBeforeItsEntryExistsIsKeptUntilItComes) {
    auto addEntries = [](ButtonMenu& m, int from, int to) {
        for (int i = from; i < to; ++i)
            m.addEntry(L"Entry " + std::to_wstring(i));
    };
    struct Case {
        const char* name;
        std::function<void(ButtonMenu&)> beforeWindow;
        std::function<void(ButtonMenu&)> afterWindow; // may be empty
        int selected;
    };
    // A pending selection holds through addEntry and setEntries. setSelected(-1) drops it. A click
    // replaces it, so adding entries 5 and 6 afterwards keeps the click's choice.
    const Case cases[] = {
        {"chosen, then the entries added",
         [&](ButtonMenu& m) {
             m.setSelected(2);
             addEntries(m, 0, 5);
         },
         {},
         2},
        {"chosen, then the entries set",
         [](ButtonMenu& m) {
             m.setSelected(3);
             m.setEntries(std::vector<ButtonMenuEntry>(5));
         },
         {},
         3},
        {"past the entries: kept until enough come",
         [&](ButtonMenu& m) {
             addEntries(m, 0, 5);
             m.setSelected(6);
             EXPECT_EQ(m.selected(), -1);
         },
         [&](ButtonMenu& m) { addEntries(m, 5, 7); }, 6},
        {"taken back before the entries come",
         [&](ButtonMenu& m) {
             m.setSelected(2);
             m.setSelected(-1);
             addEntries(m, 0, 5);
         },
         {},
         -1},
        {"a click stands over the earlier wish",
         [&](ButtonMenu& m) {
             addEntries(m, 0, 5);
             m.setSelected(6);
         },
         [&](ButtonMenu& m) {
             driver.click(m.getHandle(), middle(m, 1));
             addEntries(m, 5, 7);
         },
         1},
    };
    for (const Case& c : cases) {
        ButtonMenu m;
        m.setShowSelection(true);
        c.beforeWindow(m);
        make(m, 0, 400);
        if (c.afterWindow)
            c.afterWindow(m);
        driver.pump();
        EXPECT_EQ(m.selected(), c.selected) << c.name;
        for (std::size_t i = 0; i < m.entries().size(); ++i) {
            const Rect r = m.entries()[i].rect;
            EXPECT_EQ(driver.pixel(m.getHandle(), {r.left + 3, r.top + 3}),
                      static_cast<int>(i) == c.selected ? selectionColor : contentBackground)
                << c.name << " entry " << i;
        }
    }
}

// The pixel of a rectangle farthest from `background`: part of its caption.
Colorref inkIn(testing::Driver& driver, Hwnd w, const Rect& r, Colorref background) {
    // Starting from the background means a rectangle with no other colour returns the background.
    // The scan stays 2 pixels inside each edge to skip the frame. The strict comparison keeps the
    // first of equally distant pixels.
    Colorref best = background;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
        for (int x = r.left + 2; x < r.right - 2; ++x) {
            Colorref c = driver.pixel(w, {x, y});
            if (colorDistance(c, background) > colorDistance(best, background))
                best = c;
        }
    return best;
}

TEST_F(ButtonMenuTest, CaptionColoursOfBoxedAndLinkEntries) {
    struct Case {
        const char* name;
        int entryStyle;
        bool disabled;
        Colorref caption;
        bool framed;
    };
    const Case cases[] = {
        {"boxed", 1, false, contentText, true},
        {"boxed, disabled", 1, true, disabledTextColor, true},
        {"link", 2, false, linkHoverColor, false},
        {"link, disabled", 0, true, disabledTextColor, false},
    };
    for (const Case& c : cases) {
        ButtonMenu m;
        m.setEntryStyle(c.entryStyle);
        m.addEntry(L"WWWW");
        m.setEntryDisabled(0, c.disabled);
        make(m, 0, 300);
        const Rect r = m.entries()[0].rect;
        const Colorref ink = inkIn(driver, m.getHandle(), r, contentBackground);
        // The caption need only come within 40 * 40 of the expected colour, as colorDistance
        // measures it, rather than match exactly.
        EXPECT_LT(colorDistance(ink, c.caption), 40 * 40) << c.name;
        EXPECT_EQ(driver.pixel(m.getHandle(), {r.left, r.top}) == borderColor, c.framed) << c.name;
    }
}

TEST_F(ButtonMenuTest, LinkEntriesAreUnderlined) {
    ButtonMenu m;
    m.setEntryStyle(2);
    m.addEntry(L"Clients");
    make(m, 0, 300);
    const Rect r = m.entries()[0].rect;
    // A horizontal run of the link colour below the caption's middle.
    int longest = 0;
    // Scans every pixel row from 4 below the box's middle to its bottom for the longest horizontal
    // run of the link colour. A run of 40 or more is taken as the underline.
    for (int y = (r.top + r.bottom) / 2 + 4; y < r.bottom; ++y) {
        int run = 0;
        for (int x = r.left; x < r.right; ++x) {
            run = driver.pixel(m.getHandle(), {x, y}) == linkHoverColor ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GE(longest, 40);
}

TEST_F(ButtonMenuTest, PressSelectsAndReleaseTellsTheListener) {
    ButtonMenu m;
    m.setShowSelection(true);
    make(m, 5, 400);
    // addEntry returns the new entry's index. Without an explicit key, the key is the entry's
    // text.
    EXPECT_EQ(m.addEntry(L"Reports", L"reports"), 5);
    EXPECT_EQ(m.entries()[5].key, L"reports");
    EXPECT_EQ(m.entries()[0].key, L"Clients");
    driver.pump();

    const Point screen = clientToScreen(m.getHandle(), middle(m, 2));
    // The press alone selects, marks the entry pressed, and takes capture and focus. The listener
    // hears nothing until the release.
    driver.mouseDownAt(screen);
    EXPECT_EQ(m.selected(), 2);
    EXPECT_EQ(m.pressed(), 2);
    EXPECT_EQ(getCapture(), m.getHandle());
    EXPECT_EQ(getFocus(), m.getHandle());
    EXPECT_TRUE(log.events.empty()); // the event comes at the release
    const Rect r = m.entries()[2].rect;
    EXPECT_EQ(driver.pixel(m.getHandle(), {r.left + 3, r.top + 3}), selectionColor);
    driver.mouseUpAt(screen);
    ASSERT_EQ(log.events.size(), 1u);
    // The event names the menu by its id and gives the entry's index and text. The release clears
    // the pressed entry and gives capture back.
    EXPECT_EQ(log.events[0].sourceId, m.id);
    EXPECT_EQ(log.events[0].index, 2);
    EXPECT_EQ(log.events[0].text, L"Invoices");
    EXPECT_EQ(m.pressed(), -1);
    EXPECT_EQ(getCapture(), Hwnd{});
    // It stays highlighted.
    EXPECT_EQ(driver.pixel(m.getHandle(), {r.left + 3, r.top + 3}), selectionColor);

    // Clicking another entry moves the highlight.
    driver.click(m.getHandle(), middle(m, 4));
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].text, L"Passwords");
    EXPECT_EQ(driver.pixel(m.getHandle(), {r.left + 3, r.top + 3}), contentBackground);
}

// The click still selects entry 1 and fires an event. Only the painted highlight is left out.
TEST_F(ButtonMenuTest, WithoutShowSelectionNothingStaysHighlighted) {
    ButtonMenu m;
    make(m, 5, 400);
    driver.click(m.getHandle(), middle(m, 1));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(m.selected(), 1);
    const Rect r = m.entries()[1].rect;
    EXPECT_EQ(driver.pixel(m.getHandle(), {r.left + 3, r.top + 3}), contentBackground);
}

TEST_F(ButtonMenuTest, ReleaseRules) {
    struct Case {
        const char* name;
        Point release; // relative to the pressed entry's rectangle: see below
        bool fires;
    };
    // x, y >= 0: offsets from the entry's left, top; x = -1: its right edge; y = -1: its
    // bottom edge; y = -2: the next entry.
    const Case cases[] = {
        {"inside", {30, 20}, true},
        {"on the right and bottom edges", {-1, -1}, true},
        {"on the next entry", {30, -2}, false},
        {"outside the menu", {400, 20}, false},
    };
    // Before each drag, entry 0 is selected and the log is cleared, so only the drag's own events
    // are counted. A release exactly on r.right and r.bottom still counts as inside. A release on
    // another entry or outside the menu fires nothing.
    for (const Case& c : cases) {
        ButtonMenu m;
        m.setShowSelection(true);
        make(m, 5, 400);
        m.setSelected(0);
        log.events.clear();
        const Rect r = m.entries()[1].rect;
        const Point release{c.release.x == -1 ? r.right : r.left + c.release.x,
                            c.release.y == -1   ? r.bottom
                            : c.release.y == -2 ? m.entries()[2].rect.top + 5
                                                : r.top + c.release.y};
        driver.drag(m.getHandle(), middle(m, 1), release);
        ASSERT_EQ(log.events.size(), c.fires ? 1u : 0u) << c.name;
        EXPECT_EQ(m.pressed(), -1) << c.name;
        EXPECT_EQ(getCapture(), Hwnd{}) << c.name;
        // Wherever it is released, the pressed entry stays selected and highlighted.
        EXPECT_EQ(m.selected(), 1) << c.name;
        const Rect s = m.entries()[1].rect;
        EXPECT_EQ(driver.pixel(m.getHandle(), {s.left + 3, s.top + 3}), selectionColor) << c.name;
        const Rect o = m.entries()[0].rect;
        EXPECT_EQ(driver.pixel(m.getHandle(), {o.left + 3, o.top + 3}), contentBackground)
            << c.name;
    }
}

// Entry 3 is disabled. x = 5 lies left of the boxes, which start at 10. The gap between rows is
// the 6 pixels between one box's bottom and the next box's top. None of these clicks changes the
// selection or leaves capture held.
TEST_F(ButtonMenuTest, DisabledEntriesAndEmptySpaceNeitherSelectNorFire) {
    ButtonMenu m;
    m.setShowSelection(true);
    make(m, 5, 400);
    m.setEntryDisabled(3, true);
    m.setSelected(1);
    driver.pump();
    driver.click(m.getHandle(), middle(m, 3));
    driver.click(m.getHandle(), {5, 100});                              // left margin
    driver.click(m.getHandle(), {100, m.entries()[4].rect.bottom + 3}); // below the last
    driver.click(m.getHandle(),
                 {100, (m.entries()[0].rect.bottom + m.entries()[1].rect.top) / 2}); // gap
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(m.selected(), 1);
    EXPECT_EQ(m.pressed(), -1);
    EXPECT_EQ(getCapture(), Hwnd{});
}

// Once scrolled, entry 0 has an empty rectangle and entry 4 sits at the top. The event gives the
// entry's index, not its row in view.
TEST_F(ButtonMenuTest, ScrolledMenusReportTheEntriesShown) {
    ButtonMenu m;
    make(m, 10, 200);
    scrollTo(m, 4);
    EXPECT_TRUE(m.entries()[0].rect.isEmpty());
    EXPECT_EQ(m.entries()[4].rect.top, 10);
    driver.click(m.getHandle(), middle(m, 4));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].index, 4);
    EXPECT_EQ(log.events[0].text, L"Entry 4");
}

TEST_F(ButtonMenuTest, KeysScrollWithoutChangingTheSelection) {
    // Ten entries in 200 pixels: three complete rows and a partial one, four in view; the last
    // entry is shown whole from first = 7. The page keys and End move by the four in view.
    struct Case {
        const char* name;
        std::int64_t start;
        int key;
        std::int64_t expect;
    };
    // Down may go as far as first = 7, where the last entry is whole. Page Down and End go no
    // further than 6, that is 10 less the 4 in view, and never move back from 7. Page Up from 7
    // gives 7 - 4 = 3, and from 2 it stops at 0.
    const Case cases[] = {
        {"down", 0, VK_DOWN, 1},
        {"down with the last entry cut off", 6, VK_DOWN, 7},
        {"down with the last entry shown whole", 7, VK_DOWN, 7},
        {"up", 3, VK_UP, 2},
        {"up at the top", 0, VK_UP, 0},
        {"page down moves by the rows in view, the cut-off one included", 0, VK_NEXT, 4},
        {"page down stops where the last four entries are in view", 5, VK_NEXT, 6},
        {"page down with the last entry cut off", 6, VK_NEXT, 6},
        {"page down at the end", 7, VK_NEXT, 7},
        {"page up", 7, VK_PRIOR, 3},
        {"page up near the top", 2, VK_PRIOR, 0},
        {"page up at the top", 0, VK_PRIOR, 0},
        {"home", 5, VK_HOME, 0},
        {"end puts the last four entries in view", 0, VK_END, 6},
        {"end with the last entry cut off", 6, VK_END, 6},
        {"end at the end", 7, VK_END, 7},
    };
    for (const Case& c : cases) {
        ButtonMenu m;
        m.setShowSelection(true);
        make(m, 10, 200);
        m.setSelected(2);
        scrollTo(m, c.start);
        focus(m);
        driver.press(c.key);
        EXPECT_EQ(m.scrollPosition().first, c.expect) << c.name;
        EXPECT_EQ(m.selected(), 2) << c.name;
        EXPECT_TRUE(log.events.empty()) << c.name;
        EXPECT_FALSE(m.entries()[static_cast<std::size_t>(c.expect)].rect.isEmpty()) << c.name;
        EXPECT_EQ(m.entries()[static_cast<std::size_t>(c.expect)].rect.top, 10) << c.name;
    }
}

// Five entries in 400 pixels all fit, so no key scrolls. With 4 entries in 200 pixels, all four
// are already in view, so End and Page Down stay at 0. Down moves to first = 1, which shows entry
// 3 whole, while the last entry shown is still 3.
TEST_F(ButtonMenuTest, PageDownOnAMenuShowingItsLastEntryWholeDoesNothing) {
    ButtonMenu m;
    make(m, 5, 400);
    focus(m);
    for (int key : {VK_NEXT, VK_DOWN, VK_END, VK_UP, VK_PRIOR, VK_HOME}) {
        driver.press(key);
        EXPECT_EQ(m.scrollPosition().first, 0) << key;
    }
    // With the last entry cut off but all four in view, End and Page Down stay; Down shows it
    // whole.
    ButtonMenu cut;
    make(cut, 4, 200);
    EXPECT_TRUE(cut.partialLastLine);
    EXPECT_EQ(cut.scrollPosition().last, 3);
    focus(cut);
    driver.press(VK_END);
    driver.press(VK_NEXT);
    EXPECT_EQ(cut.scrollPosition().first, 0);
    EXPECT_TRUE(cut.partialLastLine);
    driver.press(VK_DOWN);
    EXPECT_EQ(cut.scrollPosition().first, 1);
    EXPECT_FALSE(cut.partialLastLine);
    EXPECT_EQ(cut.scrollPosition().last, 3);
}

TEST_F(ButtonMenuTest, WheelScrollsAndPassesOnWhatItCannotUse) {
    struct Case {
        const char* name;
        int entries;
        std::int64_t start;
        int delta;
        std::int64_t expect;
        bool passedOn;
    };
    // A delta of -120 is one notch towards the user and scrolls down one entry. Many notches from
    // 0 stop at 6, yet one notch from 6 reaches 7. A wheel the menu cannot use at all reaches the
    // parent panel. Half a notch neither scrolls nor is passed on.
    const Case cases[] = {
        {"one notch towards the user", 10, 0, -120, 1, false},
        {"many notches stop at the last entry", 10, 0, -120 * 20, 6, false},
        {"the last entry cut off: one more", 10, 6, -120, 7, false},
        {"the last entry shown whole", 10, 7, -120, 7, true},
        {"away from the user", 10, 5, 240, 3, false},
        {"away, not above the first entry", 10, 2, 600, 0, false},
        {"away at the top", 10, 0, 120, 0, true},
        {"everything fits", 3, 0, -120, 0, true},
        {"half a notch stays here", 10, 0, -60, 0, false},
    };
    for (const Case& c : cases) {
        ButtonMenu m;
        make(m, c.entries, 200);
        scrollTo(m, c.start);
        // The panel outlives each menu, so its wheel record is cleared before each case.
        panel.wheel.clear();
        driver.wheel(m.getHandle(), c.delta);
        EXPECT_EQ(m.scrollPosition().first, c.expect) << c.name;
        EXPECT_EQ(!panel.wheel.empty(), c.passedOn) << c.name;
    }
}

TEST_F(ButtonMenuTest, ScrollbarArrowsTrackAndThumbScrollTheMenu) {
    ButtonMenu m;
    make(m, 10, 200);
    const Scrollbar& bar = m.drawnScrollbar();
    auto centre = [](const Rect& r) {
        return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };

    // The down arrow moves by one entry and the up arrow moves back. A click on the track just
    // above the down arrow pages by the four in view, so 0 becomes 4.
    driver.click(m.getHandle(), centre(bar.downRect()));
    EXPECT_EQ(m.scrollPosition().first, 1);
    driver.click(m.getHandle(), centre(bar.upRect()));
    EXPECT_EQ(m.scrollPosition().first, 0);
    driver.click(m.getHandle(),
                 {centre(bar.downRect()).x, bar.downRect().top - 3}); // track below the thumb
    EXPECT_EQ(m.scrollPosition().first, 4);
    EXPECT_EQ(m.selected(), -1); // the bar's clicks select nothing
    EXPECT_TRUE(log.events.empty());

    // Dragging the thumb to the bottom reaches the end.
    driver.drag(m.getHandle(), centre(bar.thumbRect()),
                {centre(bar.thumbRect()).x, bar.downRect().top + 50});
    EXPECT_GE(m.scrollPosition().first, 7);
    EXPECT_LE(m.scrollPosition().first, 9);
    EXPECT_EQ(getCapture(), Hwnd{});
}

TEST_F(ButtonMenuTest, AHiddenScrollbarTakesNoClicks) {
    ButtonMenu m;
    m.setShowSelection(true);
    make(m, 5, 200);
    ASSERT_FALSE(m.drawnScrollbar().bounds().isEmpty());
    const Rect oldBar = m.drawnScrollbar().bounds();
    // Taller: everything fits and the bar goes.
    m.setBounds(20, 20, 250, 400);
    driver.pump();
    ASSERT_FALSE(m.partialLastLine);
    EXPECT_TRUE(m.drawnScrollbar().bounds().isEmpty());
    driver.mouseDownAt(clientToScreen(m.getHandle(), {oldBar.left + 5, oldBar.top + 100}));
    EXPECT_EQ(getCapture(), Hwnd{});
    driver.mouseUpAt(clientToScreen(m.getHandle(), {oldBar.left + 5, oldBar.top + 100}));
    EXPECT_EQ(m.scrollPosition().first, 0);
    // The entries are wider now and can be clicked up to their new right edge.
    EXPECT_EQ(m.entries()[0].rect.right, getClientRect(m.getHandle()).right - 10);
    // A click exactly on the widened right edge, at y = 30 inside entry 0's box (10 to 52), still
    // selects that entry.
    driver.click(m.getHandle(), {m.entries()[0].rect.right, 30});
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].text, L"Clients");
}

// The listener clears and refills the menu from inside the callback. The menu must then lay out
// the single new entry after the pump.
TEST_F(ButtonMenuTest, AListenerMayChangeTheEntriesWhileBeingTold) {
    struct Replacing : SelectionChangeListener {
        ButtonMenu* menu = nullptr;
        std::wstring text;
        void onSelectionChange(SelectionEvent& e) override {
            text = e.text;
            menu->clearEntries();
            menu->addEntry(L"Only");
        }
    } replacing;
    ButtonMenu m;
    make(m, 5, 400);
    replacing.menu = &m;
    m.setSelectionChangeListener(&replacing);
    driver.click(m.getHandle(), middle(m, 4));
    EXPECT_EQ(replacing.text, L"Passwords");
    driver.pump();
    EXPECT_EQ(m.scrollPosition().last, 0);
    EXPECT_EQ(m.entries()[0].text, L"Only");
}

} // namespace
} // namespace tv::test
