/*
 * Shows rows of cells in columns held in model_. That model either holds the whole list, with no
 * pager_, or only the window of rows paging_ fetched from pager_ starting at scroll.first.
 * Absolute list rows and stored indexes into model_ therefore differ when paged, and storedIndex
 * converts between them. Edits open editors_ through beginEdit. finishEdit closes the editor
 * first, then passes its text through judgeChange to the cell change handler and stores it only
 * when the handler accepts it. A provisional total is counted further on a timer and settled by
 * settleTotal whenever the real end of the list is needed. Accessibility exposes header and cell
 * parts as encoded ids, reading rows outside the fetched window through a 64-row side cache.
 */
#include "toolkit/views/Grid.h"

#include "platform/Dc.h"
#include "platform/Window.h"
#include "toolkit/core/Theme.h"
#include "toolkit/dialogs/DateInputDialog.h"
#include "toolkit/draw/Graphics.h"

#include <algorithm>
#include <limits>

namespace tv {

using namespace platform;

Grid::Grid() {
    typeName = L"Grid";
}

// ---- Columns and rows ----

void Grid::addColumn(const std::wstring& sqlName, const std::wstring& caption, bool visible,
                     int weight, Alignment alignment, int type,
                     const std::vector<std::wstring>& options, const std::wstring& expression) {
    // Fields not passed here keep their defaults. Nothing is laid out until the next paint or size
    // change.
    model_.columns.push_back(GridColumn{.caption = caption,
                                        .sqlName = sqlName,
                                        .alignment = alignment,
                                        .weight = weight,
                                        .visible = visible,
                                        .expression = expression,
                                        .type = type,
                                        .options = options});
    repaint();
}

// The pointer to member picks which flag to set, so one routine serves visibility, sorting and
// editing. A position out of range or an unchanged flag does nothing.
void Grid::setColumnFlag(std::size_t position, bool GridColumn::*flag, bool on, bool endsEdit) {
    if (position >= model_.columns.size() || model_.columns[position].*flag == on)
        return;
    // An editor must not stay over a column that is gone or can no longer be edited.
    if (endsEdit && editors_.active() && editors_.column() == static_cast<int>(position))
        endEdit();
    model_.columns[position].*flag = on;
    repaint();
}

void Grid::setColumnVisible(std::size_t position, bool on) {
    // Hiding a column ends an edit in it; showing one does not.
    setColumnFlag(position, &GridColumn::visible, on, !on);
}

void Grid::setColumnSortable(std::size_t position, bool on) {
    setColumnFlag(position, &GridColumn::sortable, on, false);
}

void Grid::setColumnEditable(std::size_t position, bool on) {
    // Making a column read-only ends an edit in it; making it editable does not.
    setColumnFlag(position, &GridColumn::editable, on, !on);
}

std::int64_t Grid::addRow() {
    const std::int64_t index = model_.append();
    placeScroll();
    repaint();
    return index;
}

void Grid::clearRows() {
    // The edit is ended before the rows go, because finishing it looks the edited row up in the
    // model.
    endEdit();
    model_.rows.clear();
    scroll.first = 0;
    placeScroll();
    repaint();
}

std::wstring Grid::getCell(std::int64_t index, int column) const {
    return model_.cell(index, column);
}

void Grid::setCell(std::int64_t index, int column, const std::wstring& text) {
    if (!model_.holds(index, column))
        return;
    const std::wstring oldText = model_.cell(index, column);
    if (oldText == text)
        return;
    // The value is stored before the handler hears of it, and judgeChange's answer is ignored.
    // While loading the handler is not called at all.
    storeCell(index, column, text);
    // The owner's change is told to the handler too; it cannot refuse it.
    if (!loading() && cellChangeHandler_)
        judgeChange(absoluteRow(index), column, oldText, text);
}

void Grid::storeCell(std::int64_t index, int column, const std::wstring& text) {
    // While loading, the repaint is skipped.
    model_.store(index, column, text);
    if (!loading())
        repaint();
}

std::int64_t Grid::storedIndex(std::int64_t row) const {
    // When paged the model starts at scroll.first. For example, with first 100, row 105 is index 5
    // and row 99 gives −1. Without a pager, a row is its own index.
    const std::int64_t index = pager_ ? row - scroll.first : row;
    if (row < 0 || index < 0 || index >= model_.size())
        return -1;
    return index;
}

std::int64_t Grid::rowCount() const {
    // When paged this is the pager's total, which may still be provisional.
    return pager_ ? totalRows() : model_.size();
}

void Grid::setStriped(bool on) {
    if (striped_ == on)
        return;
    striped_ = on;
    repaint();
}

void Grid::setSelectedRow(std::int64_t row) {
    if (selectedRow_ == row)
        return;
    selectedRow_ = row;
    repaint();
}

// selectedRow_ may point past the list, for example after the rows are cleared, and then counts as
// no selection.
std::int64_t Grid::selectedListRow() const {
    return selectedRow_ >= 0 && selectedRow_ < rowCount() ? selectedRow_ : -1;
}

// A row outside the window is scrolled to the top through ScrollView::onScroll. That is the base
// version, so Grid's own jump to the end of the list is bypassed. The total is settled first when
// the row reaches the provisional last row. Rows beyond the int range cannot be scrolled to.
bool Grid::bringRowIntoView(std::int64_t row) {
    if (storedIndex(row) >= 0)
        return true;
    if (row < 0 || row > std::numeric_limits<int>::max())
        return false;
    settleTotalFor(row);
    ScrollView::onScroll(static_cast<int>(row));
    return storedIndex(row) >= 0;
}

std::wstring Grid::getCellByName(std::int64_t row, const std::wstring& sqlName) const {
    const std::int64_t index = storedIndex(row);
    const int column = findColumn(sqlName);
    if (index < 0 || column < 0)
        return {};
    return getCell(index, column);
}

void Grid::setCellByName(std::int64_t row, const std::wstring& sqlName, const std::wstring& text) {
    const std::int64_t index = storedIndex(row);
    const int column = findColumn(sqlName);
    if (index < 0 || column < 0)
        return;
    setCell(index, column, text);
}

// ---- Loading ----

void Grid::refresh() {
    // When paged, loadPage fetches only when the window is not already loaded; otherwise it just
    // repaints. Without a pager the rows are all present, so only the scrollbar is placed again.
    if (pager_) {
        loadPage(true);
    } else {
        placeScroll();
        repaint();
    }
}

void Grid::reload() {
    // What paging_ holds is forgotten, so loadPage fetches the window again instead of finding it
    // loaded.
    paging_.forget();
    loadPage(true);
}

void Grid::loadPage(bool repaintAfter) {
    // A window already loaded only repaints. Nothing is fetched while loading or without a pager.
    // endEdit goes to the load as a callback. Afterwards the side cache is dropped, since those
    // rows may have changed.
    if (paging_.isLoaded(scroll.first, scroll.visible)) {
        if (repaintAfter)
            repaint();
        return;
    }
    if (loading() || !pager_)
        return;
    paging_.load(*pager_, id, scroll.first, scroll.visible, model_, [this] { endEdit(); });
    asideRows_.clear();
    placeScroll();
    watchCount();
    if (repaintAfter)
        repaint();
    tv::notifyAccessible(AccessibleEventKind::ContentChanged, *this);
}

void Grid::watchCount() {
    // Without a window there is no idle time to count in: the next fetch after creation asks.
    const bool wanted = pager_ && paging_.totalProvisional() && hasWindow();
    if (wanted == countTimerRunning_)
        return;
    countTimerRunning_ = wanted;
    if (wanted)
        startTimer(countTimerId, countTimerPeriodMs);
    else
        stopTimer(countTimerId);
}

void Grid::onTimer(std::uintptr_t timerId) {
    // Timers other than the count timer belong to ScrollView.
    if (timerId != countTimerId) {
        ScrollView::onTimer(timerId);
        return;
    }
    if (!pager_ || loading()) {
        watchCount();
        return;
    }
    // Only the scrollbar and the pager strip follow the total. The rows stay as fetched: a
    // fetch the user did not ask for would end an edit, and the search dialog would read a text
    // typed since; rows changed meanwhile show at the next step, as any change does.
    if (paging_.countOn(*pager_, id, model_.keys(), false)) {
        placeScroll();
        repaint();
    }
    // Called again so the timer stops once the total is no longer provisional.
    watchCount();
}

void Grid::settleTotal() {
    if (!pager_ || loading() || !paging_.totalProvisional())
        return;
    // The count is run with its last argument true here, against false on the timer. The result is
    // not checked, and the view is updated either way.
    paging_.countOn(*pager_, id, model_.keys(), true);
    placeScroll();
    watchCount();
    repaint();
}

void Grid::settleTotalFor(std::int64_t lastRow) {
    // For example, with a provisional total of 500, row 499 settles the count while row 498 does
    // not.
    if (paging_.totalProvisional() && lastRow >= totalRows() - 1)
        settleTotal();
}

std::optional<std::int64_t> Grid::endPosition() {
    // The base class's end position relies on the total, so the count is finished first.
    settleTotal();
    return ScrollView::endPosition();
}

void Grid::pageDown() {
    // A provisional total proves a row after the page in view, but a step cut short by it would
    // move by a row only; the page is taken whole instead, and the page fetched there tells
    // more: a full one raises the total, a short one settles it (then the view stops where the
    // last page fills it, as at a known end).
    const int step = pageStep();
    // For example, with step 20, first 470 and a provisional total of 500, 470 + 40 > 500, so the
    // view moves to 490. If that fetch settles the total at 495, lastStart becomes 475 and the
    // view steps back to 475.
    if (pager_ && paging_.totalProvisional() && scroll.first + 2 * step > totalRows()) {
        scrollTo(scroll.first + step);
        if (!paging_.totalProvisional()) {
            const std::int64_t lastStart = std::max<std::int64_t>(0, totalRows() - step);
            if (scroll.first > lastStart)
                scrollTo(lastStart);
        }
        return;
    }
    ScrollView::pageDown();
}

void Grid::onScroll(int position) {
    // The bar's bottom stands for the end of the list, wherever that turns out to be.
    if (position > 0 && paging_.totalProvisional() && position + scroll.visible >= totalRows()) {
        settleTotal();
        if (const std::optional<std::int64_t> end = ScrollView::endPosition())
            if (*end != scroll.first)
                scrollTo(*end);
        return;
    }
    ScrollView::onScroll(position);
}

void Grid::scrollTo(std::int64_t first) {
    // The edit ends first, since its row may scroll out of the model. refresh then fetches the new
    // window when paged.
    endEdit();
    scroll.first = first;
    placeScroll();
    refresh();
}

void Grid::sortBy(const GridColumn& column) {
    // Sorting restarts at the first row, and loadPage fetches in the new order.
    paging_.sortBy(column.sqlName);
    endEdit();
    scroll.first = 0;
    placeScroll();
    loadPage(true);
    repaint();
}

// ---- Geometry ----

int Grid::fitRows(const Rect& client, int textHeight) {
    // The painter also reports whether the last slot shows a row only partly, and scroll keeps
    // that.
    const int n = painter_.fitRows(client, textHeight, pagerHeight());
    scroll.partialSlot = painter_.partialRow();
    return n;
}

int Grid::textHeightForLayout() const {
    // Falls back to the default font when the window has none, and to fallbackTextHeight when the
    // measured height is not positive.
    Font font = getWindowFont(getHandle());
    const Font& measured = font ? font : defaultFont();
    const int height = measured.metrics().height;
    return height > 0 ? height : fallbackTextHeight;
}

// ---- Component ----

bool Grid::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                           bool& registerClass) {
    viewCreateParams(text, style, className, registerClass, L"GridClassName");
    return true;
}

