// GridPanel layout and scrolling, and CardPanel switching.

#include "ToolkitTestSupport.h"

#include "platform/ComboBoxClass.h"
#include "toolkit/containers/CardPanel.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/views/GridPanel.h"

namespace tv::test {
namespace {

using namespace platform;

// Fixture for the panel tests; each test builds its panels on the shared host and reads their
// layout back through window rectangles, pixels and the panels' own track and child records.
class PanelTest : public ToolkitTest {
protected:
    // The host must open at 1200 by 900 before any panel is placed; if it fails, the fatal
    // assertion in SetUp means the test body does not run.
    void SetUp() override { ASSERT_TRUE(host.open(1200, 900)); }

    // Creates the panel in the host with the given client size.
    void place(Component& panel, int width, int height) {
        // The window is created empty and given its real size afterwards, so the layout the tests
        // check is the one setBounds produces for the requested client size.
        ASSERT_TRUE(panel.create(&host, Bounds{0, 0, 0, 0}));
        panel.setBounds(0, 0, width, height, true);
    }
    // Maps a child's screen rectangle into the panel's client coordinates, so results compare
    // directly with cell positions such as the 10-pixel margin.
    Rect childRect(Component& child, Component& panel) {
        Rect r = getWindowRect(child.getHandle());
        Point at = screenToClient(panel.getHandle(), {r.left, r.top});
        return Rect::fromSize(at.x, at.y, r.width(), r.height());
    }

