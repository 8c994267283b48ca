// A grid over a search of a real SQLite table whose count takes longer than one slice: the first
// page shows at once with a provisional total, the grid's timer counts on while it is idle until
// the total is exact and then stops; End, the last-page button and a drag to the bottom of the
// bar finish the count first and land on the true last page; and a change by another process
// while counting still ends in the right total.

#include "../data/OtherProcess.h"
#include "GridTestSupport.h"

#include "base/Text.h"
#include "data/Database.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"

#include <functional>
#include <string>
#include <vector>

namespace tv::test {
namespace {

using namespace platform;
using namespace gridtest;

// The search the grid pages, written out for the rows it should show.
const wchar_t* const kSearch = L" FROM people WHERE name LIKE '%12%'";

class GridCounting : public GridTest {
protected:
    void SetUp() override {
        file_ = directory_.path() / "people.db";
        ASSERT_TRUE(Database::open(fromUtf8(file_.string())));
        std::wstring error;
        ASSERT_TRUE(Database::execute(
            L"CREATE TABLE people(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, phone TEXT);"
            L"CREATE INDEX people_name ON people(name);"
            L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            L"INSERT INTO people(name, phone) SELECT 'name ' || ((i * 7919) % 5000), '0' || i "
            L"FROM n;",
            error))
            << toUtf8(error);
        // A budget that takes dozens of slices for this search.
        Database::setCountSliceSteps(4000);
        grid.addColumn(L"name", L"Name", true, 2);
        grid.addColumn(L"phone", L"Telephone", true, 1);
        grid.addColumn(L"id", L"ID", false, 0);
        pager.list = {L"people", {}, L"name LIKE ?", {L"%12%"}, L"name", false};
        pager.countInSlices = true;
        grid.setPager(&pager);
        open(610, 300);
        focusGrid();
    }
    void TearDown() override {
        Database::setCountSliceSteps(Database::defaultCountSliceSteps);
        Database::close();
    }

    // The whole search as SQLite orders it by itself, as "name|phone|id" texts.
    std::vector<std::wstring> wholeList() {
        RowSet rows;
        std::wstring error;
        EXPECT_TRUE(Database::query(std::wstring(L"SELECT name,phone,id") + kSearch +
                                        L" ORDER BY name ASC, id ASC",
                                    error, rows));
        std::vector<std::wstring> out;
        for (const Row& row : rows)
            out.push_back(row[0] + L"|" + row[1] + L"|" + row[2]);
        return out;
    }
    std::vector<std::wstring> held() const { return heldRows(grid); }
    std::vector<std::wstring> window(const std::vector<std::wstring>& all,
                                     std::int64_t start) const {
        const auto first = std::min(all.size(), static_cast<std::size_t>(start));
        const auto last =
            std::min(all.size(), first + static_cast<std::size_t>(grid.rowsPerPage()));
        return std::vector<std::wstring>(all.begin() + static_cast<std::ptrdiff_t>(first),
                                         all.begin() + static_cast<std::ptrdiff_t>(last));
    }
    // Forgets every count and shows the first page again, its total provisional.
    void searchAfresh() {
        Database::close();
        ASSERT_TRUE(Database::open(fromUtf8(file_.string())));
        grid.onScroll(0);
        grid.reload();
        driver.pump();
        ASSERT_TRUE(grid.totalProvisional());
    }
    // Lets the clock run until the count is final; answers the timer ticks it took.
    int tickUntilCounted() {
        for (int ticks = 1; ticks <= 2000; ++ticks) {
            driver.advanceClock(Grid::countTimerPeriodMs);
            if (!grid.totalProvisional())
                return ticks;
        }
        ADD_FAILURE() << "the count never finished";
        return 0;
    }
    bool countTimerRunning() { return killTimer(grid.getHandle(), Grid::countTimerId); }

