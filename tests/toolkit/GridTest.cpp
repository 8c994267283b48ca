// The grid: column widths, the window of rows it asks its pager for, scrolling by keys, wheel,
// pager buttons and scrollbar, selection and double-click events, by-name cells, computed
// columns, check boxes and what it paints.

#include "GridTestSupport.h"
#include "LocaleTestSupport.h"

#include "platform/Keys.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace tv::test {
namespace {

using namespace platform;
using namespace gridtest;

// ---- Column widths --------------------------------------------------------------------------

TEST(GridColumns, WidthsShareTheClientWidthByWeight) {
    struct Case {
        const char* what;
        int width;
        std::vector<std::pair<int, bool>> columns; // weight, visible
        std::vector<int> widths;                   // of the visible columns, in order
    };
    const Case cases[] = {
        {"weights 4 2 4 2, others hidden",
         610,
         {{4, true}, {2, true}, {4, true}, {2, true}, {0, false}, {0, false}},
         {200, 100, 200, 101}},
        {"a negative weight takes the largest visible one",
         410,
         {{2, true}, {-1, true}},
         {200, 201}},
        {"hidden columns do not count towards the largest",
         410,
         {{1, true}, {-1, true}, {9, false}},
         {200, 201}},
        {"weights adding up to nothing share equally",
         310,
         {{0, true}, {0, true}, {0, true}},
         {100, 100, 101}},
        {"one column takes everything but 9 pixels", 300, {{3, true}}, {291}},
    };
    for (const Case& c : cases) {
        Grid grid;
        for (auto [weight, visible] : c.columns)
            grid.addColumn(L"c", L"C", visible, weight);
        grid.layoutColumns(c.width);
        std::vector<int> widths;
        int sum = 0;
        for (const GridColumn& column : grid.columns()) {
            if (column.visible) {
                widths.push_back(column.width);
                sum += column.width;
            }
        }
        EXPECT_EQ(widths, c.widths) << c.what;
        EXPECT_EQ(sum, c.width - 9) << c.what;
    }
}

// ---- The window of rows ---------------------------------------------------------------------

TEST_F(GridTest, A300PixelGridWithAPagerAsksForNineRows) {
    ListPager pager;
    grid.addColumn(L"name", L"Name", true, 1);
    grid.setPager(&pager);
    open(610, 300);
    // 300 - 35 - 48 = 217: eight full rows and a ninth partly visible one (header of 48 pixels
    // with a 16-pixel text height; a slightly taller font leaves 215, with the same result).
    EXPECT_GE(grid.headerHeight(), 48);
    EXPECT_LE(grid.headerHeight(), 52);
    EXPECT_EQ(grid.rowsPerPage(), 9);
    EXPECT_TRUE(grid.partialLastLine);
    ASSERT_FALSE(pager.requests.empty());
    EXPECT_EQ(pager.last().pageSize, 9);
    EXPECT_EQ(pager.last().pageStart, 0);
    EXPECT_EQ(pager.last().sourceId, grid.id);
    EXPECT_EQ(pager.last().sortDirection, SortDirection::None);
    EXPECT_EQ(grid.rows().size(), 9u);
    EXPECT_EQ(grid.totalRows(), 100);
    // The first fetch already had the right size: no one-row fetch before the first paint.
    for (const PageRequest& r : pager.requests)
        EXPECT_EQ(r.pageSize, 9);
}

TEST_F(GridTest, EveryColumnIsFetchedInColumnOrderHiddenAndComputedIncluded) {
    ListPager pager;
    grid.addColumn(L"name", L"Name", true, 2);
    grid.addColumn(L"id", L"ID", false, 0);
    grid.addColumn(L"total", L"Total", true, 1, Alignment::Right, cellType::Computed, {}, L"id*2");
    grid.setPager(&pager);
    open(400, 200);
    EXPECT_EQ(pager.lastColumnNames, (std::vector<std::wstring>{L"name", L"id", L"total"}));
    EXPECT_EQ(grid.getCellByName(3, L"ID"), L"4");
    EXPECT_EQ(grid.getCellByName(3, L"total"), L"8.00");
}

TEST_F(GridTest, EndAndHomeFetchTheLastAndFirstWindows) {
    ListPager pager;
    grid.addColumn(L"id", L"ID", true, 1);
    grid.setPager(&pager);
    open(610, 300);
    focusGrid();
    ASSERT_EQ(grid.rowsPerPage(), 9);

    driver.press(VK_END);
    EXPECT_EQ(grid.pageStart(), 91);
    EXPECT_EQ(pager.last().pageStart, 91);
    EXPECT_EQ(pager.last().pageSize, 9);
    EXPECT_EQ(grid.getCellByName(99, L"id"), L"100");

    const std::size_t fetches = pager.requests.size();
    driver.press(VK_END); // there already: the same window, nothing fetched
    EXPECT_EQ(grid.pageStart(), 91);
    EXPECT_EQ(pager.requests.size(), fetches);

    driver.press(VK_HOME);
    EXPECT_EQ(grid.pageStart(), 0);
    EXPECT_EQ(pager.last().pageStart, 0);
    EXPECT_EQ(pager.last().pageSize, 9);
    const std::size_t afterHome = pager.requests.size();
    driver.press(VK_HOME); // already there: nothing is fetched
    EXPECT_EQ(pager.requests.size(), afterHome);
}

TEST_F(GridTest, DownArrowAtTheEndScrollsOnlyWhileTheLastRowIsCutOff) {
    struct Case {
        const char* what;
        int extraPixels; // beyond nine full rows
        std::int64_t endStart;
        std::int64_t afterDown;
    };
    const Case cases[] = {
        {"last row fully visible", 0, 91, 91},
        {"last row cut off", 12, 90, 91}, // ten rows in view, the tenth partly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h;
        ASSERT_TRUE(h.open(900, 700));
        Grid g;
        ListPager pager;
        g.addColumn(L"id", L"ID", true, 1);
        g.setPager(&pager);
        const int height = headerHeightGuess() + Grid::pagerStripHeight + 9 * Grid::rowPitch;
        ASSERT_TRUE(g.create(&h, Bounds::fromSize(0, 0, 402, height + c.extraPixels + 2)));
        driver.pump();
        setFocus(g.getHandle());
        driver.press(VK_END);
        EXPECT_EQ(g.pageStart(), c.endStart);
        driver.press(VK_DOWN);
        EXPECT_EQ(g.pageStart(), c.afterDown);
        driver.press(VK_DOWN);
        EXPECT_EQ(g.pageStart(), c.afterDown);
    }
}

TEST_F(GridTest, KeysMoveTheViewByRowsAndPages) {
    ListPager pager;
    grid.addColumn(L"id", L"ID", true, 1);
    grid.setPager(&pager);
    open(400, heightForRows(10));
    ASSERT_EQ(grid.rowsPerPage(), 10);
    ASSERT_FALSE(grid.partialLastLine);
    focusGrid();
    grid.setSelectedRow(3);

    driver.press(VK_UP); // at the top: nothing
    EXPECT_EQ(grid.pageStart(), 0);
    driver.press(VK_DOWN);
    EXPECT_EQ(grid.pageStart(), 1);
    driver.press(VK_NEXT);
    EXPECT_EQ(grid.pageStart(), 11);
    EXPECT_EQ(grid.lastVisibleRow(), 20);
    driver.press(VK_PRIOR);
    EXPECT_EQ(grid.pageStart(), 1);
    driver.press(VK_PRIOR); // never below 0
    EXPECT_EQ(grid.pageStart(), 0);
    for (int i = 0; i < 12; ++i)
        driver.press(VK_NEXT);
    EXPECT_EQ(grid.pageStart(), 90); // the last page ends at the last row
    EXPECT_EQ(grid.lastVisibleRow(), 99);
    EXPECT_EQ(grid.selectedRow(), 3); // the keys move the view, not the selection
    for (const PageRequest& r : pager.requests)
        EXPECT_EQ(r.pageSize, 10);
}

TEST_F(GridTest, WheelScrollsByOneRowPerNotchAndPassesOnAtTheEnds) {
    ListPager pager;
    pager.total = 12;
    grid.addColumn(L"id", L"ID", true, 1);
    grid.setPager(&pager);
    open(400, heightForRows(10));
    ASSERT_EQ(grid.rowsPerPage(), 10);

    EXPECT_FALSE(grid.onPointer(PointerEvent::wheel(1))); // at the top
    EXPECT_FALSE(grid.onPointer(PointerEvent::wheel(0)));
    EXPECT_TRUE(grid.onPointer(PointerEvent::wheel(-1)));
    EXPECT_EQ(grid.pageStart(), 1);
    EXPECT_TRUE(grid.onPointer(PointerEvent::wheel(-5))); // stops where the last row shows
    EXPECT_EQ(grid.pageStart(), 2);
    EXPECT_EQ(grid.lastVisibleRow(), 11);
    EXPECT_FALSE(grid.onPointer(PointerEvent::wheel(-1))); // at the end
    EXPECT_TRUE(grid.onPointer(PointerEvent::wheel(5)));   // never above the first row
    EXPECT_EQ(grid.pageStart(), 0);

    // Through the window procedure: a real wheel turn.
    driver.wheel(grid.getHandle(), Point{50, rowY(2)}, -240);
    EXPECT_EQ(grid.pageStart(), 2);
    EXPECT_EQ(pager.last().pageStart, 2);
}

TEST_F(GridTest, PagerButtonsGoToFirstPreviousNextAndLast) {
    ListPager pager;
    grid.addColumn(L"id", L"ID", true, 1);
    grid.setPager(&pager);
    open(610, heightForRows(10));
    const Rect client = getClientRect(grid.getHandle());
    ASSERT_EQ(grid.pagerButtons()[3],
              (Rect{client.right - 55, client.bottom - 35, client.right - 5, client.bottom}));
    auto press = [&](int button) {
        const Rect& r = grid.pagerButtons()[static_cast<std::size_t>(button)];
        clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    press(2);
    EXPECT_EQ(grid.pageStart(), 10);
    press(3);
    EXPECT_EQ(grid.pageStart(), 90);
    press(1);
    EXPECT_EQ(grid.pageStart(), 80);
    press(0);
    EXPECT_EQ(grid.pageStart(), 0);
    EXPECT_EQ(pager.last().pageStart, 0);
}

TEST_F(GridTest, ScrollbarDragsAndTrackPressesFetchTheNewWindow) {
    ListPager pager;
    grid.addColumn(L"id", L"ID", true, 1);
    grid.setPager(&pager);
    open(400, heightForRows(10));
    const Rect thumb = grid.drawnScrollbar().thumbRect();
    ASSERT_FALSE(thumb.isEmpty());
    const Rect client = getClientRect(grid.getHandle());

    // Dragging the thumb to the bottom of the track: one unit past total - page, so the last
    // row could be brought fully into view.
    driver.drag(grid.getHandle(), Point{thumb.left + 4, thumb.top + 5},
                Point{thumb.left + 4, client.bottom});
    EXPECT_EQ(grid.pageStart(), 91);
    EXPECT_EQ(pager.last().pageStart, 91);
    EXPECT_EQ(pager.last().pageSize, 10);

    // A press on the track above the thumb goes back a page.
    const Rect moved = grid.drawnScrollbar().thumbRect();
    clickAt(moved.left + 4, moved.top - 5);
    EXPECT_EQ(grid.pageStart(), 81);
    EXPECT_EQ(pager.last().pageStart, 81);
}

TEST_F(GridTest, AFailingPagerLeavesTheGridEmptyAndUsable) {
    ListPager pager;
    grid.addColumn(L"id", L"ID", true, 1);
    grid.setPager(&pager);
    open(400, 300);
    ASSERT_FALSE(grid.rows().empty());
    pager.fail = true;
    grid.reload();
    EXPECT_TRUE(grid.rows().empty());
    EXPECT_FALSE(grid.loading());
    EXPECT_EQ(grid.getCellByName(0, L"id"), L"");
    driver.pump();
    pager.fail = false;
    grid.reload();
    EXPECT_EQ(grid.getCellByName(0, L"id"), L"1");
}

TEST_F(GridTest, APagerServingAnotherGridDeliversNothing) {
    ListPager pager;
    pager.servedGrid = grid.id + 1000;
    grid.addColumn(L"id", L"ID", true, 1);
    grid.setPager(&pager);
    open(400, 300);
    EXPECT_TRUE(grid.rows().empty());
    EXPECT_FALSE(pager.requests.empty());
}

TEST_F(GridTest, AWindowPastTheEndOfAShrunkListMovesBackToTheLastRows) {
    ListPager pager;
    grid.addColumn(L"id", L"ID", true, 1);
    grid.setPager(&pager);
    open(400, heightForRows(10));
    focusGrid();
    driver.press(VK_END);
    ASSERT_EQ(grid.pageStart(), 90);
    pager.total = 25; // rows deleted elsewhere
    grid.reload();
    EXPECT_EQ(grid.pageStart(), 15);
    EXPECT_EQ(grid.rows().size(), 10u);
    EXPECT_EQ(grid.getCellByName(24, L"id"), L"25");
}

TEST_F(GridTest, ReloadFetchesTheSameWindowAgain) {
    ListPager pager;
    grid.addColumn(L"id", L"ID", true, 1);
    grid.setPager(&pager);
    open(400, 300);
    const std::size_t fetches = pager.requests.size();
    grid.refresh(); // unchanged window: no fetch
    EXPECT_EQ(pager.requests.size(), fetches);
    grid.reload();
    EXPECT_EQ(pager.requests.size(), fetches + 1);
    // Starting over with new filters, as the search dialog does.
    focusGrid();
    driver.press(VK_NEXT);
    grid.setFilters({FilterTerm{L"name", FilterKind::Contains, L"Acme"}});
    grid.onScroll(0);
    grid.reload();
    EXPECT_EQ(pager.last().pageStart, 0);
    ASSERT_EQ(pager.last().filters.size(), 1u);
    EXPECT_EQ(pager.last().filters[0].value, L"Acme");
}

// ---- Selection and double clicks ------------------------------------------------------------

TEST_F(GridTest, ClicksReportAbsoluteRowsOnTheThirdScreenful) {
    ListPager pager;
    RowSelectionLog selections;
    RowLog doubleClicks;
    grid.addColumn(L"name", L"Name", true, 3);
    grid.addColumn(L"id", L"ID", false, 0);
    grid.setPager(&pager);
    grid.setSelectionChangeListener(&selections);
    grid.setRowDoubleClickListener(&doubleClicks);
    open(500, heightForRows(10));
    focusGrid();
    driver.press(VK_NEXT);
    driver.press(VK_NEXT);
    ASSERT_EQ(grid.pageStart(), 20);

    clickAt(100, rowY(3));
    EXPECT_EQ(grid.selectedRow(), 23);
    ASSERT_EQ(selections.events.size(), 1u);
    EXPECT_EQ(selections.events[0].index, 23);
    EXPECT_EQ(selections.events[0].sourceId, grid.id);
    EXPECT_EQ(selections.events[0].text, L"");

    doubleClickAt(100, rowY(4));
    ASSERT_EQ(doubleClicks.events.size(), 1u);
    EXPECT_EQ(doubleClicks.events[0].row, 24);
    EXPECT_EQ(doubleClicks.events[0].sourceId, grid.id);
    EXPECT_EQ(grid.selectedRow(), 24);
    EXPECT_EQ(grid.getCellByName(doubleClicks.events[0].row, L"ID"), L"25");
    EXPECT_EQ(grid.getCellByName(doubleClicks.events[0].row, L"name"), L"Client 24");

    // The selection survives fetches as an absolute row.
    driver.press(VK_UP);
    EXPECT_EQ(grid.selectedRow(), 24);
    EXPECT_EQ(grid.getCellByName(grid.selectedRow(), L"id"), L"25");
}

TEST_F(GridTest, PressesOutsideTheRowsSelectNothing) {
    ListPager pager;
    RowSelectionLog selections;
    grid.addColumn(L"name", L"Name", true, 1);
    grid.setPager(&pager);
    grid.setSelectionChangeListener(&selections);
    open(400, 300);
    ASSERT_FALSE(grid.drawnScrollbar().bounds().isEmpty());
    pager.total = 3; // rows deleted elsewhere
    grid.reload();
    driver.pump();
    const std::size_t fetches = pager.requests.size();
    clickAt(100, 5);        // the header of a column that is not sortable
    clickAt(100, rowY(5));  // below the last row
    clickAt(100, 300 - 10); // the pager strip
    EXPECT_TRUE(selections.events.empty());
    EXPECT_EQ(grid.selectedRow(), -1);
    EXPECT_EQ(pager.requests.size(), fetches);
    // Only three rows: the scrollbar drawn before and the pager buttons take no presses.
    EXPECT_TRUE(grid.drawnScrollbar().bounds().isEmpty());
    EXPECT_TRUE(grid.pagerButtons()[0].isEmpty());
    clickAt(395, rowY(1));
    EXPECT_EQ(grid.selectedRow(), 1);
}

TEST_F(GridTest, SortMarkersToggleTheOrderAndFetchFromTheFirstRow) {
    ListPager pager;
    grid.addColumn(L"name", L"Name", true, 1);
    grid.addColumn(L"id", L"ID", true, 1);
    grid.setColumnSortable(0, true);
    grid.setPager(&pager);
    open(400, heightForRows(10));
    ASSERT_FALSE(grid.columns()[0].sortMarkerRect.isEmpty());
    EXPECT_TRUE(grid.columns()[1].sortMarkerRect.isEmpty());
    const Rect marker = grid.columns()[0].sortMarkerRect;
    EXPECT_LE(marker.width(), 28);
    EXPECT_EQ(marker.left, grid.columns()[0].left + 5);

    const std::size_t fetches = pager.requests.size();
    clickAt(marker.left + 3, marker.top + 3); // at the top already: fetched all the same
    EXPECT_EQ(grid.sortColumn(), L"name");
    EXPECT_EQ(grid.sortDirection(), SortDirection::Ascending);
    ASSERT_EQ(pager.requests.size(), fetches + 1);
    EXPECT_EQ(pager.last().sortColumn, L"name");
    EXPECT_EQ(pager.last().sortDirection, SortDirection::Ascending);

    focusGrid();
    driver.press(VK_NEXT);
    clickAt(marker.left + 3, marker.top + 3);
    EXPECT_EQ(grid.sortDirection(), SortDirection::Descending);
    EXPECT_EQ(grid.pageStart(), 0);
    EXPECT_EQ(pager.last().pageStart, 0);
    EXPECT_EQ(pager.last().sortDirection, SortDirection::Descending);

    // The header of the other column is not sortable: nothing happens.
    const std::size_t before = pager.requests.size();
    clickAt(grid.columns()[1].left + 8, 8);
    EXPECT_EQ(pager.requests.size(), before);
    EXPECT_EQ(grid.sortColumn(), L"name");

    // Made sortable on the shown grid: its marker is drawn and answers at once, without a
    // refresh; the first column's goes.
    grid.setColumnSortable(1, true);
    grid.setColumnSortable(0, false);
    driver.pump();
    EXPECT_TRUE(grid.columns()[0].sortMarkerRect.isEmpty());
    const Rect idMarker = grid.columns()[1].sortMarkerRect;
    ASSERT_FALSE(idMarker.isEmpty());
    EXPECT_EQ(idMarker.left, grid.columns()[1].left + 5);
    clickAt(idMarker.left + 3, idMarker.top + 3);
    EXPECT_EQ(grid.sortColumn(), L"id");
    EXPECT_EQ(pager.last().sortColumn, L"id");
    clickAt(marker.left + 3, marker.top + 3);
    EXPECT_EQ(grid.sortColumn(), L"id");
}

// ---- Cells ----------------------------------------------------------------------------------

TEST_F(GridTest, UnpagedRowsAreAddressedByStoredIndexAndName) {
    grid.addColumn(L"workdate", L"Date", true, 2);
    grid.addColumn(L"Hours", L"Hours", true, 1, Alignment::Right);
    open(400, heightForRows(5));
    EXPECT_EQ(grid.addRow(), 0);
    EXPECT_EQ(grid.addRow(), 1);
    grid.setCellByName(1, L"WORKDATE", L"2025-01-07");
    grid.setCellByName(1, L"hours", L"8");
    grid.setCellByName(7, L"hours", L"9"); // no such row: ignored
    grid.setCellByName(1, L"nothing", L"9");
    EXPECT_EQ(grid.getCell(1, 0), L"2025-01-07");
    EXPECT_EQ(grid.getCellByName(1, L"Hours"), L"8");
    EXPECT_EQ(grid.getCell(1, 5), L"");
    EXPECT_EQ(grid.getCell(-1, 0), L"");
    EXPECT_EQ(grid.getCellByName(2, L"hours"), L"");
    EXPECT_EQ(grid.getCellByName(1, L"nothing"), L"");
    EXPECT_EQ(grid.rows()[1].cells.size(), 2u);

    grid.clearRows();
    EXPECT_TRUE(grid.rows().empty());
    EXPECT_EQ(grid.pageStart(), 0);
}

TEST_F(GridTest, UnpagedClicksAfterScrollingSelectTheRowInView) {
    RowSelectionLog selections;
    grid.addColumn(L"day", L"Day", true, 1);
    grid.setSelectionChangeListener(&selections);
    open(400, heightForRows(5));
    for (int i = 0; i < 31; ++i)
        grid.setCell(grid.addRow(), 0, std::to_wstring(i + 1));
    driver.pump();
    focusGrid();
    driver.press(VK_NEXT);
    ASSERT_EQ(grid.pageStart(), 5);
    driver.pump();
    clickAt(100, rowY(0)); // the first row in view is stored row 5, not the scrolled-off row 0
    EXPECT_EQ(grid.selectedRow(), 5);
    EXPECT_EQ(grid.getCellByName(grid.selectedRow(), L"day"), L"6");
    driver.press(VK_END);
    EXPECT_EQ(grid.pageStart(), 26);
}

TEST_F(GridTest, ComputedColumnsFollowTheirRow) {
    grid.addColumn(L"Price", L"Price", true, 1, Alignment::Right);
    grid.addColumn(L"QTY", L"Qty", true, 1, Alignment::Right);
    grid.addColumn(L"amount", L"Amount", true, 1, Alignment::Right, cellType::Computed, {},
                   L"Price*Qty");
    grid.addColumn(L"broken", L"Broken", true, 1, Alignment::Right, cellType::Computed, {},
                   L"price * discount");
    grid.addColumn(L"open", L"Open", true, 1, Alignment::Right, cellType::Computed, {},
                   L"(price + 1");
    open(500, 200);
    const std::int64_t row = grid.addRow();
    grid.setCell(row, 3, L"kept");
    grid.setCell(row, 4, L"kept too");
    grid.setCellByName(row, L"price", L"2.5");
    grid.setCellByName(row, L"qty", L"4");
    EXPECT_EQ(grid.getCellByName(row, L"amount"), L"10.00");
    EXPECT_EQ(grid.getCellByName(row, L"broken"), L"kept");   // undefined variable
    EXPECT_EQ(grid.getCellByName(row, L"open"), L"kept too"); // unclosed parenthesis
    grid.setCellByName(row, L"qty", L"3 boxes");              // the leading number counts
    EXPECT_EQ(grid.getCellByName(row, L"amount"), L"7.50");
    grid.setCellByName(row, L"qty", L"none");
    EXPECT_EQ(grid.getCellByName(row, L"amount"), L"0.00");
    // Writing into a computed cell is allowed until the next recomputation.
    grid.setCellByName(row, L"amount", L"by hand");
    EXPECT_EQ(grid.getCellByName(row, L"amount"), L"0.00");
}

TEST_F(GridTest, ComputedColumnsReadTheLeadingNumberOfEachCell) {
    grid.addColumn(L"qty", L"Qty", true, 1, Alignment::Right);
    grid.addColumn(L"twice", L"Twice", true, 1, Alignment::Right, cellType::Computed, {},
                   L"qty * 2");
    open(300, 100);
    const std::int64_t row = grid.addRow();
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"4", L"8.00"},     {L" \t3", L"6.00"},    {L"+2", L"4.00"},    {L"-1.5", L"-3.00"},
        {L"1e2", L"200.00"}, {L".5", L"1.00"},      {L"2.5.1", L"5.00"}, {L"1,5", L"2.00"},
        {L"0x10", L"32.00"}, {L"7 days", L"14.00"}, {L"abc", L"0.00"},   {L"", L"0.00"},
        {L"- 5", L"0.00"},
    };
    for (auto [text, twice] : cases) {
        grid.setCell(row, 0, text);
        EXPECT_EQ(grid.getCell(row, 1), twice) << text;
    }
    // A value beyond the double range gives the expression no value: the cell keeps its text.
    grid.setCell(row, 0, L"3");
    grid.setCell(row, 0, L"1e999");
    EXPECT_EQ(grid.getCell(row, 1), L"6.00");
}