    Host host;
};

// Worked numbers, from a 10-pixel margin on each side and a 5-pixel gap between columns: for 1000
// wide with columns -1, 300, -1, each fill column gets (1000 - 20 - 10 - 300) / 2 = 335 and column
// 1 starts at 10 + 335 + 5 = 350.
TEST_F(PanelTest, FillColumnsShareTheWidthLeftByFixedOnes) {
    struct Case {
        std::vector<int> columns;
        int width;
        std::vector<int> sizes;
        int middleX; // x of the cell in column 1 (or 0 when there is one column)
    };
    // In the last case the fixed 800 exceeds the width: (500 - 20 - 10 - 800) / 2 = -165, so
    // column 1 starts at 10 - 165 + 5 = -150; fill columns are expected to go negative rather than
    // be clamped.
    const Case cases[] = {
        {{-1, 300, -1}, 1000, {335, 300, 335}, 350},
        {{-1}, 400, {380}, 10},
        {{100, 200}, 500, {100, 200}, 115},
        {{-1, 800, -1}, 500, {-165, 800, -165}, -150}, // fixed columns that do not fit
    };
    for (const Case& c : cases) {
        GridPanel panel;
        Probe child;
        // The single child goes in column 1 whenever there is one, so middleX checks where the
        // middle column starts.
        panel.add(&child, c.columns.size() > 1 ? 1 : 0, 0);
        panel.setColumns(c.columns);
        panel.setRows({30});
        place(panel, c.width, 200);
        std::vector<int> sizes;
        for (const Track& t : panel.columns())
            sizes.push_back(t.size);
        EXPECT_EQ(sizes, c.sizes) << c.width;
        EXPECT_EQ(panel.children[0].x, c.middleX) << c.width;
    }
}

// Unlike fill columns, fill rows are held at a 30-pixel floor; once the panel grows, the shared
// space exceeds it and the split is used.
TEST_F(PanelTest, FillRowsNeverGetLessThanTheMinimum) {
    GridPanel panel;
    panel.setColumns({-1});
    panel.setRows({-1, 40, -1});
    place(panel, 300, 100);
    EXPECT_EQ(panel.rows()[0].size, 30); // not (100 - 20 - 40 - 10) / 2 = 15
    EXPECT_EQ(panel.rows()[1].size, 40);
    EXPECT_EQ(panel.rows()[2].size, 30);
    panel.setBounds(0, 0, 300, 400, true);
    EXPECT_EQ(panel.rows()[0].size, 165); // (400 - 20 - 40 - 10) / 2
}

// Cells stack from the 10-pixel margin with 5-pixel gaps: row 1 starts at 10 + 40 + 5 = 55 and row
// 2 at 55 + 30 + 5 = 90, while column 1 starts at 10 + 200 + 5 = 215.
TEST_F(PanelTest, ChildrenSitAtTheTopOfTheirCellsAtTheirPreferredHeight) {
    GridPanel panel;
    Probe field;
    field.preferredHeight = 25;
    // The button has no preferred height set, so it is expected to fill its 40-pixel cell.
    Button button(L"Go");
    // A screen's own combo box under another type name still gets room for its list.
    struct Combo : ComboBox {
        Combo() { typeName = L"ScreenCombo"; }
    } combo;
    Probe tall;
    tall.preferredHeight = 90; // more than its cell: the cell's height wins
    Probe spanning;
    panel.add(&field, 0, 0);
    panel.add(&button, 1, 0);
    panel.add(&combo, 0, 1);
    panel.add(&tall, 1, 1);
    // Spans two columns and two rows: width 200 + 5 + 100 = 305 and height 20 + 5 + 20 = 45.
    panel.add(&spanning, 0, 2, 2, 2);
    panel.setColumns({200, 100});
    panel.setRows({40, 30, 20, 20});
    place(panel, 600, 400);
    EXPECT_EQ(childRect(field, panel), Rect::fromSize(10, 10, 200, 25));
    EXPECT_EQ(childRect(button, panel), Rect::fromSize(215, 10, 100, 40));
    // The combo's window keeps its face's height; the 150 asked for is how far its list drops.
    for (int i = 0; i < 30; ++i) {
        const std::wstring item = L"Item " + std::to_wstring(i);
        sendMessage(combo.getHandle(), kCbAddString, 0, reinterpret_cast<std::intptr_t>(&item));
    }
    sendMessage(combo.getHandle(), kCbShowDropdown, 1);
    // The list window's handle comes back as the message result and is wrapped to measure the
    // dropped list.
    const Hwnd list{static_cast<std::uint32_t>(sendMessage(combo.getHandle(), kCbGetListWindow))};
    const Rect face = childRect(combo, panel);
    EXPECT_EQ(face.top, 55);
    const int itemHeight = static_cast<int>(sendMessage(combo.getHandle(), kCbGetItemHeight));
    const int listHeight = getWindowRect(list).bottom - getWindowRect(list).top;
    // As many whole items as fit in the 150 pixels below the face (and its two border lines),
    // not the 8 a combo given no room for its list would show.
    EXPECT_EQ(listHeight, (55 + 150 - face.bottom - 2) / itemHeight * itemHeight + 2);
    EXPECT_EQ(childRect(tall, panel), Rect::fromSize(215, 55, 100, 30));
    EXPECT_EQ(childRect(spanning, panel), Rect::fromSize(10, 90, 305, 45));
}

// Column 3 lies beyond the two defined columns, so the child is put right after the last one, at
// 10 + 100 + 5 + 50 + 5, with zero width.
TEST_F(PanelTest, CellsOutsideTheTracksAreEmptyAndPlacedAfterTheLast) {
    GridPanel panel;
    Probe lost;
    panel.add(&lost, 3, 0);
    panel.setColumns({100, 50});
    panel.setRows({30});
    place(panel, 400, 200);
    EXPECT_EQ(panel.children[0].x, 10 + 105 + 55);
    EXPECT_EQ(panel.children[0].width, 0);
    panel.add(nullptr, 0, 0);
    EXPECT_EQ(panel.children.size(), 1u); // a null child is ignored
}

// The 200-pixel panel shows 10 steps of 20 pixels and the maximum is 13, so the first visible step
// stops at 13 - 10 = 3; each notch of -120 moves one step, and the child's top moves from 10 to 10
// - 20 * step.
TEST_F(PanelTest, TallContentScrollsWithTheWheelInStepsOfTwenty) {
    GridPanel panel;
    Probe child;
    child.handleWheel = false; // the wheel over the child goes on to the panel
    panel.add(&child, 0, 0);
    panel.setColumns({-1});
    panel.setRows({275}); // content: 20 + 5 + 275 = 300 pixels
    place(panel, 300, 200);
    EXPECT_EQ(panel.contentHeight(), 300);
    EXPECT_EQ(panel.scrollMax(), 13);
    EXPECT_EQ(panel.scrollPosition().visible, 10);
    Point inside = driver.center(panel.getHandle());
    for (int notch = 1; notch <= 5; ++notch) {
        driver.wheel(panel.getHandle(), inside, -120);
        int expected = std::min(notch, 3);
        EXPECT_EQ(panel.scrollPosition().first, expected);
        EXPECT_EQ(childRect(child, panel).top, 10 - 20 * expected);
    }
    // +240 is two notches back, from 3 to 1; the following +360 would go below zero and stops at
    // 0.
    driver.wheel(panel.getHandle(), inside, 240);
    EXPECT_EQ(panel.scrollPosition().first, 1);
    driver.wheel(panel.getHandle(), inside, 360);
    EXPECT_EQ(panel.scrollPosition().first, 0);
    // The scrollbar is drawn at the right edge while the content does not fit.
    EXPECT_EQ(driver.pixel(panel.getHandle(), {290, 100}), borderColor);
    EXPECT_FALSE(panel.drawnScrollbar().bounds().isEmpty());
}

// A 50-pixel row fits in the 200-pixel panel, so the panel does not scroll and the enclosing Probe
// records the notch as -1.
TEST_F(PanelTest, WhenEverythingFitsThereIsNoScrollbarAndTheWheelGoesToTheParent) {
    Probe outer;
    outer.handleWheel = true;
    ASSERT_TRUE(outer.create(&host, Bounds{0, 0, 799, 599}));
    GridPanel panel;
    Probe child;
    panel.add(&child, 0, 0);
    panel.setColumns({-1});
    panel.setRows({50});
    ASSERT_TRUE(panel.create(&outer, Bounds{0, 0, 299, 199}));
    driver.wheel(panel.getHandle(), driver.center(panel.getHandle()), -120);
    EXPECT_EQ(panel.scrollPosition().first, 0);
    EXPECT_EQ(outer.wheel, std::vector<int>{-1});
    EXPECT_TRUE(panel.drawnScrollbar().bounds().isEmpty());
    EXPECT_EQ(driver.pixel(panel.getHandle(), {295, 100}), panelBackground);
}

// The bar's old rectangle is kept so that a press there, after the panel grows to 600, can be
// shown to do nothing.
TEST_F(PanelTest, ABarNoLongerDrawnTakesNoPresses) {
    GridPanel panel;
    Probe child;
    panel.add(&child, 0, 0);
    panel.setColumns({-1});
    panel.setRows({275});
    place(panel, 300, 200);
    driver.pump();
    ASSERT_FALSE(panel.drawnScrollbar().bounds().isEmpty());
    const Rect bar = panel.drawnScrollbar().bounds();
    // Tall enough for everything: the bar goes, and where it was is panel.
    panel.setBounds(0, 0, 300, 600, true);
    driver.pump();
    EXPECT_TRUE(panel.drawnScrollbar().bounds().isEmpty());
    EXPECT_TRUE(panel.drawnScrollbar().thumbRect().isEmpty());
    // Aimed inside the bar's old area near its lower end; the panel must not scroll, mark a part
    // pressed or keep the mouse captured.
    driver.click(panel.getHandle(), {(bar.left + bar.right) / 2, bar.bottom - 20});
    EXPECT_EQ(panel.scrollPosition().first, 0);
    EXPECT_TRUE(panel.drawnScrollbar().pressedPart().empty());
    EXPECT_EQ(getCapture(), Hwnd{});
}

// Dragging the thumb past the panel's bottom should leave the first visible step one past
// scrollMax - visible, with the child moved more than 500 pixels above the panel.
TEST_F(PanelTest, DraggingThePanelScrollbarScrollsTheContent) {
    GridPanel panel;
    Probe child;
    panel.add(&child, 0, 0);
    panel.setColumns({-1});
    panel.setRows({975}); // 1000 pixels: 48 steps
    place(panel, 300, 200);
    driver.pump();
    ASSERT_FALSE(panel.drawnScrollbar().thumbRect().isEmpty());
    Rect thumb = panel.drawnScrollbar().thumbRect();
    driver.drag(panel.getHandle(), {thumb.left + 4, thumb.top + 2}, {thumb.left + 4, 400});
    EXPECT_EQ(panel.scrollPosition().first, panel.scrollMax() - panel.scrollPosition().visible + 1);
    EXPECT_LT(childRect(child, panel).top, -500);
}

TEST_F(PanelTest, BorderAndInsetFrames) {
    GridPanel framed;
    framed.setBorder(true);
    place(framed, 100, 50);
    EXPECT_EQ(driver.pixel(framed.getHandle(), {0, 0}), borderColor);
    EXPECT_EQ(driver.pixel(framed.getHandle(), {50, 25}), panelBackground);

    GridPanel banded;
    // A top inset of 2 gives two border-coloured pixel rows at y = 0 and 1, with the background
    // starting at y = 2.
    banded.setInsets(Rect{0, 2, 0, 0});
    ASSERT_TRUE(banded.create(&host, Bounds{0, 100, 99, 149}));
    EXPECT_EQ(driver.pixel(banded.getHandle(), {50, 0}), borderColor);
    EXPECT_EQ(driver.pixel(banded.getHandle(), {50, 1}), borderColor);
    EXPECT_EQ(driver.pixel(banded.getHandle(), {50, 2}), panelBackground);
}

// buildContent runs once when the panel is created; after removeAll the Probe objects live on
// without windows or parent, and calling buildContent again gives them new windows under the same
// panel.
TEST_F(PanelTest, RemoveAllDestroysChildWindowsButKeepsTheObjects) {
    struct Screen : GridPanel {
        Probe a, b;
        int builds = 0;
        void buildContent() override {
            ++builds;
            removeAll();
            add(&a, 0, 0);
            add(&b, 0, 1);
            setColumns({-1});
            setRows({30, 30});
            onSize();
        }
    } screen;
    place(screen, 300, 200);
    EXPECT_EQ(screen.builds, 1);
    Hwnd oldA = screen.a.getHandle();
    ASSERT_TRUE(isWindow(oldA));
    std::vector<Component*> kids;
    EXPECT_TRUE(screen.getChildren(kids));
    EXPECT_EQ(kids, (std::vector<Component*>{&screen.a, &screen.b}));
    screen.removeAll();
    EXPECT_FALSE(isWindow(oldA));
    EXPECT_EQ(screen.a.parent, nullptr);
    EXPECT_TRUE(screen.children.empty() && screen.columns().empty() && screen.rows().empty());
    screen.buildContent(); // rebuilding adds the same objects again
    EXPECT_TRUE(isWindow(screen.a.getHandle()));
    EXPECT_EQ(screen.a.parent, &screen);
}

TEST_F(PanelTest, GridPanelsLetTabDescendIntoThem) {
    GridPanel panel;
    place(panel, 100, 100);
    // WS_EX_CONTROLPARENT lets dialog-style Tab navigation step into the panel's children.
    EXPECT_TRUE(getExStyle(panel.getHandle()) & WS_EX_CONTROLPARENT);
}

// Each card test starts with two cards, plus a null one that addCard must drop, before the panel
// has a window.
class CardTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        cards.addCard(L"Login", &login);
        cards.addCard(L"Home", &home);
        cards.addCard(L"Ignored", nullptr);
    }
    CardPanel cards;
    Probe login, home;
};

