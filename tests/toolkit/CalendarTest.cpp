// Calendar: the layout of header, months and day grid in both layouts, browsing years and
// months, choosing a day or today, typing the year, and what the paint shows.

#include "InputsTestSupport.h"

#include "toolkit/controls/Calendar.h"

#include <set>

namespace tv::test {
namespace {

using namespace platform;

class CalendarTest : public InputsTest {
protected:
    // A child calendar of the given client size at (10, 10) of the panel.
    void open(Calendar& calendar, int width = 400, int height = 355) {
        // WS_BORDER takes one pixel on each side.
        ASSERT_TRUE(calendar.create(&panel, Bounds::fromSize(10, 10, width + 2, height + 2)));
        calendar.setSelectionChangeListener(&log);
        driver.pump();
    }
    Point centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    void clickCell(Calendar& calendar, const Rect& r) {
        driver.click(calendar.getHandle(), centre(r));
    }
    void clickDay(Calendar& calendar, int day) {
        for (const auto& cell : calendar.dayCells()) {
            if (cell.day == day) {
                clickCell(calendar, cell.rect);
                return;
            }
        }
        ADD_FAILURE() << "no cell for day " << day;
    }

    SelectionLog log;
};

TEST_F(CalendarTest, StartsOnTodayAndTakesValidDatesOnly) {
    Calendar calendar{clock};
    EXPECT_EQ(calendar.selectedDateText(), L"2025-01-06");
    EXPECT_EQ(calendar.shownYear(), 2025);
    EXPECT_EQ(calendar.shownMonth(), 1);

    calendar.setDate(L"2024-02-29");
    EXPECT_EQ(calendar.selectedDateText(), L"2024-02-29");
    EXPECT_EQ(calendar.shownYear(), 2024);
    EXPECT_EQ(calendar.shownMonth(), 2);
    for (const wchar_t* bad : {L"2023-02-29", L"2024/03/01", L"", L"2024-13-01"}) {
        calendar.setDate(bad);
        EXPECT_EQ(calendar.selectedDateText(), L"2024-02-29") << bad;
    }
}

TEST_F(CalendarTest, WindowClassAndStyleForChildAndPopup) {
    Calendar child{clock};
    ASSERT_TRUE(child.create(&panel, Bounds{0, 0, 99, 99}));
    EXPECT_EQ(getClassName(child.getHandle()), L"CalendarClassName");
    EXPECT_EQ(getStyle(child.getHandle()), 0x50810000u);

    Calendar popup{clock};
    popup.popup = true;
    ASSERT_TRUE(popup.create(&panel, Bounds{0, 0, 99, 99}));
    EXPECT_EQ(getClassName(popup.getHandle()), L"PopupCalendarClassName");
    EXPECT_EQ(getStyle(popup.getHandle()), 0x90810000u);
    EXPECT_FALSE(getParent(popup.getHandle())); // a top-level the program's clicks can dismiss
    const auto& popups = popupClassNames();
    EXPECT_NE(std::find(popups.begin(), popups.end(), L"PopupCalendarClassName"), popups.end());
}

TEST_F(CalendarTest, HeaderAndMonthCellsOfTheVerticalLayout) {
    Calendar calendar{clock};
    calendar.layoutCells(Rect{0, 0, 400, 355});
    EXPECT_EQ(calendar.headerBar(), (Rect{0, 0, 400, 30}));
    EXPECT_EQ(calendar.previousYearBox(), (Rect{0, 0, 30, 30}));
    EXPECT_EQ(calendar.nextYearBox(), (Rect{370, 0, 400, 30}));
    EXPECT_EQ(calendar.todayBox(), (Rect{35, 0, 95, 30}));
    EXPECT_EQ(calendar.yearBox(), (Rect{175, 0, 225, 30}));
    // 400 / 6 = 66 wide, 4 left over: the first cell of a row takes 2 more, the last runs to R.
    EXPECT_EQ(calendar.monthCells()[0], (Rect{0, 33, 68, 63}));
    EXPECT_EQ(calendar.monthCells()[1], (Rect{66, 33, 132, 63}));
    EXPECT_EQ(calendar.monthCells()[5], (Rect{330, 33, 400, 63}));
    EXPECT_EQ(calendar.monthCells()[6], (Rect{0, 63, 68, 93}));
    EXPECT_EQ(calendar.monthCells()[11], (Rect{330, 63, 400, 93}));

    Calendar wide{clock};
    wide.setLayout(L"HORZ");
    wide.layoutCells(Rect{0, 0, 850, 200});
    // 850 / 12 = 70, 10 left over; one row.
    EXPECT_EQ(wide.monthCells()[0], (Rect{0, 33, 75, 63}));
    EXPECT_EQ(wide.monthCells()[6], (Rect{420, 33, 490, 63}));
    EXPECT_EQ(wide.monthCells()[11], (Rect{770, 33, 850, 63}));
}

TEST_F(CalendarTest, DayGrids) {
    struct Case {
        const wchar_t* layout;
        const wchar_t* date;
        int days;
        int firstColumn;
        int rows;
    };
    const Case cases[] = {
        // February of a non-leap year starting on a Sunday: exactly four rows.
        {L"VERT", L"2015-02-10", 28, 0, 4},
        // A 31-day month starting on a Saturday: all six rows.
        {L"VERT", L"2015-08-10", 31, 6, 6},
        {L"VERT", L"2024-02-10", 29, 4, 5}, // leap February from a Thursday
        {L"VERT", L"2025-01-06", 31, 3, 5},
        // Three weeks side by side: two rows hold any month.
        {L"HORZ", L"2015-02-10", 28, 0, 2},
        {L"HORZ", L"2015-08-10", 31, 6, 2},
    };
    for (const Case& c : cases) {
        Calendar calendar{clock};
        calendar.setLayout(c.layout);
        calendar.setDate(c.date);
        const bool vert = std::wstring(c.layout) == L"VERT";
        const Rect client{0, 0, vert ? 400 : 840, vert ? 355 : 260};
        calendar.layoutCells(client);
        ASSERT_EQ(calendar.dayCells().size(), static_cast<std::size_t>(c.days)) << c.date;
        const int dw = client.width() / (vert ? 7 : 21);
        EXPECT_EQ(calendar.dayCells()[0].day, 1);
        EXPECT_EQ(calendar.dayCells()[0].rect.left, c.firstColumn * dw) << c.date;
        std::set<int> tops;
        for (const auto& cell : calendar.dayCells())
            tops.insert(cell.rect.top);
        EXPECT_EQ(static_cast<int>(tops.size()), c.rows) << c.layout << " " << c.date;
        EXPECT_EQ(calendar.dayCells().back().day, c.days);
    }
}

TEST_F(CalendarTest, DayCellGeometry) {
    Calendar calendar{clock};
    calendar.setDate(L"2015-08-10"); // the 1st on a Saturday, the last column
    calendar.layoutCells(Rect{0, 0, 400, 355});
    // dw = 57 (400 / 7, 1 left over); H = 96, grid from 131, rows min(57, 224 / 6) = 37 high.
    EXPECT_EQ(calendar.dayCells()[0].rect, (Rect{342, 131, 400, 168}));
    EXPECT_EQ(calendar.dayCells()[1].rect, (Rect{0, 168, 57, 205})); // the 2nd, first column
    EXPECT_EQ(calendar.dayCells()[2].rect, (Rect{57, 168, 114, 205}));
    // A tall calendar keeps square cells.
    calendar.layoutCells(Rect{0, 0, 400, 900});
    EXPECT_EQ(calendar.dayCells()[1].rect.height(), 57);
}

TEST_F(CalendarTest, BrowsingChangesOnlyWhatIsShown) {
    Calendar calendar{clock};
    calendar.setDate(L"2024-03-07");
    open(calendar);
    for (int i = 0; i < 12; ++i)
        clickCell(calendar, calendar.nextYearBox());
    EXPECT_EQ(calendar.shownYear(), 2036);
    clickCell(calendar, calendar.previousYearBox());
    EXPECT_EQ(calendar.shownYear(), 2035);
    clickCell(calendar, calendar.monthCells()[10]);
    EXPECT_EQ(calendar.shownMonth(), 11);
    EXPECT_EQ(calendar.selectedDateText(), L"2024-03-07");
    EXPECT_TRUE(log.events.empty());

    // A click on nothing in particular changes nothing.
    driver.click(calendar.getHandle(), {200, 120});
    EXPECT_EQ(calendar.shownMonth(), 11);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(CalendarTest, ChoosingADayOrTodaySelectsAndTells) {
    Calendar calendar{clock};
    calendar.setDate(L"2024-03-07");
    open(calendar);
    clickCell(calendar, calendar.nextYearBox());
    clickCell(calendar, calendar.monthCells()[1]);
    clickDay(calendar, 28);
    EXPECT_EQ(calendar.selectedDateText(), L"2025-02-28");
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].sourceId, calendar.id);
    EXPECT_EQ(log.events[0].index, -1);
    EXPECT_EQ(log.events[0].text, L"2025-02-28");
    EXPECT_EQ(getFocus(), calendar.getHandle()); // a click takes the focus