void Grid::onCreated() {
    // A window just created cannot be running the count timer, so the flag is reset for watchCount
    // to start it again.
    countTimerRunning_ = false; // a new window has no timer of ours
    editors_.create(*this);
}

bool Grid::getChildren(std::vector<Component*>& children) {
    // The editor windows are this view's only children.
    return editors_.appendWindows(children);
}

void Grid::onSize() {
    // Without a window there is nothing to measure. The edit ends because the columns and rows
    // under the editor move.
    if (!hasWindow())
        return;
    const Rect client = getClientRect(getHandle());
    layoutColumns(client.width());
    endEdit();
    // Size the window of rows before fetching it, so the first fetch already asks for the rows
    // that fit instead of the one row a grid starts with.
    scroll.visible = fitRows(client, textHeightForLayout());
    placeScroll();
    refresh();
}

void Grid::paint(Graphics& g) {
    // Nothing is drawn while loading, when the model may be half filled.
    if (loading())
        return;
    Dc* dc = g.dc();
    // Without a window the client rectangle is empty, but the layout and row count are still
    // worked out.
    const Rect client = hasWindow() ? getClientRect(getHandle()) : Rect{};
    if (dc) {
        dc->fillRect(client, contentBackground);
        dc->setTextColor(contentText);
    }
    layoutColumns(client.width());

    // Rows that fit; a change fetches the window again.
    const int textHeight = dc ? dc->getTextMetrics().height : fallbackTextHeight;
    const int n = fitRows(client, textHeight);
    // When the number of rows that fit changes, the window is fetched again with the new count,
    // without a nested repaint since this is already a paint.
    if (n != scroll.visible) {
        scroll.visible = n;
        placeScroll();
        loadPage(false);
    }
    placeScroll();
    if (!dc)
        return;

    const std::int64_t total = rowCount();
    GridPainter::Frame frame;
    frame.client = client;
    frame.rowSlots = scroll.visible;
    // When paged, the model begins at scroll.first, so painting starts at index 0 and the
    // selection is shifted to a stored index. Without a pager, painting starts at scroll.first
    // inside the model.
    frame.firstStored = pager_ ? 0 : scroll.first;
    frame.selectedStored = pager_ ? selectedRow_ - scroll.first : selectedRow_;
    frame.striped = striped_;
    frame.paged = pager_ != nullptr;
    // The view counts as scrolling when it is off the top or can move further down.
    frame.scrolls = scroll.first > 0 || scroll.canScrollDown(total);
    frame.sortColumn = sortColumn();
    frame.sortDirection = sortDirection();
    // The focused cell is shown only after the arrow keys showed it and while the grid itself has
    // the focus.
    if (cellFocusShown_ && getFocus() == getHandle())
        frame.focusedColumn = selectedColumn_;
    painter_.paint(g, model_, frame);

    const int hh = headerHeight();
    // The scrollbar fills the gap between the header and the pager strip, and is active only when
    // the view scrolls and has rows.
    paintScrollbar(g,
                   Rect{client.left, client.top + hh, client.right, client.bottom - pagerHeight()},
                   frame.scrolls && total > 0 && scroll.visible > 0);
}

