// A grid over a real SQLite table of a million rows, through a pager built on Database::queryPage
// the way the list screens build theirs: every move of the view fetches exactly the rows in view,
// one page statement per move, the rows are counted once while the table stays the same, and
// painting fetches nothing.

#include "GridTestSupport.h"

#include "base/Text.h"
#include "data/Database.h"
#include "platform/Keys.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace tv::test {
namespace {

using namespace platform;
using namespace gridtest;

constexpr std::int64_t kRows = 1000000;

// A window the grid asked for.
struct Page {
    std::int64_t limit;
    std::int64_t offset;
    friend bool operator==(const Page&, const Page&) = default;
    friend void PrintTo(const Page& p, std::ostream* out) {
        *out << "LIMIT " << p.limit << " OFFSET " << p.offset;
    }
};

// Builds SELECT «the grid's columns» FROM items and asks for the requested window in id order.
struct ItemsPager : Pager {
    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override {
        if (request.pageStart < 0)
            return false;
        requests.push_back({request.pageSize, request.pageStart});
        RowSet rows;
        std::wstring error;
        if (!Database::queryPage({L"items", columnNames, L"", {}, L"id", false}, request.pageSize,
                                 request.pageStart, error, rows, totalOut))
            return false;
        rowsOut = std::move(rows);
        return true;
    }
    // The windows asked for, from `from` on.
    std::vector<Page> pages(std::size_t from = 0) const {
        return {requests.begin() + static_cast<std::ptrdiff_t>(from), requests.end()};
    }
    std::vector<Page> requests;
};

// The statements SQLite starts while it lives.
class StatementLog {
public:
    StatementLog() {
        sqlite3_trace_v2(Database::nativeHandle(), SQLITE_TRACE_STMT, &StatementLog::onTrace, this);
    }
    ~StatementLog() { sqlite3_trace_v2(Database::nativeHandle(), 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // Statements that read rows of a page, from `from` on. A hop towards a far row selects only
    // the sort key and row id of the row it lands on; it reads no page.
    std::size_t pageStatements(std::size_t from = 0) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < statements.size(); ++i)
            n += statements[i].find(" OFFSET ") != std::string::npos &&
                 statements[i].find("SELECT id,rowid FROM") == std::string::npos;
        return n;
    }
    std::size_t counts(std::size_t from = 0) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < statements.size(); ++i)
            n += statements[i].find("COUNT(*)") != std::string::npos;
        return n;
    }

    std::vector<std::string> statements;

private:
    static int onTrace(unsigned type, void* self, void*, void* sql) {
        if (type == SQLITE_TRACE_STMT)
            static_cast<StatementLog*>(self)->statements.emplace_back(
                static_cast<const char*>(sql));
        return 0;
    }
};

class GridLargeTable : public GridTest {
protected:
    // The table is made once for the test program.
    static void SetUpTestSuite() {
        directory_ = new TempDir;
        file_ = directory_->path() / "items.db";
        ASSERT_TRUE(Database::open(fromUtf8(file_.string())));
        std::wstring error;
        ASSERT_TRUE(Database::execute(
            // A scratch file: no journal and no waiting for the disk while it is filled.
            L"PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
            L"CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, amount TEXT);"
            L"INSERT INTO items(id, name, amount) "
            L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
            L"SELECT i, 'Item ' || i, printf('%.2f', i * 0.25) FROM n;",
            error))
            << toUtf8(error);
        Database::close();
    }
    static void TearDownTestSuite() {
        delete directory_;
        directory_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(Database::open(fromUtf8(file_.string())));
        log_ = std::make_unique<StatementLog>();
        grid.addColumn(L"name", L"Name", true, 3);
        grid.addColumn(L"amount", L"Amount", true, 1, Alignment::Right);
        grid.addColumn(L"id", L"ID", false, 0);
        grid.setPager(&pager);
        open(610, 300);
        focusGrid();
    }
    void TearDown() override {
        log_.reset();
        Database::close();
    }

    // Runs an action and answers the windows it fetched, each by one page statement.
    template <class Action> std::vector<Page> pagesOf(Action action) {
        const std::size_t from = log_->statements.size();
        const std::size_t fromRequest = pager.requests.size();
        action();
        driver.pump(); // painting must not fetch
        pageCounts_ = log_->counts(from);
        std::vector<Page> pages = pager.pages(fromRequest);
        EXPECT_EQ(log_->pageStatements(from), pages.size());
        return pages;
    }
    // The rows held are exactly the rows in view.
    void expectWindow(std::int64_t start) {
        EXPECT_EQ(grid.pageStart(), start);
        const std::int64_t held = std::min<std::int64_t>(grid.rowsPerPage(), kRows - start);
        ASSERT_EQ(static_cast<std::int64_t>(grid.rows().size()), held);
        EXPECT_EQ(grid.getCellByName(start, L"id"), std::to_wstring(start + 1));
        EXPECT_EQ(grid.getCellByName(start + held - 1, L"name"),
                  L"Item " + std::to_wstring(start + held));
        EXPECT_EQ(grid.getCellByName(start + held, L"id"), L"");
    }

    ItemsPager pager;
    std::unique_ptr<StatementLog> log_;
    std::size_t pageCounts_ = 0;

    static inline TempDir* directory_ = nullptr;
    static inline std::filesystem::path file_;
};