// Under a locale with a decimal comma the cells still read and write a point, as stored.
TEST_F(GridTest, ComputedColumnsIgnoreTheLocalesDecimalComma) {
    grid.addColumn(L"price", L"Price", true, 1, Alignment::Right);
    grid.addColumn(L"qty", L"Qty", true, 1, Alignment::Right);
    grid.addColumn(L"amount", L"Amount", true, 1, Alignment::Right, cellType::Computed, {},
                   L"price * qty");
    open(300, 100);
    const CommaDecimalLocale german;
    ASSERT_TRUE(german.inForce());
    const std::int64_t row = grid.addRow();
    struct Case {
        const wchar_t *price, *qty, *amount;
    };
    const Case cases[] = {
        {L"2.5", L"3", L"7.50"},       {L"0.125", L"2", L"0.25"},   {L"1,5", L"2", L"2.00"},
        {L"1234.5", L"1", L"1234.50"}, {L"-0.5", L"3", L"-1.50"},   {L"1e3", L"0.001", L"1.00"},
        {L"0.1", L"0.1", L"0.01"},     {L"19.999", L"1", L"20.00"},
    };
    for (const Case& c : cases) {
        grid.setCellByName(row, L"price", c.price);
        grid.setCellByName(row, L"qty", c.qty);
        EXPECT_EQ(grid.getCellByName(row, L"amount"), c.amount)
            << ::testing::PrintToString(std::wstring(c.price));
    }
}