// ---- Pointer ----

bool Grid::onPointer(const PointerEvent& event) {
    // Only left presses are handled here; everything else goes to ScrollView.
    if (event.kind == PointerKind::Press && event.button == PointerButton::Left) {
        pointerPressed(event);
        return true;
    }
    return ScrollView::onPointer(event);
}

void Grid::pointerPressed(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    const int clicks = event.clicks;
    if (!hasWindow())
        return;
    // Any click hides the cell focus that the arrow keys showed.
    cellFocusShown_ = false;
    if (pressScrollbar(x, y))
        return;

    // The pager strip's buttons: −1 is none, 0 goes home, 1 pages up, 2 pages down, and any other
    // value goes to the end.
    switch (painter_.pagerButtonAt(x, y)) {
    case -1:
        break;
    case 0:
        scrollHome();
        return;
    case 1:
        pageUp();
        return;
    case 2:
        pageDown();
        return;
    default:
        scrollEnd();
        return;
    }

    // A click on a header sort marker sorts by that column.
    const int sorted = GridPainter::sortMarkerAt(model_.columns, x, y);
    if (sorted >= 0) {
        sortBy(model_.columns[static_cast<std::size_t>(sorted)]);
        return;
    }

    // The pager strip is not part of any row, even under a partly visible last row.
    const Rect client = getClientRect(getHandle());
    if (y >= client.bottom - pagerHeight())
        return;
    // Only stored rows have hit rectangles, and the first one containing the point wins.
    for (std::size_t i = 0; i < model_.rows.size(); ++i) {
        if (model_.rows[i].hitRect.contains(Point{x, y})) {
            // A click between visible columns gives −1, leaving no focused cell.
            if (clicks == 1)
                selectedColumn_ = columnAt(x); // the pressed cell is the keys' focused cell
            pressRow(static_cast<std::int64_t>(i), x, clicks);
            return;
        }
    }
}