    TempDir directory_;
    std::filesystem::path file_;
    SqlPager pager;
};

TEST_F(GridCounting, AProvisionalTotalGrowsToTheExactCountThenTheTimerStops) {
    const std::vector<std::wstring> all = wholeList();
    const auto exact = static_cast<std::int64_t>(all.size());
    ASSERT_GT(exact, 300);
    ASSERT_TRUE(grid.totalProvisional());
    EXPECT_EQ(held(), window(all, 0));
    EXPECT_GT(grid.totalRows(), grid.rowsPerPage()) << "the next page is offered";
    EXPECT_LT(grid.totalRows(), exact);

    std::int64_t last = grid.totalRows();
    int ticks = 0;
    while (grid.totalProvisional() && ticks < 2000) {
        const std::size_t asked = pager.requests.size();
        driver.advanceClock(Grid::countTimerPeriodMs);
        ++ticks;
        ASSERT_EQ(pager.requests.size(), asked + 1) << "one slice per tick";
        EXPECT_EQ(pager.requests.back().pageSize, 0) << "the rows are not fetched again";
        EXPECT_GE(grid.totalRows(), last);
        last = grid.totalRows();
        EXPECT_EQ(held(), window(all, 0));
    }
    EXPECT_GT(ticks, 2);
    EXPECT_FALSE(grid.totalProvisional());
    EXPECT_EQ(grid.totalRows(), exact);

    // Idle: nothing more is asked, and no timer is left.
    const std::size_t asked = pager.requests.size();
    driver.advanceClock(1000);
    EXPECT_EQ(pager.requests.size(), asked);
    EXPECT_FALSE(countTimerRunning());
}

TEST_F(GridCounting, MovesThatNeedTheEndFinishTheCountFirst) {
    const std::vector<std::wstring> all = wholeList();
    const auto exact = static_cast<std::int64_t>(all.size());
    struct Move {
        const char* what;
        std::function<void()> go;
    };
    const Move moves[] = {
        {"End", [&] { driver.press(VK_END); }},
        {"the last-page button", [&] { driver.click(grid.getHandle(), pagerButtonCentre(3)); }},
        {"the thumb dragged to the bottom of the bar",
         [&] {
             const Rect thumb = grid.drawnScrollbar().thumbRect();
             ASSERT_FALSE(thumb.isEmpty());
             const int x = thumb.left + 4;
             driver.mouseDownAt(clientToScreen(grid.getHandle(), Point{x, thumb.top + 3}));
             driver.moveMouse(grid.getHandle(), Point{x, grid.drawnScrollbar().downRect().top - 1});
             driver.mouseUpAt(
                 clientToScreen(grid.getHandle(), Point{x, grid.drawnScrollbar().downRect().top - 1}));
         }},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        searchAfresh();
        focusGrid();
        move.go();
        driver.pump();
        EXPECT_FALSE(grid.totalProvisional());
        EXPECT_EQ(grid.totalRows(), exact);
        EXPECT_EQ(grid.pageStart(), exact - grid.rowsPerPage());
        EXPECT_EQ(held(), window(all, exact - grid.rowsPerPage()));
        EXPECT_FALSE(countTimerRunning());
    }
}

// Right after the search, before any slice of the count: the total offers one row more than the
// page, yet Page Down, Down and the wheel step as far as they would on a known list, without
// waiting for the count; and Page Down near the true end stops where the last page fills the
// view.
TEST_F(GridCounting, StepsDownDoNotWaitForTheCount) {
    const std::vector<std::wstring> all = wholeList();
    const auto exact = static_cast<std::int64_t>(all.size());
    const int page = grid.rowsPerPage();
    searchAfresh(); // one fetch: no slice of the count has run
    ASSERT_EQ(grid.totalRows(), page + 1);
    driver.press(VK_NEXT);
    EXPECT_EQ(grid.pageStart(), page);
    EXPECT_EQ(held(), window(all, page));
    driver.press(VK_DOWN);
    EXPECT_EQ(grid.pageStart(), page + 1);
    driver.wheel(grid.getHandle(), Point{100, rowY(2)}, -120);
    EXPECT_GT(grid.pageStart(), page + 1);
    EXPECT_EQ(held(), window(all, grid.pageStart()));
    EXPECT_TRUE(grid.totalProvisional()) << "no step so far needed the whole count";

    // Page by page to the end, the clock standing still so that no slice of the count runs:
    // every page is the list's own, and the last step stops where the last page fills the view.
    searchAfresh();
    for (int guard = 0; guard < 1000; ++guard) {
        const std::int64_t before = grid.pageStart();
        driver.press(VK_NEXT);
        ASSERT_EQ(held(), window(all, grid.pageStart()));
        if (grid.pageStart() == before)
            break;
    }
    EXPECT_FALSE(grid.totalProvisional());
    EXPECT_EQ(grid.totalRows(), exact);
    EXPECT_EQ(grid.pageStart(), exact - page);
}

TEST_F(GridCounting, AChangeByAnotherProcessWhileCountingEndsInTheRightTotal) {
    for (int i = 0; i < 5; ++i)
        driver.advanceClock(Grid::countTimerPeriodMs);
    ASSERT_TRUE(grid.totalProvisional());
    insertFromAnotherProcess(file_, "INSERT INTO people(id, name, phone) VALUES (-3, 'a 12', "
                                    "'x'); DELETE FROM people WHERE id BETWEEN 10000 AND 12000");
    const std::vector<std::wstring> after = wholeList();
    tickUntilCounted();
    EXPECT_EQ(grid.totalRows(), static_cast<std::int64_t>(after.size()));
    // The rows shown change at the next step, as with any change.
    driver.press(VK_NEXT);
    EXPECT_EQ(held(), window(after, grid.rowsPerPage()));
    driver.press(VK_HOME);
    EXPECT_EQ(held(), window(after, 0));
    driver.press(VK_END);
    EXPECT_EQ(held(), window(after, static_cast<std::int64_t>(after.size()) - grid.rowsPerPage()));
}

TEST_F(GridCounting, ACountWithinTheBudgetIsExactAtOnce) {
    Database::setCountSliceSteps(Database::defaultCountSliceSteps);
    Database::close();
    ASSERT_TRUE(Database::open(fromUtf8(file_.string())));
    grid.reload();
    driver.pump();
    EXPECT_FALSE(grid.totalProvisional());
    EXPECT_EQ(grid.totalRows(), static_cast<std::int64_t>(wholeList().size()));
    const std::size_t asked = pager.requests.size();
    driver.advanceClock(1000);
    EXPECT_EQ(pager.requests.size(), asked);
    EXPECT_FALSE(countTimerRunning());
}

} // namespace
} // namespace tv::test
