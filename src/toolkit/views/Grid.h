#pragma once
// Grid: the toolkit's data table. A self-drawn list of rows under a header of column captions,
// with a vertical scrollbar, row selection, row double-click, keyboard and wheel scrolling,
// computed columns and optional in-place editing.
//
// Two modes:
//   - Paged (a Pager is attached): the grid holds only the rows in view. Whenever the first
//     visible row (pageStart) or the number of rows that fit (rowsPerPage) changes, it asks the
//     pager for exactly that window of rows, so a list of any length costs one small query per
//     scroll step. A strip with first / previous / next / last buttons sits under the rows.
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
// elsewhere, scrolling, choosing an item of the list) keeps it. A change is kept when the
// cellChangeHandler accepts it, or when there is no handler.
//
// Typical use (a screen's buildContent):
//
//     grid.addColumn(L"name", L"Client Name", true, 4);
//     grid.addColumn(L"id", L"ID", false, 0);
//     grid.pager = this;                      // the screen implements Pager
//     grid.rowDoubleClickListener = this;
//     grid.refresh();
//
// and after changing the data behind it: grid.reload().

#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "platform/Message.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/core/Component.h"
#include "toolkit/core/Listeners.h"
#include "toolkit/controls/MaskedField.h"
#include "toolkit/controls/Scrollbar.h"
#include "toolkit/controls/TextField.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// What a column holds and how its cells are edited in place.
namespace cellType {
constexpr int Text = 1;     // text; edited with the text editor
constexpr int Date = 4;     // YYYY-MM-DD; edited with the date dialog
constexpr int Choice = 6;   // one of the column's options; edited with the list editor
constexpr int CheckBox = 8; // "true" / "false", drawn as a check box; a double click toggles it
constexpr int Computed = 9; // the value of the column's expression over the row's other cells
// Any other value shows as text that cannot be edited in place.
} // namespace cellType

struct GridColumn {
    std::wstring caption;
    // The column's key: its name in the pager's column list, in the by-name cell operations and
    // in expressions.
    std::wstring sqlName;
    int alignment = -1; // -1 left, 0 centre, 1 right
    // Share of the grid width; a negative weight takes the largest weight of the visible columns.
    int weight = 1;
    int width = 0; // computed from the weights and the grid width
    int left = 0;  // computed while painting: the column's horizontal extent, edges included
    int right = 0;
    platform::Rect sortMarkerRect; // set while painting; empty when the column is not sortable
    bool visible = true;           // hidden columns are still fetched and stored
    bool sortable = false;         // the header's sort marker can be clicked
    bool editable = false;
    std::wstring expression; // formula of a computed column
    int type = cellType::Text;
    std::vector<std::wstring> options; // choices of a Choice column
};

struct GridRow {
    // By column position; padded with empty texts up to the number of columns whenever the row
    // is read or written.
    std::vector<std::wstring> cells;
    // Where the row was drawn last (client coordinates); empty when it is not in view.
    platform::Rect hitRect;
};

// Judges in-place changes of a grid's cells.
class CellChangeHandler {
public:
    virtual ~CellChangeHandler() = default;
    // `row` is absolute, `column` the column's sqlName. True keeps the change. An exception
    // counts as false.
    virtual bool onCellChange(int gridId, std::int64_t row, const std::wstring& column,
                              const std::wstring& oldText, const std::wstring& newText) = 0;
};

class Grid : public Component, public ScrollbarListener {
public:
    static constexpr int rowHeight = 24;          // pixels of a row's cells
    static constexpr int rowPitch = 25;           // a row and its line
    static constexpr int pagerStripHeight = 35;   // under the rows, paged mode only
    static constexpr int pagerButtonWidth = 50;   // four buttons, 5 pixels from the right edge
    static constexpr int textEditorHeight = 25;   // the in-place editors' heights
    static constexpr int listEditorHeight = 130;  // room for the list's drop-down
    static constexpr int fallbackTextHeight = 70; // header sizing when nothing can be measured

    Grid();
    ~Grid() override;

    // ---- State (owners read these; most are also set directly) ----

    Scrollbar scrollbar;
    // Optional judge of in-place changes; without one every change is kept.
    CellChangeHandler* cellChangeHandler = nullptr;
    Pager* pager = nullptr; // paged mode when set; store it before the first refresh()
    // Handed to the pager. Owners set `filters` here (then onScroll(0) and reload()).
    PageRequest request;
    bool loading = false; // a page is being fetched: painting and new fetches wait
    std::int64_t loadedPageStart = -1;
    std::int64_t loadedPageSize = -1;
    std::int64_t totalRows = 0; // as the pager reported it
    std::wstring sortColumn;
    int sortDirection = 3; // 1 ascending, 2 descending, 3 none
    // first, previous, next, last; set while painting, empty when the strip shows no buttons
    std::array<platform::Rect, 4> pagerButtons{};
    std::vector<GridColumn> columns;
    std::vector<GridRow> rows; // paged: the rows in view; unpaged: all rows
    int rowsPerPage = 1;       // rows that fit, counting a partly visible last row
    std::int64_t pageStart = 0;
    std::int64_t lastVisibleRow = 0;
    std::int64_t selectedRow = -1; // absolute; -1 none
    int selectedColumn = -1;
    bool striped = true;      // every second row in alternateRowColor
    TextField textEditor;     // edits Text cells in place
    MaskedField maskedEditor; // created with the grid for masked cells; no cell type uses it yet
    ComboBox listEditor;      // edits Choice cells in place
    Component* activeEditor = nullptr; // the editor shown now
    int activeEditorKind = 0;          // the type of the cell being edited
    std::int64_t editRow = -1;         // the cell being edited (absolute row)
    std::int64_t editColumn = -1;