TEST_F(GridLargeTable, KeysFetchExactlyTheRowsInView) {
    ASSERT_EQ(grid.rowsPerPage(), 9);
    EXPECT_EQ(grid.totalRows(), kRows);
    EXPECT_EQ(pager.pages(), (std::vector<Page>{{9, 0}})); // the first window, once
    EXPECT_EQ(log_->pageStatements(), 1u);
    EXPECT_EQ(log_->counts(), 1u);
    expectWindow(0);

    EXPECT_EQ(pagesOf([&] { driver.press(VK_END); }), (std::vector<Page>{{9, kRows - 9}}));
    EXPECT_EQ(pageCounts_, 0u); // nothing changed the table: its count stands
    expectWindow(kRows - 9);

    EXPECT_EQ(pagesOf([&] { driver.press(VK_HOME); }), (std::vector<Page>{{9, 0}}));
    expectWindow(0);

    EXPECT_EQ(pagesOf([&] { driver.press(VK_NEXT); }), (std::vector<Page>{{9, 9}}));
    EXPECT_EQ(pagesOf([&] { driver.press(VK_NEXT); }), (std::vector<Page>{{9, 18}}));
    EXPECT_EQ(pagesOf([&] { driver.press(VK_PRIOR); }), (std::vector<Page>{{9, 9}}));
    EXPECT_EQ(pagesOf([&] { driver.press(VK_DOWN); }), (std::vector<Page>{{9, 10}}));
    EXPECT_EQ(pagesOf([&] { driver.press(VK_UP); }), (std::vector<Page>{{9, 9}}));
    expectWindow(9);

    // A key that cannot move the view fetches nothing.
    driver.press(VK_HOME);
    EXPECT_TRUE(pagesOf([&] { driver.press(VK_HOME); }).empty());
    EXPECT_TRUE(pagesOf([&] { driver.press(VK_UP); }).empty());
}

TEST_F(GridLargeTable, WheelFetchesTheWindowItScrolledTo) {
    EXPECT_EQ(pagesOf([&] {
                  driver.wheel(grid.getHandle(), Point{100, rowY(2)}, -3 * 120);
              }),
              (std::vector<Page>{{9, 3}}));
    expectWindow(3);
    EXPECT_EQ(pagesOf([&] {
                  driver.wheel(grid.getHandle(), Point{100, rowY(2)}, 120);
              }),
              (std::vector<Page>{{9, 2}}));
    expectWindow(2);
    EXPECT_TRUE(pagesOf([&] { driver.wheel(grid.getHandle(), Point{100, rowY(2)}, 60); }).empty());
}

TEST_F(GridLargeTable, ScrollbarDragsFetchEachWindowPassedThrough) {
    const Rect thumb = grid.drawnScrollbar().thumbRect();
    ASSERT_FALSE(thumb.isEmpty());
    const Rect client = getClientRect(grid.getHandle());
    const int x = thumb.left + 4;
    const Point grab{x, thumb.top + 5};
    const int travelTop = grid.drawnScrollbar().upRect().bottom;
    const int travel = grid.drawnScrollbar().downRect().top - travelTop - thumb.height();
    ASSERT_GT(travel, 40);

    // The drag, one pointer move at a time. Each move to a new place must fetch the window it
    // shows, once; a move that lands where the last one did, and the release, fetch nothing.
    struct Step {
        int y;        // pointer position in the grid's client area
        double share; // of the track travelled: where the view should be
        bool moves;   // the view moves on this step
    };
    const Step steps[] = {
        {grab.y + travel / 8, 1.0 / 8, true},
        {grab.y + travel / 4, 1.0 / 4, true},
        {grab.y + travel / 4, 1.0 / 4, false},
        {grab.y + travel / 2, 1.0 / 2, true},
        {grab.y + travel / 2, 1.0 / 2, false},
        {client.bottom + 40, 1.0, true}, // past the end of the track: the last window
    };
    const std::size_t from = log_->statements.size();
    const std::size_t fromRequest = pager.requests.size();
    driver.pump();
    driver.mouseDownAt(clientToScreen(grid.getHandle(), grab));
    EXPECT_TRUE(pager.pages(fromRequest).empty()) << "grabbing the thumb fetched";
    std::vector<Page> expected;
    std::int64_t previous = grid.pageStart();
    for (const Step& step : steps) {
        SCOPED_TRACE("pointer at y=" + std::to_string(step.y));
        const std::size_t before = pager.pages(fromRequest).size();
        driver.moveMouse(grid.getHandle(), Point{x, step.y});
        const std::vector<Page> now = pager.pages(fromRequest);
        if (!step.moves) {
            EXPECT_EQ(grid.pageStart(), previous);
            EXPECT_EQ(now.size(), before) << "a move that kept the view fetched";
            continue;
        }
        // The view follows the pointer in proportion to the track.
        const auto near = static_cast<std::int64_t>(step.share * static_cast<double>(kRows));
        EXPECT_GT(grid.pageStart(), previous);
        EXPECT_GT(grid.pageStart(), near - kRows / 50);
        EXPECT_LE(grid.pageStart(), std::min(near + kRows / 50, kRows - 8));
        expected.push_back({9, grid.pageStart()});
        EXPECT_EQ(now.size(), before + 1) << "one page statement per move";
        previous = grid.pageStart();
    }
    driver.mouseUpAt(clientToScreen(grid.getHandle(), Point{x, client.bottom + 40}));
    driver.pump(); // painting must not fetch

    // At the bottom: one row past total - page, so the last row is fully in view.
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(expected.back(), (Page{9, kRows - 8}));
    EXPECT_EQ(pager.pages(fromRequest), expected);
    EXPECT_EQ(log_->pageStatements(from), expected.size());
    EXPECT_EQ(log_->counts(from), 0u);
    expectWindow(kRows - 8);
}

} // namespace
} // namespace tv::test
