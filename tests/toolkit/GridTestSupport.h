#pragma once
// Shared pieces of the grid tests: a pager over an in-memory list that records every request,
// a pager over a real SQLite table, and a fixture that puts a grid of a given client size into a
// host window.

#include "ToolkitTestSupport.h"

#include "data/Database.h"
#include "toolkit/views/Grid.h"

#include <functional>
#include <string>
#include <vector>

namespace tv::test::gridtest {

// Serves rows 0 .. total - 1 of a made-up list: "id" is the row number plus one, "name" is
// "Client <row>", "price"/"qty" come from `values` when set; other columns are empty.
struct ListPager : Pager {
    std::int64_t total = 100;
    bool fail = false;
    int servedGrid = 0; // 0: any grid
    std::vector<PageRequest> requests;
    std::vector<std::wstring> lastColumnNames;
    std::function<std::wstring(std::int64_t row, const std::wstring& column)> value;

    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override {
        requests.push_back(request);
        lastColumnNames = columnNames;
        if (fail || request.pageStart < 0 || (servedGrid != 0 && request.sourceId != servedGrid))
            return false;
        for (std::int64_t r = request.pageStart;
             r < total && r < request.pageStart + request.pageSize; ++r) {
            std::vector<std::wstring> row;
            for (const std::wstring& name : columnNames)
                row.push_back(cellOf(r, name));
            rowsOut.push_back(std::move(row));
        }
        totalOut = total;
        return true;
    }

    std::wstring cellOf(std::int64_t r, const std::wstring& name) const {
        if (value)
            return value(r, name);
        if (name == L"id")
            return std::to_wstring(r + 1);
        if (name == L"name")
            return L"Client " + std::to_wstring(r);
        return {};
    }

    const PageRequest& last() const { return requests.back(); }
};

// The grid's columns of the rows `list` describes (table, condition, order), paged through
// Database::queryPage as the list screens page theirs; records every request. With
// `countInSlices` a long count goes on in slices (the total provisional meanwhile) unless the grid
// asks for the exact total.
struct SqlPager : Pager {
    PageQuery list;
    bool countInSlices = false;
    std::vector<PageRequest> requests;

    bool fetchPage(const PageRequest& request, const std::vector<std::wstring>& columnNames,
                   std::vector<std::vector<std::wstring>>& rowsOut,
                   std::int64_t& totalOut) override {
        requests.push_back(request);
        if (request.pageStart < 0)
            return false;
        PageQuery query = list;
        query.columns = columnNames;
        RowSet rows;
        std::wstring error;
        bool provisional = false;
        if (!Database::queryPage(query, request.pageSize, request.pageStart, error, rows, totalOut,
                                 countInSlices && !request.exactTotal ? &provisional : nullptr))
            return false;
        request.totalProvisional = provisional;
        rowsOut = std::move(rows);
        return true;
    }
};

// The rows a grid holds as "first|second|third" texts of their first three cells.
inline std::vector<std::wstring> heldRows(const Grid& grid) {
    std::vector<std::wstring> out;
    for (const GridRow& row : grid.rows())
        out.push_back(row.cells[0] + L"|" + row.cells[1] + L"|" + row.cells[2]);
    return out;
}

struct RowSelectionLog : SelectionChangeListener {
    std::vector<SelectionEvent> events;
    void onSelectionChange(SelectionEvent& e) override { events.push_back(e); }
};

struct RowLog : RowDoubleClickListener {
    std::vector<RowEvent> events;
    void onRowDoubleClick(RowEvent& e) override { events.push_back(e); }
};

struct ChangeLog : CellChangeHandler {
    struct Change {
        int gridId;
        std::int64_t row;
        std::wstring column, oldText, newText;
    };
    std::vector<Change> changes;
    bool answer = true;
    bool raise = false;
    bool onCellChange(int gridId, std::int64_t row, const std::wstring& column,
                      const std::wstring& oldText, const std::wstring& newText) override {
        changes.push_back({gridId, row, column, oldText, newText});
        if (raise)
            throw std::runtime_error("refused");
        return answer;
    }
};

class GridTest : public ToolkitTest {
protected:
    // Creates the grid with a client area of the given size (its border adds a pixel on each
    // side) and lets it paint.
    // The host is a topmost window at (100, 100): keep it small when a dialog must open beside it.
    void open(int clientWidth, int clientHeight, int hostWidth = 900, int hostHeight = 700) {
        ASSERT_TRUE(host.open(hostWidth, hostHeight));
        ASSERT_TRUE(
            grid.create(&host, Bounds::fromSize(10, 10, clientWidth + 2, clientHeight + 2)));
        driver.pump();
    }
    // The y of the middle of row k of the page.
    int rowY(int k) const { return grid.headerHeight() + Grid::rowPitch * k + 12; }
    // The client height that gives `rows` full rows and nothing partly visible.
    int heightForRows(int rows) const {
        return headerHeightGuess() + (grid.pager() ? Grid::pagerStripHeight : 0) +
               Grid::rowPitch * rows;
    }
    // Header height of the default font (2 x (text height + 8)).
    static int headerHeightGuess() { return 2 * (defaultFont().metrics().height + 8); }
    // Clicks at a client point of the grid.
    void clickAt(int x, int y) { driver.click(grid.getHandle(), Point{x, y}); }
    void doubleClickAt(int x, int y) { driver.doubleClick(grid.getHandle(), Point{x, y}); }
    void focusGrid() {
        platform::setFocus(grid.getHandle());
        driver.pump();
    }
    // The middle of pager button `which` (0 first page, 1 previous, 2 next, 3 last).
    Point pagerButtonCentre(int which) const {
        const Rect& r = grid.pagerButtons()[static_cast<std::size_t>(which)];
        return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    Host host;
    Grid grid;
};

} // namespace tv::test::gridtest