    // ---- Columns and rows ----

    void addColumn(const std::wstring& sqlName, const std::wstring& caption, bool visible = true,
                   int weight = 1, int alignment = -1, int type = cellType::Text,
                   const std::vector<std::wstring>& options = {},
                   const std::wstring& expression = {});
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
    int findColumn(const std::wstring& sqlName) const;
    // The stored index of an absolute row; -1 when it is not stored.
    std::int64_t storedIndex(std::int64_t row) const;
    // Number of rows of the whole list: totalRows (paged) or the stored rows (unpaged).
    std::int64_t rowCount() const;

    // ---- Loading ----

    // Paged: fetches the current window unless it is loaded already, then repaints. Unpaged:
    // repaints.
    void refresh();
    // Fetches the current window from the pager unless it is loaded already.
    void loadPage(bool repaintAfter);
    // Fetches the current window again even when it did not move.
    void reload();

    // ---- Editing ----

    // Starts editing a Text or Choice cell of an editable column in place (absolute row).
    // Answers whether an editor was shown. Selects the cell either way when it exists.
    bool beginEdit(std::int64_t row, int column);
    // Ends the edit in progress, keeping the editor's text when it changed and the cell change
    // handler (if any) accepts it.
    void endEdit();
    // Ends the edit in progress and drops what was typed.
    void cancelEdit();

    // ---- Geometry of the last layout ----

    int headerHeight() const { return headerHeight_; }
    int pagerHeight() const { return pager ? pagerStripHeight : 0; }
    // Recomputes the column widths for a client width (done by every resize and paint).
    void layoutColumns(int clientWidth);

    // ---- Component ----

    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    bool getChildren(std::vector<Component*>& children) override;
    void paint(Graphics& graphics) override;
    void onSize() override;
    void onCommand(platform::Hwnd control, int commandId, MessageContext& context) override;
    void onMouseDown(platform::Hwnd window, int x, int y, int clicks, bool shift,
                     bool ctrl) override;
    void onMouseUp(platform::Hwnd window, int x, int y, bool shift, bool ctrl) override;
    void onMouseMove(platform::Hwnd window, int x, int y, bool shift, bool ctrl) override;
    bool onMouseWheel(platform::Hwnd window, int x, int y, int notches) override;
    // The keys move the view, not the selection.
    void onKeyUp(bool shift, bool ctrl) override;
    void onKeyDown(bool shift, bool ctrl) override;
    void onKeyPageUp(bool shift, bool ctrl) override;
    void onKeyPageDown(bool shift, bool ctrl) override;
    void onKeyHome(bool shift, bool ctrl) override;
    void onKeyEnd(bool shift, bool ctrl) override;
    // Starts editing the previous (shift) or next editable cell after the selected one.
    void onKeyTab(bool shift, bool ctrl) override;
    void onKillFocus() override;

    // ---- ScrollbarListener ----

    void onScroll(int position) override;
    void onScrollbarRepaint() override;

private:
    // Commands the editors post to the grid (so that an edit ends after the key or focus change
    // that asked for it has been handled).
    static constexpr int commitEditCommand = 0x4701;
    static constexpr int cancelEditCommand = 0x4702;
    static constexpr int nextCellCommand = 0x4703;
    static constexpr int previousCellCommand = 0x4704;

    // Ends an edit after a choice in the list editor.
    struct ListChoice : SelectionChangeListener {
        Grid* grid = nullptr;
        void onSelectionChange(SelectionEvent& event) override;
    };

    // Watches an editor's window for Enter, Esc, Tab and the loss of the focus.
    void hookEditor(Component& editor);
    void unhookEditors();
    static platform::MessageResult editorProc(const platform::Message& message);
    void postEditCommand(int command);
    void finishEdit(bool keep);
    // Rows that fit in the client area for a text height; sets headerHeight_ and pagePartial_.
    int fitRows(const platform::Rect& client, int textHeight);
    // lastVisibleRow and partialLastLine for the current pageStart, rowsPerPage and row count.
    void updateVisibleRange();
    // Moves the view: ends an edit first (while the stored rows still match it), then refetches.
    void scrollTo(std::int64_t newPageStart);
    // Recomputes a row's computed columns.
    void computeRow(GridRow& row) const;
    bool hasComputedColumns() const;
    void padRow(GridRow& row) const;
    // Asks the handler about a change (true without one; an exception counts as false).
    bool judgeChange(std::int64_t row, int column, const std::wstring& oldText,
                     const std::wstring& newText);
    // A change the user made in place: judged first, stored only when accepted.
    void applyUserChange(std::int64_t index, int column, const std::wstring& text);
    void storeCell(std::int64_t index, int column, const std::wstring& text);
    void paintCellText(Graphics& graphics, const platform::Rect& rect, const std::wstring& text,
                       int alignment);
    int textHeightForLayout() const;

    ListChoice listChoice_;
    unsigned editSerial_ = 0; // counts the edits begun, so a late command cannot end a newer one
    unsigned postedSerial_ = 0;
    int headerHeight_ = 0;
    bool pagePartial_ = false; // the rows area ends in a partly visible row
};

} // namespace tv