TEST_F(GridTest, ComputedColumnsOfFetchedRows) {
    ListPager pager;
    pager.value = [](std::int64_t r, const std::wstring& column) -> std::wstring {
        if (column == L"price")
            return L"2.5";
        if (column == L"qty")
            return std::to_wstring(r + 1);
        if (column == L"amount")
            return L"from the pager";
        return {};
    };
    grid.addColumn(L"price", L"Price", true, 1, Alignment::Right);
    grid.addColumn(L"qty", L"Qty", true, 1, Alignment::Right);
    grid.addColumn(L"amount", L"Amount", true, 1, Alignment::Right, cellType::Computed, {},
                   L"PRICE * QTY");
    grid.setPager(&pager);
    open(500, 200);
    EXPECT_EQ(grid.getCellByName(0, L"amount"), L"2.50");
    EXPECT_EQ(grid.getCellByName(3, L"amount"), L"10.00");
}

TEST_F(GridTest, OwnerChangesAreToldToTheHandlerWhichCannotRefuseThem) {
    ChangeLog handler;
    handler.answer = false;
    grid.setCellChangeHandler(&handler);
    grid.addColumn(L"name", L"Name", true, 1);
    open(300, 200);
    grid.addRow();
    grid.setCell(0, 0, L"Acme");
    EXPECT_EQ(grid.getCell(0, 0), L"Acme");
    ASSERT_EQ(handler.changes.size(), 1u);
    EXPECT_EQ(handler.changes[0].gridId, grid.id);
    EXPECT_EQ(handler.changes[0].row, 0);
    EXPECT_EQ(handler.changes[0].column, L"name");
    EXPECT_EQ(handler.changes[0].oldText, L"");
    EXPECT_EQ(handler.changes[0].newText, L"Acme");
    grid.setCell(0, 0, L"Acme"); // unchanged: not told
    handler.raise = true;
    grid.setCell(0, 0, L"Acme Ltd"); // a handler that throws does not stop the grid
    EXPECT_EQ(grid.getCell(0, 0), L"Acme Ltd");
    EXPECT_EQ(handler.changes.size(), 2u);
}