void Grid::pressRow(std::int64_t index, int x, int clicks) {
    // The row is made absolute before any edit ends. One click selects and notifies. Two clicks
    // open the pressed cell. Three or more do nothing.
    const std::int64_t row = absoluteRow(index);
    endEdit();
    if (clicks == 1) {
        selectedRow_ = row;
        repaint();
        tv::notifyAccessible(AccessibleEventKind::SelectionChanged, *this);
        fireSelectionChange(static_cast<int>(row), L"");
        return;
    }
    if (clicks != 2)
        return;
    openCell(index, columnAt(x));
}

// Both edges count, so a shared border belongs to the column on the left.
int Grid::columnAt(int x) const {
    const std::vector<GridColumn>& columns = model_.columns;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].visible && x >= columns[c].left && x <= columns[c].right)
            return static_cast<int>(c);
    return -1;
}

// Editable Text and Choice cells open an editor. Editable Date and CheckBox cells count as started
// with no editor. Anything else, including column −1, goes to the row double-click listener with
// the absolute row.
void Grid::openCell(std::int64_t index, int column) {
    const std::int64_t row = absoluteRow(index);
    const std::vector<GridColumn>& columns = model_.columns;
    bool started = false;
    const int type = column >= 0 ? columns[static_cast<std::size_t>(column)].type : 0;
    if (column >= 0 && columns[static_cast<std::size_t>(column)].editable) {
        if (type != cellType::Date && type != cellType::CheckBox)
            started = beginEdit(row, column);
        else
            started = true;
    }
    selectedRow_ = row;
    repaint();
    if (!started) {
        if (rowDoubleClickListener()) {
            RowEvent event{id, row};
            rowDoubleClickListener()->onRowDoubleClick(event);
        }
        return;
    }
    selectedColumn_ = column;
    // A toggle or a chosen date is stored at once; the handler is told afterwards and cannot
    // undo it.
    if (type == cellType::CheckBox) {
        // The toggle goes through setCell, so the handler is told after the value changes.
        setCell(index, column, isCheckedText(getCell(index, column)) ? L"false" : L"true");
    } else if (type == cellType::Date) {
        DateInputDialog dialog(dateClock_ ? *dateClock_ : systemClock(), getCell(index, column));
        // Only a dialog closed with 1 whose result is also 1 stores its date.
        if (dialog.showModal(this) == 1 && dialog.result == 1) {
            // Found again by its absolute row: the rows may have been fetched meanwhile.
            const std::int64_t now = storedIndex(row);
            if (now >= 0)
                setCell(now, column, dialog.date);
        }
    }
}

