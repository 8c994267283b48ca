// A grid over a real SQLite table whose rows share a few sort keys, paged through
// Database::queryPage as the list screens page theirs: whatever moves the view (keys, the pager
// buttons, the wheel, the scrollbar), the rows shown are exactly that window of the whole ordered
// list, so no row shows twice or goes missing between pages; and a row another process inserts
// between two steps shows in the next one.

#include "../data/OtherProcess.h"
#include "GridTestSupport.h"

#include "base/Text.h"
#include "data/Database.h"
#include "platform/Keys.h"

#include <functional>
#include <string>
#include <vector>

namespace tv::test {
namespace {

using namespace platform;
using namespace gridtest;

constexpr int kEntries = 400;

class GridPaging : public GridTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        file_ = directory_.path() / "entries.db";
        ASSERT_TRUE(Database::open(fromUtf8(file_.string())));
        std::wstring error;
        // Nine keys, interleaved so that rows with equal keys are far apart by id.
        ASSERT_TRUE(Database::execute(
            L"CREATE TABLE entries(id INTEGER PRIMARY KEY AUTOINCREMENT, k TEXT, label TEXT);"
            L"CREATE INDEX entries_k ON entries(k);"
            L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            L"INSERT INTO entries(k, label) SELECT 'key ' || ((i * 7) % 9), 'entry ' || i FROM n;",
            error))
            << toUtf8(error);
        pager.list = {L"entries", {}, L"", {}, L"k", false};
        pager.list.descending = GetParam();
        grid.addColumn(L"label", L"Label", true, 3);
        grid.addColumn(L"k", L"Key", true, 1);
        grid.addColumn(L"id", L"ID", false, 0);
        grid.setPager(&pager);
        open(610, 300);
        focusGrid();
    }
    void TearDown() override { Database::close(); }

    // The whole list as the statement orders it by itself (ties in the index's order), as
    // "label|k|id" texts.
    std::vector<std::wstring> wholeList() {
        RowSet rows;
        std::wstring error;
        EXPECT_TRUE(Database::query(std::wstring(L"SELECT label,k,id FROM entries ORDER BY k ") +
                                        (pager.list.descending ? L"DESC" : L"ASC"),
                                    error, rows));
        std::vector<std::wstring> out;
        for (const Row& row : rows)
            out.push_back(row[0] + L"|" + row[1] + L"|" + row[2]);
        return out;
    }
    // The rows the grid holds, in the same form.
    std::vector<std::wstring> held() const { return heldRows(grid); }
    // The grid holds exactly the window of `all` at its pageStart.
    void expectWindow(const std::vector<std::wstring>& all) {
        ASSERT_EQ(grid.totalRows(), static_cast<std::int64_t>(all.size()));
        const auto start = static_cast<std::size_t>(grid.pageStart());
        const std::size_t end =
            std::min(all.size(), start + static_cast<std::size_t>(grid.rowsPerPage()));
        ASSERT_LE(start, end);
        EXPECT_EQ(held(),
                  std::vector<std::wstring>(all.begin() + static_cast<std::ptrdiff_t>(start),
                                            all.begin() + static_cast<std::ptrdiff_t>(end)));
    }

    TempDir directory_;
    std::filesystem::path file_;
    SqlPager pager;
};