TEST_F(GridTest, CheckBoxesToggleOnDoubleClickAndTheHandlerIsToldAfterwards) {
    // Notes what the cell held when the handler was asked: the toggle is stored first.
    struct Told : ChangeLog {
        Grid* grid = nullptr;
        std::vector<std::wstring> cellWhenTold;
        bool onCellChange(int gridId, std::int64_t row, const std::wstring& column,
                          const std::wstring& oldText, const std::wstring& newText) override {
            cellWhenTold.push_back(grid->getCell(row, 1));
            return ChangeLog::onCellChange(gridId, row, column, oldText, newText);
        }
    } handler;
    handler.grid = &grid;
    RowLog doubleClicks;
    grid.addColumn(L"name", L"Name", true, 2);
    grid.addColumn(L"paid", L"Paid", true, 1, Alignment::Centre, cellType::CheckBox);
    grid.addColumn(L"locked", L"Locked", true, 1, Alignment::Centre, cellType::CheckBox);
    grid.setColumnEditable(1, true);
    grid.setRowDoubleClickListener(&doubleClicks);
    open(400, 200);
    grid.addRow();
    grid.setCell(0, 1, L"TRUE");
    grid.setCell(0, 2, L"false");
    driver.pump();
    const int paidX = (grid.columns()[1].left + grid.columns()[1].right) / 2;

    struct Case {
        const char* what;
        bool handled;
        bool answer;
        bool raise;
    };
    // The answer does not undo a toggle.
    const Case cases[] = {
        {"no handler", false, true, false},
        {"accepted", true, true, false},
        {"refused", true, false, false},
        {"the handler throws", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handler.changes.clear();
        handler.cellWhenTold.clear();
        handler.answer = c.answer;
        handler.raise = c.raise;
        grid.setCellChangeHandler(c.handled ? &handler : nullptr);
        const std::wstring before = grid.getCell(0, 1);
        const std::wstring toggled = isCheckedText(before) ? L"false" : L"true";
        doubleClickAt(paidX, rowY(0));
        EXPECT_EQ(grid.getCell(0, 1), toggled);
        if (!c.handled) {
            EXPECT_TRUE(handler.changes.empty());
            continue;
        }
        ASSERT_EQ(handler.changes.size(), 1u);
        EXPECT_EQ(handler.changes[0].column, L"paid");
        EXPECT_EQ(handler.changes[0].oldText, before);
        EXPECT_EQ(handler.changes[0].newText, toggled);
        EXPECT_EQ(handler.cellWhenTold, std::vector<std::wstring>{toggled});
    }
    EXPECT_TRUE(doubleClicks.events.empty()); // an edit started: no row double click

    // A check box of a column that is not editable is an ordinary double click.
    doubleClickAt((grid.columns()[2].left + grid.columns()[2].right) / 2, rowY(0));
    EXPECT_EQ(grid.getCell(0, 2), L"false");
    ASSERT_EQ(doubleClicks.events.size(), 1u);
    EXPECT_EQ(doubleClicks.events[0].row, 0);
}

// ---- Painting -------------------------------------------------------------------------------

// Bounds of the pixels in `rect` that differ from `background`; empty when there are none.
Rect inkBounds(testing::Driver& driver, Hwnd window, const Rect& rect, Colorref background) {
    Rect ink;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (colorDistance(driver.pixel(window, Point{x, y}), background) > 3 * 40 * 40)
                ink = ink.unite(Rect{x, y, x + 1, y + 1});
        }
    }
    return ink;
}