// ---- Editing ----

bool Grid::judgeChange(std::int64_t row, int column, const std::wstring& oldText,
                       const std::wstring& newText) {
    // An unchanged value or a missing handler counts as refused, and so does an exception thrown
    // by the handler.
    if (oldText == newText || !cellChangeHandler_)
        return false;
    try {
        return cellChangeHandler_->onCellChange(
            id, row, model_.columns[static_cast<std::size_t>(column)].sqlName, oldText, newText);
    } catch (...) {
        return false;
    }
}

void Grid::applyUserChange(std::int64_t index, int column, const std::wstring& text) {
    // Stores only what the handler accepts.
    if (!model_.holds(index, column))
        return;
    const std::wstring oldText = getCell(index, column);
    if (!judgeChange(absoluteRow(index), column, oldText, text))
        return;
    // The handler may have changed the rows (a reload); store only into the same row.
    if (index < model_.size())
        storeCell(index, column, text);
}

// The row is selected and repainted even when no editor opens, for example on a hidden, read-only
// or unlaid row. The editor covers the column's span and the row's hit height. pad makes sure the
// row has a cell for the column before it is read.
bool Grid::beginEdit(std::int64_t row, int column) {
    // An edit in progress is finished first, while its cell can still be found.
    endEdit();
    const std::int64_t index = storedIndex(row);
    if (index < 0 || column < 0 || column >= static_cast<int>(model_.columns.size()))
        return false;
    selectedRow_ = row;
    selectedColumn_ = column;
    repaint();

    const GridColumn& col = model_.columns[static_cast<std::size_t>(column)];
    GridRow& stored = model_.rows[static_cast<std::size_t>(index)];
    if ((col.type != cellType::Text && col.type != cellType::Choice) || !col.editable ||
        !col.visible || stored.hitRect.isEmpty() || !hasWindow())
        return false;
    model_.pad(stored);
    const Rect bounds{col.left, stored.hitRect.top, col.right + 1, stored.hitRect.bottom};
    return editors_.open(col.type, row, column, stored.cells[static_cast<std::size_t>(column)],
                         col.options, bounds);
}

void Grid::endEdit() {
    finishEdit(true);
}

void Grid::cancelEdit() {
    finishEdit(false);
}

void Grid::finishEdit(bool keep) {
    // Taken down first: a handler that shows a message box moves the focus, which must not end
    // this edit a second time.
    const std::optional<GridEditors::Closed> closed = editors_.close(keep);
    if (!closed)
        return;
    try {
        // The row is found again by its absolute number because the rows may have been fetched
        // since the edit began. A closed editor without text stores nothing.
        const std::int64_t index = storedIndex(closed->row);
        if (closed->text && model_.holds(index, closed->column))
            applyUserChange(index, closed->column, *closed->text);
    } catch (...) {
        // The grid stays usable; the edit is over either way.
    }
    // The editor is hidden even when the handler threw.
    editors_.hide(*closed);
}

