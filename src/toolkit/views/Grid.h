#pragma once
// Grid: the toolkit's data table. A self-drawn list of rows under a header of column captions,
// with a vertical scrollbar, row selection, row double-click, keyboard and wheel scrolling,
// computed columns and optional in-place editing.
//
// The grid is the component that ties its parts together: GridModel (the columns and the rows
// held), GridPaging (fetching the window of rows in view from a Pager), GridPainter (geometry and
// drawing) and GridEditors (the in-place editors). Its scroll position is ScrollView's `scroll`:
// scroll.first is the first visible row (pageStart), scroll.visible the rows that fit
// (rowsPerPage, counting a partly visible last row) and scroll.last the last visible row.
//
// Two modes:
//   - Paged (a Pager is attached): the grid holds only the rows in view. Whenever the first
//     visible row or the number of rows that fit changes, it asks the pager for exactly that
//     window of rows, so a list of any length costs one small query per scroll step. A strip
//     with first / previous / next / last buttons sits under the rows.
//   - Unpaged (no pager): the owner appends every row with addRow() and fills the cells;
//     pageStart only says which stored row is shown first.
//
// Rows are addressed by ABSOLUTE number: from the first row of the whole result (paged) or of
// the stored rows (unpaged). selectedRow, RowEvent::row and SelectionEvent::index are absolute;
// getCell/setCell take the stored index, getCellByName/setCellByName the absolute row.
//
// In-place editing (columns marked `editable`): a double click on a Text cell shows the text
// editor over it, on a Choice cell the list editor, on a Date cell the date dialog; a double
// click on a CheckBox cell toggles it. In an editor, Enter keeps the text, Esc drops it, Tab and
// Shift+Tab move to the next and previous editable cell, and leaving the editor (a click
// elsewhere, scrolling, choosing an item of the list) keeps it. What was typed or chosen in an
// editor is stored only when the cellChangeHandler accepts it, so without a handler it is
// dropped; a toggled check box or a date chosen in the dialog is stored at once and the handler
// is told afterwards, as for setCell.
//
// Typical use (a screen's buildContent):
//
//     grid.addColumn(L"name", L"Client Name", true, 4);
//     grid.addColumn(L"id", L"ID", false, 0);
//     grid.setPager(this);                    // the screen implements Pager
//     grid.setRowDoubleClickListener(this);
//     grid.refresh();
//
// and after changing the data behind it: grid.reload().

#include "base/Clock.h"
#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "toolkit/controls/ScrollView.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/Component.h"
#include "toolkit/core/Listeners.h"
#include "toolkit/views/GridEditors.h"
#include "toolkit/views/GridModel.h"
#include "toolkit/views/GridPaging.h"
#include "toolkit/views/GridPainter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

// Judges in-place changes of a grid's cells.
class CellChangeHandler {
public:
    virtual ~CellChangeHandler() = default;
    // `row` is absolute, `column` the column's sqlName. True keeps the change. An exception
    // counts as false.
    virtual bool onCellChange(int gridId, std::int64_t row, const std::wstring& column,
                              const std::wstring& oldText, const std::wstring& newText) = 0;
};

class Grid : public ScrollView<Component>, public AccessibleParts {
public:
    static constexpr int rowHeight = GridPainter::rowHeight;
    static constexpr int rowPitch = GridPainter::rowPitch;
    static constexpr int pagerStripHeight = GridPainter::pagerStripHeight;
    static constexpr int pagerButtonWidth = GridPainter::pagerButtonWidth;
    static constexpr int textEditorHeight = GridEditors::textEditorHeight;
    static constexpr int listEditorHeight = GridEditors::listEditorHeight;
    static constexpr int fallbackTextHeight = GridPainter::fallbackTextHeight;

    Grid();

    // ---- The owner's settings ----

    // Paged mode when set; set it before the first refresh().
    Pager* pager() const { return pager_; }
    void setPager(Pager* value) { pager_ = value; }
    // Judge of in-place edits: an editor's text is kept only when it accepts it (without one,
    // never); it is told of every other change of a cell after the change is stored.
    CellChangeHandler* cellChangeHandler() const { return cellChangeHandler_; }
    void setCellChangeHandler(CellChangeHandler* handler) { cellChangeHandler_ = handler; }
    // The clock a Date cell's dialog opens on today by; without one, the system clock.
    const Clock* dateClock() const { return dateClock_; }
    void setDateClock(const Clock* clock) { dateClock_ = clock; }
    // What is drawn; a change repaints a window that exists, the same value again changes
    // nothing. Every second row in alternateRowColor:
    bool isStriped() const { return striped_; }
    void setStriped(bool on);
    // Absolute; -1 none. Owners may clear it before a reload. Tells no listener.
    std::int64_t selectedRow() const { return selectedRow_; }
    void setSelectedRow(std::int64_t row);

    // ---- Columns and rows ----