TEST_F(GridTest, PaintsHeaderStripesSelectionLinesAndPagerStrip) {
    ListPager pager;
    pager.value = [](std::int64_t r, const std::wstring& column) -> std::wstring {
        if (column == L"name")
            return r % 3 == 1 ? L"Smith & Sons " + std::to_wstring(r)
                              : L"Client " + std::to_wstring(r);
        if (column == L"paid")
            return r % 2 ? L"true" : L"false";
        if (column == L"rate")
            return std::to_wstring(40 + r) + L".5";
        return std::to_wstring(r + 1);
    };
    grid.addColumn(L"name", L"Client Name", true, 4);
    grid.addColumn(L"id", L"ID", true, 1, Alignment::Right);
    grid.addColumn(L"rate", L"Rate", true, 2, Alignment::Right);
    grid.addColumn(L"total", L"Rate x 8", true, 2, Alignment::Right, cellType::Computed, {},
                   L"rate * 8");
    grid.addColumn(L"paid", L"Paid", true, 1, Alignment::Centre, cellType::CheckBox);
    grid.setPager(&pager);
    // The schemes give stripes the content colour; a colour of its own shows where they go.
    alternateRowColor = rgb(0xDD, 0xEB, 0xF7);
    open(600, heightForRows(10) + 12);
    grid.setSelectedRow(2);
    grid.repaint();
    const Rect client = getClientRect(grid.getHandle());
    const int hh = grid.headerHeight();

    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{1, hh / 2}), headerBottomColor);
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{1, rowY(0)}), contentBackground);
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{1, rowY(1)}), alternateRowColor);
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{1, rowY(2)}), selectionColor);
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{1, rowY(3)}), alternateRowColor);
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{3, hh + Grid::rowPitch}), borderColor);
    const int columnLine = grid.columns()[0].right;
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{columnLine, rowY(0)}), borderColor);
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{3, client.bottom - 10}), panelBackground);
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{3, client.bottom - Grid::pagerStripHeight}),
              borderColor);
    // The scrollbar in the right-hand 10 pixels, over the rows only.
    EXPECT_EQ(grid.drawnScrollbar().bounds(),
              (Rect{client.right - 10, hh + 1, client.right, client.bottom - 35 - 1}));
    // The pager buttons' labels are drawn in the strip.
    EXPECT_FALSE(
        inkBounds(driver, grid.getHandle(), grid.pagerButtons()[3], panelBackground).isEmpty());

    grid.setStriped(false);
    grid.repaint();
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{1, rowY(1)}), contentBackground);

    const std::filesystem::path dir = shotsDirectory();
    grid.setStriped(true);
    grid.repaint();
    std::string error;
    const std::string path = (dir / "grid.png").string();
    ASSERT_TRUE(driver.screenshot(host.getHandle(), path, &error)) << error;
    std::cout << "grid screenshot: " << path << std::endl;
}