TEST_F(CardTest, ACardChosenBeforeThePanelHasAWindowIsShownWithIt) {
    // The name is remembered before creation; placing the panel then shows that card alone,
    // stretched over the full 500 by 300.
    cards.showCard(L"Login");
    EXPECT_EQ(cards.currentCard(), L"Login");
    place(cards, 500, 300);
    EXPECT_TRUE(isWindowVisible(login.getHandle()));
    EXPECT_FALSE(isWindowVisible(home.getHandle()));
    EXPECT_EQ(childRect(login, cards), Rect::fromSize(0, 0, 500, 300));
    EXPECT_EQ(cards.cards().size(), 2u);
}

TEST_F(CardTest, SwitchingShowsOneCardStretchedOverThePanel) {
    place(cards, 500, 300);
    // Without a showCard call, creation leaves every card hidden.
    EXPECT_FALSE(isWindowVisible(login.getHandle())); // cards are created hidden
    EXPECT_FALSE(isWindowVisible(home.getHandle()));
    cards.showCard(L"Home");
    EXPECT_TRUE(isWindowVisible(home.getHandle()));
    EXPECT_EQ(childRect(home, cards), Rect::fromSize(0, 0, 500, 300));
    Hwnd homeWindow = home.getHandle();
    cards.showCard(L"Login");
    EXPECT_TRUE(isWindowVisible(login.getHandle()));
    EXPECT_FALSE(isWindowVisible(home.getHandle()));
    cards.showCard(L"Home");
    // The handle saved earlier must match, so showing a card again reuses its window.
    EXPECT_EQ(home.getHandle(), homeWindow); // switching never recreates a card
    EXPECT_EQ(cards.currentComponent(), &home);

    // Resizing the panel stretches the current card to the new size.
    cards.setBounds(0, 0, 640, 480, true);
    EXPECT_EQ(childRect(home, cards), Rect::fromSize(0, 0, 640, 480));
}

TEST_F(CardTest, TheSameCardAgainChangesNothingAndAnUnknownNameHidesAll) {
    place(cards, 500, 300);
    cards.showCard(L"Login");
    // The card is moved by hand so that a repeated showCard that changed anything would be seen.
    setWindowPos(login.getHandle(), 5, 5, 10, 10, SWP_NOZORDER);
    cards.showCard(L"Login");
    EXPECT_EQ(childRect(login, cards), Rect::fromSize(5, 5, 10, 10)); // untouched
    // An unknown name hides every card but leaves currentCard at the last name that was found.
    cards.showCard(L"Nowhere");
    EXPECT_FALSE(isWindowVisible(login.getHandle()));
    EXPECT_FALSE(isWindowVisible(home.getHandle()));
    EXPECT_EQ(cards.currentCard(), L"Login");
}

} // namespace
} // namespace tv::test