    void addColumn(const std::wstring& sqlName, const std::wstring& caption, bool visible = true,
                   int weight = 1, Alignment alignment = Alignment::Left, int type = cellType::Text,
                   const std::vector<std::wstring>& options = {},
                   const std::wstring& expression = {});
    const std::vector<GridColumn>& columns() const { return model_.columns; }
    const GridColumn& column(std::size_t position) const { return model_.columns.at(position); }
    // A column's flags; a change repaints a window that exists (which lays the columns and the
    // sort markers out again), a position past the columns is ignored. A column hidden or made
    // read-only while its cell is edited ends that edit first, as a click elsewhere would.
    void setColumnVisible(std::size_t position, bool on);
    void setColumnSortable(std::size_t position, bool on);
    void setColumnEditable(std::size_t position, bool on);
    // Paged: the rows in view; unpaged: all rows.
    const std::vector<GridRow>& rows() const { return model_.rows; }
    // Appends an empty row (unpaged mode) and answers its stored index.
    std::int64_t addRow();
    // Removes every row; pageStart := 0.
    void clearRows();
    // By stored index and column position: "" / ignored when either does not exist.
    std::wstring getCell(std::int64_t index, int column) const;
    void setCell(std::int64_t index, int column, const std::wstring& text);
    // By absolute row and column key (compared without regard to case; the first match wins).
    std::wstring getCellByName(std::int64_t row, const std::wstring& sqlName) const;
    void setCellByName(std::int64_t row, const std::wstring& sqlName, const std::wstring& text);
    // Position of the first column whose key matches (without regard to case); -1 when none.
    int findColumn(const std::wstring& sqlName) const { return model_.find(sqlName); }
    // The stored index of an absolute row; -1 when it is not stored.
    std::int64_t storedIndex(std::int64_t row) const;
    // Number of rows of the whole list: totalRows (paged) or the stored rows (unpaged).
    std::int64_t rowCount() const;
    // The selected row when it is one of the list's rows; -1 otherwise.
    std::int64_t selectedListRow() const;
    // Makes sure an absolute row is among the fetched rows, scrolling it into view when it is not
    // (a selection stays while the user scrolls away from it). False when it cannot be fetched.
    bool bringRowIntoView(std::int64_t row);

    // ---- Loading ----

    // Paged: fetches the current window unless it is loaded already, then repaints. Unpaged:
    // repaints.
    void refresh();
    // Fetches the current window from the pager unless it is loaded already.
    void loadPage(bool repaintAfter);
    // Fetches the current window again even when it did not move.
    void reload();
    // Filters handed to the pager from the next fetch on (then onScroll(0) and reload()).
    void setFilters(std::vector<FilterTerm> filters) {
        paging_.setFilters(std::move(filters));
        asideRows_.clear();
    }
    bool loading() const { return paging_.loading(); }
    std::int64_t totalRows() const { return paging_.totalRows(); } // as the pager reported it
    // Whether totalRows is a lower bound the pager is still counting on from. While it is, a
    // timer asks the pager for the rest of the count a slice at a time, when nothing else is
    // waiting, and stops once the count is final; a move that needs the true end of the list
    // (End, the last page, a drag to the bottom of the bar) has the count finished first.
    bool totalProvisional() const { return paging_.totalProvisional(); }
    // Has the pager finish the count now (nothing when it is final already).
    void settleTotal();
    const std::wstring& sortColumn() const { return paging_.sortColumn(); }
    SortDirection sortDirection() const { return paging_.sortDirection(); }

    // ---- The view ----

    std::int64_t pageStart() const { return scroll.first; }
    int rowsPerPage() const { return scroll.visible; }
    std::int64_t lastVisibleRow() const { return scroll.last; }
    int headerHeight() const { return painter_.headerHeight(); }
    int pagerHeight() const { return pager_ ? pagerStripHeight : 0; }
    // first, previous, next, last; set while painting, empty when the strip shows no buttons
    const std::array<platform::Rect, 4>& pagerButtons() const { return painter_.pagerButtons(); }
    // Recomputes the column widths for a client width (done by every resize and paint).
    void layoutColumns(int clientWidth) { GridPainter::layoutColumns(model_.columns, clientWidth); }

    // ---- Editing ----

    // Starts editing a Text or Choice cell of an editable column in place (absolute row).
    // Answers whether an editor was shown. Selects the cell either way when it exists.
    bool beginEdit(std::int64_t row, int column);
    // Ends the edit in progress, keeping the editor's text when it changed and the cell change
    // handler accepts it.
    void endEdit();
    // Ends the edit in progress and drops what was typed.
    void cancelEdit();
    int selectedColumn() const { return selectedColumn_; }
    // The editors and the edit in progress.
    GridEditors& editors() { return editors_; }
    const GridEditors& editors() const { return editors_; }