void Grid::editNextCell(bool shift) {
    // The next (or previous) editable cell after the selected one, wrapping between rows.
    const int count = static_cast<int>(model_.columns.size());
    if (count == 0)
        return;
    // With no selection, the search starts at the first row in view. With no focused column, it
    // starts before the first column going forward or after the last going back.
    std::int64_t row = selectedRow_ >= 0 ? selectedRow_ : (pager_ ? scroll.first : 0);
    int column = selectedColumn_;
    if (column < 0)
        column = shift ? count : -1;
    // At most 2·count+1 steps cover the rest of this row and all of the next. For example, with 3
    // columns, forward from column 2 of row 5 it wraps to column 0 of row 6.
    for (int step = 0; step <= 2 * count; ++step) {
        column += shift ? -1 : 1;
        if (column >= count) {
            column = 0;
            ++row;
        } else if (column < 0) {
            column = count - 1;
            --row;
        }
        // The search stops at the edge of the stored rows instead of scrolling or fetching.
        if (storedIndex(row) < 0)
            return;
        const GridColumn& c = model_.columns[static_cast<std::size_t>(column)];
        if (c.visible && c.editable && (c.type == cellType::Text || c.type == cellType::Choice)) {
            beginEdit(row, column);
            return;
        }
    }
}

void Grid::onKillFocus() {
    // Focus moving into the editor itself keeps the edit going.
    const Component* editor = editors_.active();
    if (editor && getFocus() != editor->getHandle())
        endEdit();
}

void Grid::onCommand(Hwnd, int commandId, MessageContext&) {
    // Commands that are not an editor's request are ignored.
    const std::optional<GridEditors::Request> request = editors_.takeRequest(commandId);
    if (!request)
        return;
    switch (*request) {
    case GridEditors::Request::Drop:
        cancelEdit();
        break;
    case GridEditors::Request::Keep:
        endEdit();
        break;
    case GridEditors::Request::NextCell:
    case GridEditors::Request::PreviousCell:
        endEdit();
        editNextCell(*request == GridEditors::Request::PreviousCell);
        break;
    }
}

// ---- Keyboard ----

bool Grid::onKey(const KeyEvent& event) {
    // Ctrl+Down or Ctrl+Up moves the selection one row. With no selection it selects the first row
    // in view. The key is used even when the move would leave the list.
    if (event.ctrl && (event.key == NamedKey::Down || event.key == NamedKey::Up)) {
        const bool down = event.key == NamedKey::Down;
        const std::int64_t selected = selectedListRow();
        const std::int64_t row =
            selected < 0 ? std::max<std::int64_t>(0, scroll.first) : selected + (down ? 1 : -1);
        if (row >= 0 && row < rowCount())
            selectRow(row);
        return true;
    }
    // Ctrl+1 sorts by the first visible column, Ctrl+9 by the ninth.
    if (event.ctrl && event.code >= '1' && event.code <= '9') {
        sortByVisibleColumn(event.code - '1');
        return true;
    }
    if (!event.ctrl && (event.key == NamedKey::Left || event.key == NamedKey::Right)) {
        moveFocusedColumn(event.key == NamedKey::Left ? -1 : 1);
        return true;
    }
    // The selected row is scrolled into view first, because only stored rows can be opened or
    // edited.
    if (event.key == NamedKey::Enter || event.key == NamedKey::F2) {
        const std::int64_t row = selectedListRow();
        if (row < 0 || !bringRowIntoView(row))
            return true;
        const std::int64_t index = storedIndex(row);
        if (index < 0)
            return true;
        auto editable = [&](int column) {
            return column >= 0 && column < static_cast<int>(model_.columns.size()) &&
                   model_.columns[static_cast<std::size_t>(column)].visible &&
                   model_.columns[static_cast<std::size_t>(column)].editable;
        };
        int column = selectedColumn_;
        const std::vector<int> shown = visibleColumns();
        // With no visible focused column, F2 picks the row's first visible editable column.
        if (event.key == NamedKey::F2 &&
            std::find(shown.begin(), shown.end(), column) == shown.end()) {
            // Nothing focused yet: the row's first editable cell.
            const auto first = std::find_if(shown.begin(), shown.end(), editable);
            column = first == shown.end() ? -1 : *first;
        }
        // Enter edits only a cell the keys put the focus on; otherwise it opens the row.
        if (editable(column) && (event.key == NamedKey::F2 || cellFocusShown_))
            openCell(index, column);
        else if (event.key == NamedKey::Enter)
            openCell(index, -1); // no column: the row is opened, not a cell edited
        return true;
    }
    return ScrollView::onKey(event);
}

void Grid::moveFocusedColumn(int step) {
    const std::int64_t row = selectedListRow();
    const std::vector<int> shown = visibleColumns();
    if (row < 0 || shown.empty())
        return;
    // With nothing focused, moving right starts at the first visible column and moving left at the
    // last. Ends clamp and do not wrap. For example, with visible {0,2,5}, Right from 2 gives 5,
    // and again stays at 5.
    const auto at = std::find(shown.begin(), shown.end(), selectedColumn_);
    int position = 0;
    if (at == shown.end())
        position = step > 0 ? 0 : static_cast<int>(shown.size()) - 1;
    else
        position = std::clamp(static_cast<int>(at - shown.begin()) + step, 0,
                              static_cast<int>(shown.size()) - 1);
    selectedColumn_ = shown[static_cast<std::size_t>(position)];
    cellFocusShown_ = true;
    bringRowIntoView(row);
    repaint();
}