    clickCell(calendar, calendar.nextYearBox());
    clickCell(calendar, calendar.todayBox());
    EXPECT_EQ(calendar.selectedDateText(), L"2025-01-06");
    EXPECT_EQ(calendar.shownYear(), 2025);
    EXPECT_EQ(calendar.shownMonth(), 1);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].text, L"2025-01-06");
}

TEST_F(CalendarTest, TypingTheYear) {
    Calendar calendar{clock};
    calendar.setDate(L"2024-05-01");
    open(calendar);
    clickCell(calendar, calendar.yearBox());
    ASSERT_TRUE(calendar.isEditingYear());
    for (int i = 0; i < 4; ++i)
        driver.press(VK_BACK);
    EXPECT_EQ(calendar.shownYear(), 0);
    driver.type(L"0"); // no leading zero
    EXPECT_EQ(calendar.shownYear(), 0);
    driver.type(L"19999"); // the fifth digit is ignored
    EXPECT_EQ(calendar.shownYear(), 1999);
    driver.type(L"x\b");
    EXPECT_EQ(calendar.shownYear(), 199);
    driver.type(L"5");
    EXPECT_EQ(calendar.shownYear(), 1995);
    EXPECT_EQ(calendar.selectedDateText(), L"2024-05-01"); // only a day click selects

    clickDay(calendar, 17);
    EXPECT_FALSE(calendar.isEditingYear());
    EXPECT_EQ(calendar.selectedDateText(), L"1995-05-17");
    driver.type(L"7"); // no longer editing
    EXPECT_EQ(calendar.shownYear(), 1995);
}