    // ---- Component ----

    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    bool getChildren(std::vector<Component*>& children) override;
    void paint(Graphics& graphics) override;
    void onSize() override;
    void onCommand(platform::Hwnd control, int commandId, MessageContext& context) override;
    bool onPointer(const PointerEvent& event) override;
    // Starts editing the previous (shift) or next editable cell after the selected one.
    void editNextCell(bool backwards);
    void onKillFocus() override;
    void onTimer(std::uintptr_t timerId) override;
    // Page Down does not stop short at a total still being counted.
    void pageDown() override;
    // The keyboard:
    //   Up, Down, Page Up, Page Down, Home, End  scroll as for every view;
    //   Ctrl+Up, Ctrl+Down   move the selection a row (into view), as a click on that row would;
    //   Left, Right          move the focused cell along the selected row's visible columns;
    //   F2                   edits the focused cell (none: the first editable) as a double
    //                        click on it would;
    //   Enter                the same on an editable focused cell, else the row's double click;
    //   Ctrl+1 ... Ctrl+9    sort by the first ... ninth visible column, as its marker does.
    bool onKey(const KeyEvent& event) override;
    // The scrollbar: a drag to its bottom while the count goes on goes to the true end.
    void onScroll(int position) override;

    // ---- Accessibility: a table of the whole list ----
    // Columns are the visible ones; a cell's part is ((row + 1) << 8) | column, a header's
    // headerPart | column.
    static constexpr std::uint64_t headerPart = std::uint64_t{1} << 62;
    void describeAccessible(platform::AccessibleInfo& info) override;
    AccessibleParts* accessibleParts() override { return this; }
    void partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) override;
    bool describePart(std::uint64_t part, platform::AccessibleInfo& info) override;
    bool partText(std::uint64_t part, platform::AccessibleText& out) override;
    void doPartAction(std::uint64_t part, int index) override;
    bool table(platform::AccessibleTable& out) override;
    std::uint64_t cellPart(std::int64_t row, int column) override;
    bool cellOf(std::uint64_t part, std::int64_t& row, int& column) override;
    bool selectRow(std::int64_t row) override;
    // The text of a cell by absolute row and model column, fetched from the pager (a block of
    // rows kept aside) when the row is not among the rows in view.
    std::wstring cellTextAnywhere(std::int64_t row, int column);

    // The timer that counts on while the total is provisional.
    static constexpr std::uintptr_t countTimerId = 0x636e74;
    static constexpr unsigned countTimerPeriodMs = 10;

protected:
    std::int64_t scrollTotal() const override { return rowCount(); }
    // Moves the view: ends an edit first (while the stored rows still match it), then refetches.
    void scrollTo(std::int64_t first) override;
    int pageStep() const override { return scroll.visible; }
    std::optional<std::int64_t> endPosition() override;

private:
    void finishEdit(bool keep);
    // Fits the rows to the client area for a text height: answers how many, and sets the
    // position's partly visible slot.
    int fitRows(const platform::Rect& client, int textHeight);
    int textHeightForLayout() const;
    // The absolute row of a stored index.
    std::int64_t absoluteRow(std::int64_t index) const {
        return pager_ ? scroll.first + index : index;
    }
    // A click on a sort marker: sorts by that column from the top.
    void sortBy(const GridColumn& column);
    // A press on a row (stored index) at x: selects it, or on a second press edits the cell or
    // tells the double-click listener.
    void pressRow(std::int64_t index, int x, int clicks);
    // The visible column under x; -1 when none.
    int columnAt(int x) const;
    // The second press of a double click on a cell (column -1: on no column).
    void openCell(std::int64_t index, int column);
    // The keys' focused cell: moves it `step` visible columns along the selected row.
    void moveFocusedColumn(int step);
    // Sorts by the visible column at `position` (from 0) when it can be sorted.
    void sortByVisibleColumn(int position);
    // Asks the handler about a change (false without one; an exception counts as false).
    bool judgeChange(std::int64_t row, int column, const std::wstring& oldText,
                     const std::wstring& newText);
    // A text typed or chosen in an editor: judged first, stored only when accepted.
    void applyUserChange(std::int64_t index, int column, const std::wstring& text);
    void storeCell(std::int64_t index, int column, const std::wstring& text);
    // Sets one flag of a column; `endsEdit`: an edit of that column ends first.
    void setColumnFlag(std::size_t position, bool GridColumn::*flag, bool on, bool endsEdit);
    // Starts the counting timer while the total is provisional and stops it once it is final.
    void watchCount();
    // Finishes the count when showing rows up to `lastRow` needs more than is known.
    void settleTotalFor(std::int64_t lastRow);
    bool countTimerRunning_ = false;
    // Model positions of the visible columns: the table's columns.
    std::vector<int> visibleColumns() const;
    // Rows read for assistive technology outside the view: from asideStart_, cleared whenever
    // the list may have changed (every fetch, sort and filter).
    std::int64_t asideStart_ = -1;
    std::vector<GridRow> asideRows_;

    Pager* pager_ = nullptr;
    CellChangeHandler* cellChangeHandler_ = nullptr;
    const Clock* dateClock_ = nullptr;
    bool striped_ = true;
    std::int64_t selectedRow_ = -1;
    GridModel model_;
    GridPaging paging_;
    GridPainter painter_;
    int selectedColumn_ = -1;
    // The focused cell is outlined once the keys moved it, until the next press of the pointer.
    bool cellFocusShown_ = false;
    // Last: destroyed first, so that the editors stop calling back before the rest goes.
    GridEditors editors_;

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
};

} // namespace tv