// position counts visible columns only; a column that cannot be sorted ignores the key.
void Grid::sortByVisibleColumn(int position) {
    const std::vector<int> shown = visibleColumns();
    if (position < 0 || position >= static_cast<int>(shown.size()))
        return;
    const int at = shown[static_cast<std::size_t>(position)];
    const GridColumn& column = model_.columns[static_cast<std::size_t>(at)];
    if (column.sortable)
        sortBy(column);
}

// ---- Accessibility ----

std::vector<int> Grid::visibleColumns() const {
    std::vector<int> list;
    for (std::size_t c = 0; c < model_.columns.size(); ++c)
        if (model_.columns[c].visible)
            list.push_back(static_cast<int>(c));
    return list;
}

void Grid::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::Table;
    info.states |= accessibleState::Focusable;
}

// Only the table itself, part 0, has children: one header per visible column, then a cell for each
// row in view and each visible column. A part's column is a visible position, not a model index.
void Grid::partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) {
    if (part != 0)
        return;
    const std::vector<int> shown = visibleColumns();
    for (std::size_t c = 0; c < shown.size(); ++c)
        out.push_back(headerPart | c);
    // The rows in view; the others are reached through the table.
    const std::int64_t first = pager_ ? scroll.first : std::max<std::int64_t>(0, scroll.first);
    const std::int64_t count =
        pager_ ? model_.size()
               : std::clamp<std::int64_t>(model_.size() - first, 0, std::max(scroll.visible, 0));
    for (std::int64_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < shown.size(); ++c)
            out.push_back(cellPart(first + i, static_cast<int>(c)));
}

bool Grid::cellOf(std::uint64_t part, std::int64_t& row, int& column) {
    // The low 8 bits hold the visible column. Row parts keep row+1 above them, so row 0 is never
    // part 0. Columns past the visible ones and rows past the list are rejected.
    if (part & headerPart) {
        row = -1;
        column = static_cast<int>(part & 0xFF);
    } else {
        row = static_cast<std::int64_t>(part >> 8) - 1;
        column = static_cast<int>(part & 0xFF);
    }
    return column < static_cast<int>(visibleColumns().size()) && row < rowCount();
}

// For example, row 4, column 2 encodes as (5 << 8) | 2 = 1282. Anything out of range, or a column
// above 255, gives 0, which names the table itself.
std::uint64_t Grid::cellPart(std::int64_t row, int column) {
    if (column < 0 || column >= static_cast<int>(visibleColumns().size()) || column > 0xFF ||
        row < -1 || row >= rowCount())
        return 0;
    if (row < 0)
        return headerPart | static_cast<std::uint64_t>(column);
    return (static_cast<std::uint64_t>(row + 1) << 8) | static_cast<std::uint64_t>(column);
}

// Stored rows come from the model. Other rows of a paged list come from a side cache of one block
// aligned to a multiple of 64. For example, row 150 loads rows 128..191 and reads entry 22. A
// failed fetch leaves the cache empty and returns no text. `column` here is a model column.
std::wstring Grid::cellTextAnywhere(std::int64_t row, int column) {
    const std::int64_t index = storedIndex(row);
    if (index >= 0)
        return getCell(index, column);
    if (!pager_ || row < 0 || row >= rowCount())
        return {};
    const std::int64_t at = row - asideStart_;
    if (asideRows_.empty() || at < 0 || at >= static_cast<std::int64_t>(asideRows_.size())) {
        // One block around the row, so that reading down a column asks once per block.
        constexpr int block = 64;
        std::vector<std::vector<std::wstring>> fetched;
        asideRows_.clear();
        asideStart_ = row - row % block;
        if (!paging_.fetchAside(*pager_, id, asideStart_, block, model_.keys(), fetched))
            return {};
        for (auto& values : fetched) {
            GridRow r;
            r.cells = std::move(values);
            // Values beyond the model's columns are dropped, and missing ones are padded, before
            // computed columns are filled in.
            r.cells.resize(std::min(r.cells.size(), model_.columns.size()));
            model_.pad(r);
            model_.compute(r);
            asideRows_.push_back(std::move(r));
        }
    }
    // A block near the end of the list may hold fewer than 64 rows.
    const std::int64_t now = row - asideStart_;
    if (now < 0 || now >= static_cast<std::int64_t>(asideRows_.size()) || column < 0 ||
        column >= static_cast<int>(asideRows_[static_cast<std::size_t>(now)].cells.size()))
        return {};
    return asideRows_[static_cast<std::size_t>(now)].cells[static_cast<std::size_t>(column)];
}