TEST_F(CalendarTest, YearEditingEndsWithTheFocusOrAnyOtherHit) {
    Calendar calendar{clock};
    Probe elsewhere{WS_TABSTOP};
    ASSERT_TRUE(elsewhere.create(&panel, Bounds{500, 10, 549, 59}));
    open(calendar);
    clickCell(calendar, calendar.yearBox());
    platform::setFocus(elsewhere.getHandle());
    EXPECT_FALSE(calendar.isEditingYear());
    const Point inYear{calendar.yearBox().left + 3, calendar.yearBox().top + 15};
    EXPECT_NE(driver.pixel(calendar.getHandle(), inYear), 0xFFFFFFu); // the typing look is gone

    clickCell(calendar, calendar.yearBox());
    EXPECT_EQ(driver.pixel(calendar.getHandle(), inYear), 0xFFFFFFu);
    clickCell(calendar, calendar.monthCells()[3]);
    EXPECT_FALSE(calendar.isEditingYear());
}

TEST_F(CalendarTest, AYearBrowsedBelowOneShowsEmptyAndSelectsNothing) {
    Calendar calendar{clock};
    calendar.setDate(L"0001-03-10");
    open(calendar);
    clickCell(calendar, calendar.previousYearBox());
    clickCell(calendar, calendar.previousYearBox());
    EXPECT_EQ(calendar.shownYear(), -1);
    if (!calendar.dayCells().empty())
        clickCell(calendar, calendar.dayCells()[5].rect);
    EXPECT_EQ(calendar.selectedDateText(), L"0001-03-10");
    EXPECT_TRUE(log.events.empty());
    // Typing into the empty year starts a new one.
    clickCell(calendar, calendar.yearBox());
    driver.type(L"2030");
    EXPECT_EQ(calendar.shownYear(), 2030);
}

TEST_F(CalendarTest, PaintShowsTheShownMonthAndTheSelectedDay) {
    Calendar calendar{clock};
    calendar.setDate(L"2015-08-10");
    open(calendar);
    auto inside = [](const Rect& r) { return Point{r.left + 4, r.top + 2}; };
    const Rect& august = calendar.monthCells()[7];
    EXPECT_EQ(driver.pixel(calendar.getHandle(), inside(august)), selectionColor);
    EXPECT_EQ(driver.pixel(calendar.getHandle(), inside(calendar.monthCells()[8])),
              contentBackground);
    const Rect& tenth = calendar.dayCells()[9].rect;
    EXPECT_EQ(driver.pixel(calendar.getHandle(), inside(tenth)), selectionColor);
    EXPECT_EQ(driver.pixel(calendar.getHandle(), inside(calendar.dayCells()[10].rect)),
              contentBackground);
    // The header bar and the weekday row.
    EXPECT_EQ(driver.pixel(calendar.getHandle(), {150, 10}), headerBottomColor);
    EXPECT_EQ(driver.pixel(calendar.getHandle(), {3, 100}), headerBottomColor);
    EXPECT_EQ(driver.pixel(calendar.getHandle(), {0, 200}), borderColor);

    // Another month of the same year shows no selected day.
    clickCell(calendar, calendar.monthCells()[8]);
    for (const auto& cell : calendar.dayCells())
        EXPECT_EQ(driver.pixel(calendar.getHandle(), inside(cell.rect)), contentBackground)
            << cell.day;
}

} // namespace
} // namespace tv::test