TEST_P(GridPaging, EveryWayOfSteppingShowsTheListsOwnWindow) {
    const std::vector<std::wstring> all = wholeList();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kEntries));
    ASSERT_GT(grid.rowsPerPage(), 5);
    expectWindow(all);

    struct Way {
        const char* what;
        std::function<void()> start; // where the walk begins
        std::function<void()> step;
    };
    const Way ways[] = {
        {"Page Down", [&] { driver.press(VK_HOME); }, [&] { driver.press(VK_NEXT); }},
        {"Page Up", [&] { driver.press(VK_END); }, [&] { driver.press(VK_PRIOR); }},
        {"Down", [&] { driver.press(VK_HOME); }, [&] { driver.press(VK_DOWN); }},
        {"Up", [&] { driver.press(VK_END); }, [&] { driver.press(VK_UP); }},
        {"next button", [&] { clickAt(pagerButtonCentre(0).x, pagerButtonCentre(0).y); },
         [&] { clickAt(pagerButtonCentre(2).x, pagerButtonCentre(2).y); }},
        {"previous button", [&] { clickAt(pagerButtonCentre(3).x, pagerButtonCentre(3).y); },
         [&] { clickAt(pagerButtonCentre(1).x, pagerButtonCentre(1).y); }},
        {"wheel down", [&] { driver.press(VK_HOME); },
         [&] {
             driver.wheel(grid.getHandle(), Point{100, rowY(2)}, -120);
         }},
        {"wheel up", [&] { driver.press(VK_END); },
         [&] {
             driver.wheel(grid.getHandle(), Point{100, rowY(2)}, 120);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        way.start();
        driver.pump();
        expectWindow(all);
        // Step until the view stops moving, checking every window on the way; the windows
        // together must cover the whole list.
        std::vector<bool> seen(all.size(), false);
        for (int guard = 0; guard < 2 * kEntries; ++guard) {
            for (std::int64_t r = grid.pageStart();
                 r < std::min<std::int64_t>(grid.pageStart() + grid.rowsPerPage(), kEntries); ++r)
                seen[static_cast<std::size_t>(r)] = true;
            const std::int64_t before = grid.pageStart();
            way.step();
            driver.pump();
            expectWindow(all);
            if (grid.pageStart() == before)
                break;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << "rows never shown";
    }

    // Jumps with the scrollbar's thumb, to anywhere, then a step from there each way.
    const Rect thumb = grid.drawnScrollbar().thumbRect();
    ASSERT_FALSE(thumb.isEmpty());
    const int x = thumb.left + 4;
    const int travelTop = grid.drawnScrollbar().upRect().bottom;
    const int travel = grid.drawnScrollbar().downRect().top - travelTop - thumb.height();
    for (const double share : {0.5, 0.9, 0.1, 0.73, 0.31}) {
        SCOPED_TRACE("thumb dragged to " + std::to_string(share));
        const Rect now = grid.drawnScrollbar().thumbRect();
        driver.mouseDownAt(clientToScreen(grid.getHandle(), Point{x, now.top + 5}));
        driver.moveMouse(grid.getHandle(),
                         Point{x, travelTop + 5 + static_cast<int>(share * travel)});
        driver.mouseUpAt(clientToScreen(
            grid.getHandle(), Point{x, travelTop + 5 + static_cast<int>(share * travel)}));
        driver.pump();
        expectWindow(all);
        driver.press(VK_NEXT);
        driver.pump();
        expectWindow(all);
        driver.press(VK_UP);
        driver.pump();
        expectWindow(all);
    }
}

TEST_P(GridPaging, RowsAnotherProcessInsertsShowInTheNextStep) {
    driver.press(VK_NEXT);
    driver.press(VK_NEXT);
    driver.pump();
    expectWindow(wholeList());
    const std::int64_t at = grid.pageStart();
    // Rows whose keys put them before, inside and after the view.
    insertFromAnotherProcess(file_, "INSERT INTO entries(k, label) VALUES ('key 0', 'first new'), "
                                    "('key 4', 'second new'), ('key 8', 'third new')");
    const std::vector<std::wstring> after = wholeList();
    ASSERT_EQ(after.size(), static_cast<std::size_t>(kEntries + 3));
    driver.press(VK_NEXT);
    driver.pump();
    EXPECT_GT(grid.pageStart(), at);
    expectWindow(after);
    driver.press(VK_PRIOR);
    driver.pump();
    expectWindow(after);
    // And a change made by the program itself shows too.
    std::wstring error;
    ASSERT_TRUE(Database::execute(L"DELETE FROM entries WHERE k='key 3'", error));
    driver.press(VK_DOWN);
    driver.pump();
    expectWindow(wholeList());
    driver.press(VK_END);
    driver.pump();
    expectWindow(wholeList());
}

INSTANTIATE_TEST_SUITE_P(Order, GridPaging, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "descending" : "ascending"; });

} // namespace
} // namespace tv::test