bool Grid::describePart(std::uint64_t part, AccessibleInfo& info) {
    std::int64_t row = 0;
    int column = 0;
    if (!isWindow(getHandle()) || !cellOf(part, row, column))
        return false;
    const std::vector<int> shown = visibleColumns();
    // cellOf gave a visible position, which is mapped here to the model column.
    const GridColumn& col = model_.columns[static_cast<std::size_t>(shown[column])];
    if (isWindowEnabled(getHandle()))
        info.states |= accessibleState::Enabled;
    const Point origin = clientToScreen(getHandle(), Point{0, 0});
    const bool viewShown = isWindowVisible(getHandle());
    if (row < 0) {
        info.role = AccessibleRole::ColumnHeader;
        info.name = col.caption;
        // A header gets bounds only while the view is visible and the column has been laid out
        // with a width.
        if (viewShown && col.right >= col.left) {
            info.states |= accessibleState::Showing;
            info.bounds =
                Rect{col.left, 0, col.right + 1, headerHeight()}.offset(origin.x, origin.y);
        }
        return true;
    }
    info.role = AccessibleRole::TableCell;
    // Read through the side cache, so a screen reader can read rows that are not fetched.
    info.name = cellTextAnywhere(row, shown[column]);
    info.states |= accessibleState::Selectable;
    if (row == selectedRow_)
        info.states |= accessibleState::Selected;
    if (col.type == cellType::CheckBox) {
        info.states |= accessibleState::Checkable;
        if (isCheckedText(info.name))
            info.states |= accessibleState::Checked;
    }
    if (col.editable)
        info.states |= accessibleState::Editable;
    const std::int64_t index = storedIndex(row);
    // Bounds are given only for stored rows the painter laid out.
    if (viewShown && index >= 0) {
        const Rect hit = model_.rows[static_cast<std::size_t>(index)].hitRect;
        if (!hit.isEmpty()) {
            info.states |= accessibleState::Showing;
            info.bounds =
                Rect{col.left, hit.top, col.right + 1, hit.bottom}.offset(origin.x, origin.y);
        }
    }
    // Action 0 is press and action 1 is activate, as doPartAction reads them.
    info.actions = {actionPress, actionActivate};
    return true;
}

bool Grid::partText(std::uint64_t part, AccessibleText& out) {
    AccessibleInfo info;
    // The table itself, part 0, has no text of its own.
    if (part == 0 || !describePart(part, info))
        return false;
    out.text = info.name;
    return true;
}

bool Grid::table(AccessibleTable& out) {
    // The whole list's size: a count still going on is finished first.
    settleTotal();
    out.rows = rowCount();
    for (int c : visibleColumns())
        out.headers.push_back(model_.columns[static_cast<std::size_t>(c)].caption);
    out.columns = static_cast<int>(out.headers.size());
    out.focusedRow = selectedListRow();
    if (out.focusedRow >= 0) {
        const std::vector<int> shown = visibleColumns();
        const auto at = std::find(shown.begin(), shown.end(), selectedColumn_);
        out.focusedColumn = at == shown.end() ? 0 : static_cast<int>(at - shown.begin());
    }
    return true;
}

bool Grid::selectRow(std::int64_t row) {
    if (row < 0 || row >= rowCount() || !bringRowIntoView(row))
        return false;
    const std::int64_t index = storedIndex(row);
    if (index < 0)
        return false;
    // Pressed as one click, which ignores x.
    pressRow(index, 0, 1);
    return true;
}

void Grid::doPartAction(std::uint64_t part, int index) {
    std::int64_t row = 0;
    int column = 0;
    // Header parts take no action. Action 1 becomes a double click at the column's middle, so
    // openCell finds that column through columnAt. Any other action is a single click.
    if (!cellOf(part, row, column) || row < 0 || !bringRowIntoView(row))
        return;
    const std::int64_t stored = storedIndex(row);
    if (stored < 0)
        return;
    const std::vector<int> shown = visibleColumns();
    const GridColumn& col = model_.columns[static_cast<std::size_t>(shown[column])];
    // Press selects the row; activate is the double click that opens or edits it.
    pressRow(stored, (col.left + col.right) / 2, index == 1 ? 2 : 1);
}

} // namespace tv