TEST_F(GridTest, WithoutPagerAndRowsOnlyTheHeaderShows) {
    alternateRowColor = rgb(0xDD, 0xEB, 0xF7);
    grid.addColumn(L"name", L"Name", true, 1);
    open(300, 200);
    const Rect client = getClientRect(grid.getHandle());
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{3, grid.headerHeight() / 2}), headerBottomColor);
    EXPECT_TRUE(grid.drawnScrollbar().bounds().isEmpty());
    // No scrollbar: the last column reaches the right edge, nothing is drawn at the bar's place.
    EXPECT_EQ(grid.columns()[0].right, client.right);
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{client.right - 5, rowY(1)}), alternateRowColor);
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{client.right - 5, rowY(0)}), contentBackground);
}

// Each cell's text keeps one blank on the side it is aligned to; data text is shown as typed.
TEST_F(GridTest, CellTextKeepsItsAlignmentBlankAndItsAmpersands) {
    grid.addColumn(L"left", L"L", true, 1, Alignment::Left);
    grid.addColumn(L"right", L"R", true, 1, Alignment::Right);
    grid.addColumn(L"amp", L"A", true, 2, Alignment::Left);
    grid.setStriped(false);
    open(400, 100);
    grid.addRow();
    grid.setCell(0, 0, L"M");
    grid.setCell(0, 1, L"M");
    grid.setCell(0, 2, L"Smith & Sons");
    driver.pump();
    const int top = grid.headerHeight() + 1;
    const int blank = 3; // a blank of this font is about 4 pixels wide
    const GridColumn& left = grid.columns()[0];
    const GridColumn& right = grid.columns()[1];
    Rect leftInk = inkBounds(driver, grid.getHandle(), {left.left, top, left.right, top + 22},
                             contentBackground);
    Rect rightInk = inkBounds(driver, grid.getHandle(),
                              {right.left + 1, top, right.right, top + 22}, contentBackground);
    ASSERT_FALSE(leftInk.isEmpty());
    ASSERT_FALSE(rightInk.isEmpty());
    EXPECT_GE(leftInk.left, left.left + blank);
    EXPECT_LE(rightInk.right, right.right - blank);

    // Drawn as typed: the same pixels as the text drawn without any '&' processing.
    const GridColumn& amp = grid.columns()[2];
    const Rect cell{amp.left, top - 1, amp.right, top - 1 + Grid::rowHeight};
    // (The cell's first pixel row holds the header's bottom line, its first column the line
    // after the previous column.)
    Bitmap reference(cell.width(), cell.height());
    {
        Dc dc(reference);
        dc.fillRect({0, 0, cell.width(), cell.height()}, contentBackground);
        dc.setTextColor(contentText);
        dc.setBkMode(BkMode::Transparent);
        dc.drawText(L" Smith & Sons", {0, 0, cell.width(), cell.height()},
                    dt::SingleLine | dt::VCenter | dt::NoPrefix);
    }
    int differing = 0;
    for (int y = 1; y < cell.height(); ++y) {
        for (int x = 1; x < cell.width(); ++x) {
            if (reference.pixel(x, y) !=
                driver.pixel(grid.getHandle(), Point{cell.left + x, cell.top + y}))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

// The text of a cell as the grid should show it, drawn alone into a bitmap of the cell's size.
Bitmap cellReference(const Rect& cell, const std::wstring& text, unsigned format) {
    Bitmap reference(cell.width(), cell.height());
    Dc dc(reference);
    dc.fillRect({0, 0, cell.width(), cell.height()}, contentBackground);
    dc.setTextColor(contentText);
    dc.setBkMode(BkMode::Transparent);
    dc.drawText(text, {0, 0, cell.width(), cell.height()}, format);
    return reference;
}

// Pixels of the cell (without its first row and column, which hold grid lines) that differ.
int differingPixels(testing::Driver& driver, Hwnd grid, const Rect& cell, const Bitmap& reference) {
    int differing = 0;
    for (int y = 1; y < cell.height(); ++y)
        for (int x = 1; x < cell.width(); ++x)
            differing +=
                reference.pixel(x, y) != driver.pixel(grid, Point{cell.left + x, cell.top + y});
    return differing;
}

TEST_F(GridTest, TextTooWideForItsCellIsShortenedNotHidden) {
    grid.addColumn(L"name", L"Name", true, 1);
    grid.addColumn(L"id", L"ID", true, 9);
    grid.setStriped(false);
    open(300, 100);
    grid.addRow();
    const std::wstring text = L"A very long client name that cannot fit";
    grid.setCell(0, 0, text);
    driver.pump();
    const GridColumn& c = grid.columns()[0];
    const GridColumn& next = grid.columns()[1];
    const int top = grid.headerHeight() + 1;
    const Rect cell{c.left, top - 1, c.right, top - 1 + Grid::rowHeight};
    const Rect ink =
        inkBounds(driver, grid.getHandle(), {c.left, top, c.right, top + 22}, contentBackground);
    ASSERT_FALSE(ink.isEmpty());

    // One line, not wrapped lines cut off by the row: no taller than a line of text.
    Bitmap scratch(10, 10);
    const int lineHeight = Dc(scratch).getTextMetrics().height;
    EXPECT_LE(ink.height(), lineHeight);
    // It runs up to the cell's end, where the ellipsis stands: the text drawn on one line ending
    // in "...", cut to the cell.
    EXPECT_GE(ink.right, c.right - 12);
    const unsigned oneLine = dt::SingleLine | dt::VCenter | dt::NoPrefix;
    EXPECT_EQ(differingPixels(driver, grid.getHandle(), cell,
                              cellReference(cell, L" " + text, oneLine | dt::EndEllipsis)),
              0);
    // (Cut off without the ellipsis it would look different.)
    EXPECT_GT(
        differingPixels(driver, grid.getHandle(), cell, cellReference(cell, L" " + text, oneLine)),
        0);

    // Nothing spills into the next cell, which is empty.
    EXPECT_TRUE(inkBounds(driver, grid.getHandle(), {next.left + 1, top, next.right, top + 22},
                          contentBackground)
                    .isEmpty());
}

TEST_F(GridTest, CheckBoxCellsDrawABoxTickedForTrue) {
    grid.addColumn(L"a", L"A", true, 1, Alignment::Centre, cellType::CheckBox);
    grid.addColumn(L"b", L"B", true, 1, Alignment::Centre, cellType::CheckBox);
    grid.setStriped(false);
    open(300, 100);
    grid.addRow();
    grid.setCell(0, 0, L"True");
    grid.setCell(0, 1, L"no");
    driver.pump();
    // A 20-pixel box centred in the cell, 2 pixels below the row's top: the ticked one is filled
    // in the selection colour, the other in the window colour. (Sampled between the tick's
    // strokes.)
    const int y = grid.headerHeight() + 2 + 3;
    const GridColumn& a = grid.columns()[0];
    const GridColumn& b = grid.columns()[1];
    const int ax = a.left + (a.right - a.left - 20) / 2 + 9;
    const int bx = b.left + (b.right - b.left - 20) / 2 + 9;
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{ax, y}), selectionColor);
    EXPECT_EQ(driver.pixel(grid.getHandle(), Point{bx, y}), sysColor(SysColor::Window));
}

} // namespace
} // namespace tv::test
