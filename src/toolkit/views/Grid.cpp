#include "toolkit/views/Grid.h"

#include "platform/ComboBoxClass.h"
#include "platform/Dc.h"
#include "platform/EditClass.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/dialogs/DateInputDialog.h"
#include "base/Evaluator.h"
#include "toolkit/draw/Graphics.h"
#include "toolkit/core/Theme.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <string>
#include <unordered_map>

namespace tv {

using namespace platform;

namespace {

std::wstring lowered(const std::wstring& text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

// Compares two keys without regard to case, without building lower-cased copies.
bool sameKey(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] &&
            std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

// The leading number of a text, read the way the C library's atof reads it (white space, an
// optional sign, digits with an optional point and exponent, a hexadecimal number, inf, nan); 0
// when the text does not start with a number. Independent of the process locale: a host toolkit
// may set one whose decimal separator is a comma.
double leadingNumber(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r')))
        ++i;
    std::string ascii;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    for (; i < text.size() && text[i] < 0x80 && text[i] > L' '; ++i)
        ascii.push_back(static_cast<char>(text[i]));
    if (ascii.empty() || ascii[0] == '+' || ascii[0] == '-')
        return 0.0;
    double value = 0.0;
    const char* first = ascii.data();
    auto format = std::chars_format::general;
    if (ascii.size() > 2 && ascii[0] == '0' && (ascii[1] == 'x' || ascii[1] == 'X') &&
        ascii[2] != '+' && ascii[2] != '-') {
        first += 2;
        format = std::chars_format::hex;
    }
    auto [end, ec] = std::from_chars(first, ascii.data() + ascii.size(), value, format);
    if (end == first)
        return 0.0; // "0x" without digits reads as the 0 before the x
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; the C library gives +-HUGE_VAL or 0.
        bool tiny = false;
        for (const char* p = first; p != end; ++p) {
            if (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P') {
                tiny = p + 1 != end && p[1] == '-';
                break;
            }
        }
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

// "%0.2f", independent of the process locale.
std::wstring twoDecimals(double value) {
    char buffer[512];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (ec != std::errc())
        return {};
    return std::wstring(buffer, end);
}

// Hit test with every edge counting as inside; an empty rectangle holds nothing.
bool insideInclusive(const Rect& r, int x, int y) {
    return !r.isEmpty() && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

const wchar_t* const pagerLabels[4] = {L"<<", L"<", L">", L">>"};

// The editor windows the grids watch, with the procedure each had before and its grid.
struct EditorHook {
    WindowProc previous = nullptr;
    Grid* grid = nullptr;
};
std::unordered_map<Hwnd, EditorHook>& editorHooks() {
    static std::unordered_map<Hwnd, EditorHook> hooks;
    return hooks;
}

} // namespace

Grid::Grid() {
    typeName = L"Grid";
    scrollbar.listener = this;
    request.sortDirection = 3;
    listChoice_.grid = this;
    listEditor.selectionChangeListener = &listChoice_;
}

Grid::~Grid() {
    // The editors' windows go after this body; they must not call back into a grid that is
    // being taken apart.
    unhookEditors();
}

// ---- Columns and rows ----

void Grid::addColumn(const std::wstring& sqlName, const std::wstring& caption, bool visible,
                     int weight, int alignment, int type, const std::vector<std::wstring>& options,
                     const std::wstring& expression) {
    GridColumn column;
    column.sqlName = sqlName;
    column.caption = caption;
    column.visible = visible;
    column.weight = weight;
    column.alignment = alignment;
    column.type = type;
    column.options = options;
    column.expression = expression;
    column.sortable = false;
    column.editable = false;
    columns.push_back(std::move(column));
    repaint();
}

std::int64_t Grid::addRow() {
    GridRow row;
    padRow(row);
    rows.push_back(std::move(row));
    updateVisibleRange();
    repaint();
    return static_cast<std::int64_t>(rows.size()) - 1;
}

void Grid::clearRows() {
    endEdit();
    rows.clear();
    pageStart = 0;
    updateVisibleRange();
    repaint();
}

void Grid::padRow(GridRow& row) const {
    if (row.cells.size() < columns.size())
        row.cells.resize(columns.size());
}

std::wstring Grid::getCell(std::int64_t index, int column) const {
    if (index < 0 || index >= static_cast<std::int64_t>(rows.size()) || column < 0 ||
        column >= static_cast<int>(columns.size()))
        return {};
    const GridRow& row = rows[static_cast<std::size_t>(index)];
    if (column >= static_cast<int>(row.cells.size()))
        return {};
    return row.cells[static_cast<std::size_t>(column)];
}

void Grid::setCell(std::int64_t index, int column, const std::wstring& text) {
    if (index < 0 || index >= static_cast<std::int64_t>(rows.size()) || column < 0 ||
        column >= static_cast<int>(columns.size()))
        return;
    GridRow& row = rows[static_cast<std::size_t>(index)];
    padRow(row);
    std::wstring& cell = row.cells[static_cast<std::size_t>(column)];
    if (cell == text)
        return;
    std::wstring oldText = cell;
    storeCell(index, column, text);
    // The owner's change is told to the handler too; it cannot refuse it.
    if (!loading && cellChangeHandler) {
        std::int64_t absolute = pager ? pageStart + index : index;
        judgeChange(absolute, column, oldText, text);
    }
}

void Grid::storeCell(std::int64_t index, int column, const std::wstring& text) {
    GridRow& row = rows[static_cast<std::size_t>(index)];
    padRow(row);
    row.cells[static_cast<std::size_t>(column)] = text;
    computeRow(row);
    if (!loading)
        repaint();
}

int Grid::findColumn(const std::wstring& sqlName) const {
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (sameKey(columns[k].sqlName, sqlName))
            return static_cast<int>(k);
    }
    return -1;
}

std::int64_t Grid::storedIndex(std::int64_t row) const {
    std::int64_t index = pager ? row - pageStart : row;
    if (row < 0 || index < 0 || index >= static_cast<std::int64_t>(rows.size()))
        return -1;
    return index;
}

std::int64_t Grid::rowCount() const {
    return pager ? totalRows : static_cast<std::int64_t>(rows.size());
}

std::wstring Grid::getCellByName(std::int64_t row, const std::wstring& sqlName) const {
    std::int64_t index = storedIndex(row);
    int column = findColumn(sqlName);
    if (index < 0 || column < 0)
        return {};
    return getCell(index, column);
}

void Grid::setCellByName(std::int64_t row, const std::wstring& sqlName, const std::wstring& text) {
    std::int64_t index = storedIndex(row);
    int column = findColumn(sqlName);
    if (index < 0 || column < 0)
        return;
    setCell(index, column, text);
}

bool Grid::hasComputedColumns() const {
    return std::any_of(columns.begin(), columns.end(),
                       [](const GridColumn& c) { return c.type == cellType::Computed; });
}

void Grid::computeRow(GridRow& row) const {
    if (!hasComputedColumns())
        return;
    std::unordered_map<std::wstring, double> variables;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].type == cellType::Computed)
            continue;
        double value = k < row.cells.size() ? leadingNumber(row.cells[k]) : 0.0;
        variables[lowered(columns[k].sqlName)] = value;
    }
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const GridColumn& column = columns[k];
        if (column.type != cellType::Computed || column.expression.empty())
            continue;
        Evaluator evaluator;
        evaluator.text = lowered(column.expression);
        evaluator.variables = variables;
        evaluator.error.clear();
        double value = 0.0;
        bool ok = evaluator.nextToken() && evaluator.parseExpression(value);
        if (ok && evaluator.error.empty()) {
            if (row.cells.size() <= k)
                row.cells.resize(k + 1);
            row.cells[k] = twoDecimals(value);
        }
    }
}

// ---- Loading ----

void Grid::refresh() {
    if (pager) {
        loadPage(true);
    } else {
        updateVisibleRange();
        repaint();
    }
}

void Grid::reload() {
    loadedPageStart = -1;
    loadedPageSize = -1;
    loadPage(true);
}

void Grid::loadPage(bool repaintAfter) {
    if (pageStart == loadedPageStart && rowsPerPage == loadedPageSize) {
        if (repaintAfter)
            repaint();
        return;
    }
    if (loading || !pager)
        return;

    std::vector<std::wstring> columnNames;
    columnNames.reserve(columns.size());
    for (const GridColumn& column : columns)
        columnNames.push_back(column.sqlName);

    // A window that starts past the end of a list that shrank underneath (rows deleted, a
    // narrower filter) would show nothing; the last rows are fetched instead.
    for (int attempt = 0; attempt < 2; ++attempt) {
        loading = true;
        loadedPageStart = pageStart;
        loadedPageSize = rowsPerPage;
        endEdit();
        rows.clear();

        request.pageStart = pageStart;
        request.pageSize = rowsPerPage;
        request.sourceId = id;

        std::vector<std::vector<std::wstring>> fetched;
        bool ok = false;
        try {
            ok = pager->fetchPage(request, columnNames, fetched, totalRows);
        } catch (...) {
            ok = false; // a pager that throws leaves the grid empty, but usable
        }
        if (ok) {
            rows.reserve(fetched.size());
            for (auto& values : fetched) {
                GridRow row;
                row.cells.resize(columns.size());
                std::size_t n = std::min(values.size(), columns.size());
                for (std::size_t k = 0; k < n; ++k) {
                    if (columns[k].type != cellType::Computed)
                        row.cells[k] = std::move(values[k]);
                }
                rows.push_back(std::move(row));
            }
            if (hasComputedColumns()) {
                for (GridRow& row : rows)
                    computeRow(row);
            }
        }
        loading = false;

        bool pastTheEnd = ok && rows.empty() && pageStart > 0 && pageStart >= totalRows;
        if (!pastTheEnd)
            break;
        pageStart = std::max<std::int64_t>(0, totalRows - rowsPerPage);
    }
    updateVisibleRange();
    if (repaintAfter)
        repaint();
}

// ---- Geometry ----

void Grid::layoutColumns(int clientWidth) {
    int largest = 0;
    for (const GridColumn& column : columns) {
        if (column.visible && column.weight > largest)
            largest = column.weight;
    }
    long long sum = 0;
    int shown = 0;
    for (GridColumn& column : columns) {
        if (!column.visible)
            continue;
        if (column.weight < 0)
            column.weight = largest;
        sum += column.weight;
        ++shown;
    }
    if (shown == 0)
        return;
    const long long room = clientWidth - 10;
    long long total = 0;
    GridColumn* last = nullptr;
    for (GridColumn& column : columns) {
        if (!column.visible)
            continue;
        // Weights that add up to nothing share the width equally.
        long long width = sum > 0 ? room * column.weight / sum : room / shown;
        column.width = static_cast<int>(std::max(0LL, width));
        total += column.width;
        last = &column;
    }
    last->width = static_cast<int>(std::max(0LL, last->width + (clientWidth - total - 9)));
}

int Grid::fitRows(const Rect& client, int textHeight) {
    headerHeight_ = 2 * (textHeight + 8);
    const int area = client.bottom - client.top - pagerHeight() - headerHeight_;
    int n = area / rowPitch;
    pagePartial_ = false;
    if (rowPitch * n < area - 5) {
        ++n;
        pagePartial_ = true;
    }
    return std::max(0, n);
}

void Grid::updateVisibleRange() {
    const std::int64_t total = rowCount();
    partialLastLine = pagePartial_;
    lastVisibleRow = pageStart + rowsPerPage - 1;
    if (lastVisibleRow > total - 1) {
        lastVisibleRow = total - 1;
        partialLastLine = false;
    }
}

int Grid::textHeightForLayout() const {
    Font font = getWindowFont(getHandle());
    const Font& measured = font ? font : defaultFont();
    int height = measured.metrics().height;
    return height > 0 ? height : fallbackTextHeight;
}

// ---- Component ----

bool Grid::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                           bool& registerClass) {
    text.clear();
    style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    className = L"GridClassName";
    registerClass = true;
    return true;
}

void Grid::onCreated() {
    for (Component* editor :
         {static_cast<Component*>(&textEditor), static_cast<Component*>(&maskedEditor),
          static_cast<Component*>(&listEditor)}) {
        editor->create(this, Bounds{0, 0, 0, 0}, true);
        editor->setVisible(false);
    }
    hookEditor(textEditor);
    hookEditor(listEditor);
    activeEditor = nullptr;
}

bool Grid::getChildren(std::vector<Component*>& children) {
    bool any = false;
    for (Component* editor :
         {static_cast<Component*>(&textEditor), static_cast<Component*>(&maskedEditor),
          static_cast<Component*>(&listEditor)}) {
        if (editor->hasWindow()) {
            children.push_back(editor);
            any = true;
        }
    }
    return any;
}

void Grid::onSize() {
    if (!hasWindow())
        return;
    Rect client = getClientRect(getHandle());
    layoutColumns(client.width());
    endEdit();
    // Size the window of rows before fetching it, so the first fetch already asks for the rows
    // that fit instead of the one row a grid starts with.
    rowsPerPage = fitRows(client, textHeightForLayout());
    updateVisibleRange();
    refresh();
}

void Grid::paintCellText(Graphics& g, const Rect& rect, const std::wstring& text, int alignment) {
    Dc* dc = g.dc();
    if (!dc || text.empty() || rect.isEmpty())
        return;
    if (dc->getTextExtent(text).width <= rect.width()) {
        g.drawTextLine(rect, text, alignment);
        return;
    }
    // Too wide for the cell: one line that ends in an ellipsis, rather than wrapped lines that a
    // row is too low to show.
    unsigned format = dt::SingleLine | dt::VCenter | dt::NoPrefix | dt::EndEllipsis;
    if (alignment == 0)
        format |= dt::Center;
    else if (alignment > 0)
        format |= dt::Right;
    BkMode previous = dc->setBkMode(BkMode::Transparent);
    dc->drawText(text, rect, format);
    dc->setBkMode(previous);
}

void Grid::paint(Graphics& g) {
    if (loading)
        return;
    Dc* dc = g.dc();
    const Rect client = hasWindow() ? getClientRect(getHandle()) : Rect{};
    if (dc) {
        dc->fillRect(client, contentBackground);
        dc->setTextColor(contentText);
    }
    layoutColumns(client.width());

    // Rows that fit; a change fetches the window again.
    const int textHeight = dc ? dc->getTextMetrics().height : fallbackTextHeight;
    const int n = fitRows(client, textHeight);
    if (n != rowsPerPage) {
        rowsPerPage = n;
        updateVisibleRange();
        loadPage(false);
    }
    updateVisibleRange();
    if (!dc)
        return;

    const int hh = headerHeight_;
    const int ps = pagerHeight();
    const std::int64_t total = rowCount();
    const bool needScroll = pageStart > 0 || lastVisibleRow < total - 1 || partialLastLine;

    const std::int64_t first = pager ? 0 : pageStart;
    const std::int64_t selected = pager ? selectedRow - pageStart : selectedRow;
    for (GridRow& row : rows)
        row.hitRect = Rect{};

    int lastVisibleColumn = -1;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].visible)
            lastVisibleColumn = static_cast<int>(k);
    }

    // Column extents (the same for every row): each starts at the previous one's right edge.
    {
        int x = 0;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            GridColumn& column = columns[k];
            if (!column.visible)
                continue;
            int right = x + column.width - 1;
            if (static_cast<int>(k) == lastVisibleColumn && !needScroll)
                right = client.right;
            column.left = x;
            column.right = right;
            x = right;
        }
    }

    // Rows: stripes, selection, cells.
    for (int k = 0; k < rowsPerPage; ++k) {
        const std::int64_t index = first + k;
        const int top = hh + rowPitch * k;
        if (striped && index % 2 == 1)
            dc->fillRect({0, top, client.right, top + rowHeight}, alternateRowColor);
        if (index < 0 || index >= static_cast<std::int64_t>(rows.size()))
            continue;
        GridRow& row = rows[static_cast<std::size_t>(index)];
        row.hitRect = {0, top, client.right, top + rowHeight};
        padRow(row);
        const bool isSelected = index == selected;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const GridColumn& column = columns[c];
            if (!column.visible)
                continue;
            const Rect cell{column.left, top, column.right, top + rowHeight};
            Colorref previousText = 0;
            if (isSelected) {
                dc->fillRect(cell, selectionColor);
                previousText = dc->setTextColor(selectionTextColor);
            }
            const std::wstring& value = row.cells[c];
            if (column.type == cellType::CheckBox) {
                const int b = 20;
                Rect box{cell.left, top + 2, cell.right, top + 22};
                if (cell.right - cell.left > b) {
                    box.left = cell.left + (cell.right - cell.left - b) / 2;
                    box.right = box.left + b + 2;
                }
                g.drawCheckBox(box, lowered(value) == L"true");
            } else if (!value.empty()) {
                if (column.alignment < 0)
                    paintCellText(g, cell, L" " + value, column.alignment);
                else if (column.alignment > 0)
                    paintCellText(g, cell, value + L" ", column.alignment);
                else
                    paintCellText(g, cell, value, column.alignment);
            }
            if (isSelected)
                dc->setTextColor(previousText);
        }
    }

    // Header cells, with the sort markers of sortable columns.
    for (GridColumn& column : columns) {
        if (!column.visible)
            continue;
        Rect cell{column.left, 0, column.right, hh};
        column.sortMarkerRect = Rect{};
        if (column.sortable) {
            g.drawHeaderCell(cell, L"");
            const int s = std::min(hh, 28);
            Rect marker{cell.left + 5, (hh - s) / 2, std::min(cell.left + 5 + s, cell.right),
                        (hh - s) / 2 + s};
            column.sortMarkerRect = marker;
            g.drawSortMarker(marker, column.sqlName == sortColumn ? sortDirection : 3);
            cell.left = marker.right - 5;
        }
        g.drawHeaderCell(cell, column.caption);
    }

    // Lines: after every column but the last of the list, and around every row. (One-pixel
    // fills: the same pixels as pen lines, at a fraction of the cost.)
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const GridColumn& column = columns[k];
        if (column.visible && k + 1 < columns.size())
            dc->fillRect({column.right, 0, column.right + 1, client.bottom - ps}, borderColor);
    }
    for (int k = 0; k < rowsPerPage; ++k) {
        const int top = hh + rowPitch * k;
        if (k > 0)
            dc->fillRect({0, top, client.right, top + 1}, borderColor);
        dc->fillRect({0, top + rowPitch, client.right, top + rowPitch + 1}, borderColor);
    }

    // The pager strip.
    pagerButtons.fill(Rect{});
    if (pager) {
        const Rect strip{client.left, client.bottom - ps, client.right, client.bottom};
        dc->fillRect(strip, panelBackground);
        g.drawLine(strip.left, strip.top, strip.right, strip.top, borderColor);
        if (needScroll) {
            const Colorref previousText = dc->setTextColor(panelText);
            for (int b = 0; b < 4; ++b) {
                const int right = client.right - 5 - pagerButtonWidth * (3 - b);
                pagerButtons[static_cast<std::size_t>(b)] =
                    Rect{right - pagerButtonWidth, strip.top, right, strip.bottom};
                g.drawTextLine(pagerButtons[static_cast<std::size_t>(b)], pagerLabels[b], 0);
            }
            dc->setTextColor(previousText);
        }
    }

    if (!needScroll || total <= 0 || rowsPerPage <= 0) {
        // A bar that is not shown takes no presses.
        scrollbar.bounds = Rect{};
        return;
    }
    scrollbar.paint(g, Rect{client.left, client.top + hh, client.right, client.bottom - ps}, total,
                    pageStart, rowsPerPage);
}

// ---- Scrolling ----

void Grid::scrollTo(std::int64_t newPageStart) {
    endEdit();
    pageStart = newPageStart;
    updateVisibleRange();
    refresh();
}

void Grid::onKeyUp(bool, bool) {
    if (pageStart >= 1)
        scrollTo(pageStart - 1);
}

void Grid::onKeyDown(bool, bool) {
    if (lastVisibleRow < rowCount() - 1 || partialLastLine)
        scrollTo(pageStart + 1);
}

void Grid::onKeyPageUp(bool, bool) {
    if (pageStart > 0)
        scrollTo(std::max<std::int64_t>(0, pageStart - rowsPerPage));
}

void Grid::onKeyPageDown(bool, bool) {
    const std::int64_t total = rowCount();
    if (lastVisibleRow < total - 1 || partialLastLine) {
        lastVisibleRow = std::min(total - 1, lastVisibleRow + rowsPerPage);
        scrollTo(std::max<std::int64_t>(0, lastVisibleRow - rowsPerPage + 1));
    }
}

void Grid::onKeyHome(bool, bool) {
    if (pageStart > 0)
        scrollTo(0);
}

void Grid::onKeyEnd(bool, bool) {
    const std::int64_t total = rowCount();
    if (lastVisibleRow < total - 1 || partialLastLine) {
        lastVisibleRow = total - 1;
        scrollTo(std::max<std::int64_t>(0, total - rowsPerPage));
    }
}

bool Grid::onMouseWheel(Hwnd, int, int, int notches) {
    const std::int64_t total = rowCount();
    std::int64_t next = pageStart;
    if (notches < 0) {
        if (lastVisibleRow >= total - 1 && !partialLastLine)
            return false;
        std::int64_t last = lastVisibleRow;
        for (int i = 0; i < -notches; ++i) {
            ++next;
            last = next + rowsPerPage - 1;
            if (last >= total - 1)
                break;
        }
    } else if (notches > 0) {
        if (pageStart <= 0)
            return false;
        next = std::max<std::int64_t>(0, pageStart - notches);
    } else {
        return false;
    }
    scrollTo(next);
    return true;
}

void Grid::onScroll(int position) {
    if (position == pageStart)
        return;
    scrollTo(position);
}

void Grid::onScrollbarRepaint() {
    repaint();
}

// ---- Pointer ----

void Grid::onMouseDown(Hwnd, int x, int y, int clicks, bool, bool) {
    if (!hasWindow())
        return;
    setFocus(getHandle());
    if (scrollbar.mouseDown(getHandle(), x, y))
        return;

    for (int b = 0; b < 4; ++b) {
        if (!insideInclusive(pagerButtons[static_cast<std::size_t>(b)], x, y))
            continue;
        switch (b) {
        case 0:
            onKeyHome(false, false);
            break;
        case 1:
            onKeyPageUp(false, false);
            break;
        case 2:
            onKeyPageDown(false, false);
            break;
        default:
            onKeyEnd(false, false);
            break;
        }
        return;
    }

    for (GridColumn& column : columns) {
        if (!column.visible || !column.sortable || !insideInclusive(column.sortMarkerRect, x, y))
            continue;
        if (column.sqlName == sortColumn) {
            sortDirection = sortDirection == 1 ? 2 : 1;
        } else {
            sortColumn = column.sqlName;
            sortDirection = 1;
        }
        endEdit();
        pageStart = 0;
        request.sortColumn = sortColumn;
        request.sortDirection = sortDirection;
        // The order changed even when the window did not move: fetch it again.
        loadedPageStart = -1;
        loadedPageSize = -1;
        updateVisibleRange();
        loadPage(true);
        repaint();
        return;
    }

    // The pager strip is not part of any row, even under a partly visible last row.
    const Rect client = getClientRect(getHandle());
    if (y >= client.bottom - pagerHeight())
        return;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].hitRect.contains(Point{x, y}))
            continue;
        const std::int64_t index = static_cast<std::int64_t>(i);
        const std::int64_t row = pager ? pageStart + index : index;
        endEdit();
        if (clicks == 1) {
            selectedRow = row;
            repaint();
            fireSelectionChange(static_cast<int>(row), L"");
            return;
        }
        if (clicks != 2)
            return;
        int column = -1;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].visible && x >= columns[c].left && x <= columns[c].right) {
                column = static_cast<int>(c);
                break;
            }
        }
        bool started = false;
        int type = column >= 0 ? columns[static_cast<std::size_t>(column)].type : 0;
        if (column >= 0 && columns[static_cast<std::size_t>(column)].editable) {
            if (type != cellType::Date && type != cellType::CheckBox)
                started = beginEdit(row, column);
            else
                started = true;
        }
        selectedRow = row;
        repaint();
        if (!started) {
            if (rowDoubleClickListener) {
                RowEvent event{id, row};
                rowDoubleClickListener->onRowDoubleClick(event);
            }
            return;
        }
        selectedColumn = column;
        if (type == cellType::CheckBox) {
            const std::wstring current = getCell(index, column);
            applyUserChange(index, column, lowered(current) == L"true" ? L"false" : L"true");
        } else if (type == cellType::Date) {
            DateInputDialog dialog(getCell(index, column));
            if (dialog.showModal(this) == 1 && dialog.result == 1) {
                // Found again by its absolute row: the rows may have been fetched meanwhile.
                const std::int64_t now = storedIndex(row);
                if (now >= 0)
                    applyUserChange(now, column, dialog.date);
            }
        }
        return;
    }
}

void Grid::onMouseUp(Hwnd, int x, int y, bool, bool) {
    scrollbar.mouseUp(x, y);
}

void Grid::onMouseMove(Hwnd, int, int y, bool, bool) {
    scrollbar.mouseMove(y);
}

// ---- Editing ----

bool Grid::judgeChange(std::int64_t row, int column, const std::wstring& oldText,
                       const std::wstring& newText) {
    if (oldText == newText)
        return false;
    if (!cellChangeHandler)
        return true;
    try {
        return cellChangeHandler->onCellChange(
            id, row, columns[static_cast<std::size_t>(column)].sqlName, oldText, newText);
    } catch (...) {
        return false;
    }
}

void Grid::applyUserChange(std::int64_t index, int column, const std::wstring& text) {
    if (index < 0 || index >= static_cast<std::int64_t>(rows.size()) || column < 0 ||
        column >= static_cast<int>(columns.size()))
        return;
    const std::wstring oldText = getCell(index, column);
    const std::int64_t row = pager ? pageStart + index : index;
    if (!judgeChange(row, column, oldText, text))
        return;
    // The handler may have changed the rows (a reload); store only into the same row.
    if (index < static_cast<std::int64_t>(rows.size()))
        storeCell(index, column, text);
}

bool Grid::beginEdit(std::int64_t row, int column) {
    // An edit in progress is finished first, while its cell can still be found.
    endEdit();
    editRow = -1;
    editColumn = -1;
    const std::int64_t index = storedIndex(row);
    if (index < 0 || column < 0 || column >= static_cast<int>(columns.size()))
        return false;
    selectedRow = row;
    selectedColumn = column;
    repaint();

    const GridColumn& col = columns[static_cast<std::size_t>(column)];
    GridRow& stored = rows[static_cast<std::size_t>(index)];
    if ((col.type != cellType::Text && col.type != cellType::Choice) || !col.editable ||
        !col.visible || stored.hitRect.isEmpty() || !hasWindow())
        return false;
    padRow(stored);
    const std::wstring& text = stored.cells[static_cast<std::size_t>(column)];

    Component* editor = nullptr;
    int height = 0;
    if (col.type == cellType::Choice) {
        listEditor.clearItems();
        for (const std::wstring& option : col.options)
            listEditor.addItem(option);
        listEditor.setSelectedText(text);
        activeEditorKind = cellType::Choice;
        editor = &listEditor;
        height = listEditorHeight;
    } else {
        textEditor.setText(text);
        activeEditorKind = cellType::Text;
        editor = &textEditor;
        height = textEditorHeight;
    }
    if (!editor->hasWindow())
        return false;
    editRow = row;
    editColumn = column;
    ++editSerial_;
    activeEditor = editor;
    editor->setBounds(col.left, stored.hitRect.top, col.right - col.left + 1, height, true);
    editor->setVisible(true);
    // Typing goes straight into the cell.
    setFocus(editor->getHandle());
    if (editor == &textEditor)
        sendMessage(textEditor.getHandle(), kEmSetSel, 0, -1);
    return true;
}

void Grid::endEdit() {
    finishEdit(true);
}

void Grid::cancelEdit() {
    finishEdit(false);
}

void Grid::finishEdit(bool keep) {
    if (!activeEditor)
        return;
    // Taken down first: a handler that shows a message box moves the focus, which must not end
    // this edit a second time.
    Component* editor = activeEditor;
    const int kind = activeEditorKind;
    const std::int64_t row = editRow;
    const int column = static_cast<int>(editColumn);
    activeEditor = nullptr;
    editRow = -1;
    editColumn = -1;
    const bool editorHadFocus = getFocus() == editor->getHandle();
    try {
        const std::int64_t index = storedIndex(row);
        if (keep && index >= 0 && column >= 0 && column < static_cast<int>(columns.size())) {
            std::wstring text =
                kind == cellType::Choice ? listEditor.getSelectedText() : textEditor.getText();
            // A list with nothing chosen (the cell held a text that is not one of the options)
            // leaves the cell alone rather than blanking it.
            if (!(kind == cellType::Choice && text.empty()))
                applyUserChange(index, column, text);
        }
    } catch (...) {
        // The grid stays usable; the edit is over either way.
    }
    editor->setVisible(false);
    // The focus comes back from the editor, but is not taken from wherever the user moved it.
    if (hasWindow() && (editorHadFocus || getFocus() == editor->getHandle()))
        setFocus(getHandle());
}

void Grid::onKeyTab(bool shift, bool) {
    // The next (or previous) editable cell after the selected one, wrapping between rows.
    const int count = static_cast<int>(columns.size());
    if (count == 0)
        return;
    std::int64_t row = selectedRow >= 0 ? selectedRow : (pager ? pageStart : 0);
    int column = selectedColumn;
    if (column < 0)
        column = shift ? count : -1;
    for (int step = 0; step <= 2 * count; ++step) {
        column += shift ? -1 : 1;
        if (column >= count) {
            column = 0;
            ++row;
        } else if (column < 0) {
            column = count - 1;
            --row;
        }
        if (storedIndex(row) < 0)
            return;
        const GridColumn& c = columns[static_cast<std::size_t>(column)];
        if (c.visible && c.editable && (c.type == cellType::Text || c.type == cellType::Choice)) {
            beginEdit(row, column);
            return;
        }
    }
}

void Grid::onKillFocus() {
    if (activeEditor && getFocus() != activeEditor->getHandle())
        endEdit();
}

void Grid::onCommand(Hwnd control, int commandId, MessageContext& context) {
    (void)control, (void)context;
    switch (commandId) {
    case commitEditCommand:
    case cancelEditCommand:
    case nextCellCommand:
    case previousCellCommand:
        break;
    default:
        return;
    }
    // Only for the edit that asked.
    if (!activeEditor || postedSerial_ != editSerial_)
        return;
    if (commandId == cancelEditCommand) {
        cancelEdit();
    } else if (commandId == commitEditCommand) {
        endEdit();
    } else {
        endEdit();
        onKeyTab(commandId == previousCellCommand, false);
    }
}

void Grid::ListChoice::onSelectionChange(SelectionEvent&) {
    if (grid->activeEditor == &grid->listEditor)
        grid->postEditCommand(commitEditCommand);
}

void Grid::postEditCommand(int command) {
    if (!hasWindow())
        return;
    postedSerial_ = editSerial_;
    Message m = makeMessage(getHandle(), MessageId::Command);
    m.commandId = command;
    postMessage(m);
}

void Grid::hookEditor(Component& editor) {
    Hwnd window = editor.getHandle();
    if (!isWindow(window) || editorHooks().count(window))
        return;
    EditorHook hook;
    hook.grid = this;
    hook.previous = setWindowProc(window, &Grid::editorProc);
    editorHooks()[window] = hook;
}

void Grid::unhookEditors() {
    auto& hooks = editorHooks();
    for (auto it = hooks.begin(); it != hooks.end();) {
        if (it->second.grid != this) {
            ++it;
            continue;
        }
        if (isWindow(it->first) && getWindowProc(it->first) == &Grid::editorProc)
            setWindowProc(it->first, it->second.previous);
        it = hooks.erase(it);
    }
}

MessageResult Grid::editorProc(const Message& m) {
    auto& hooks = editorHooks();
    auto it = hooks.find(m.window);
    if (it == hooks.end())
        return defWindowProc(m);
    const EditorHook hook = it->second;
    Grid& grid = *hook.grid;
    const bool editing = grid.activeEditor && grid.activeEditor->getHandle() == m.window;
    // Enter and Esc in an open drop-down list choose or close the list.
    auto dropped = [&] {
        return &grid.listEditor == grid.activeEditor &&
               callWindowProc(hook.previous, makeMessage(m.window, kCbGetDroppedState)) != 0;
    };
    switch (m.id) {
    case MessageId::GetDlgCode:
        // Enter, Esc and Tab belong to the cell being edited, not to a dialog around the grid.
        if (editing && (m.key == VK_RETURN || m.key == VK_ESCAPE || m.key == VK_TAB))
            return static_cast<MessageResult>(callWindowProc(hook.previous, m) | DLGC_WANTALLKEYS |
                                              DLGC_WANTTAB);
        break;
    case MessageId::KeyDown:
        if (!editing)
            break;
        if (m.key == VK_TAB) {
            grid.postEditCommand((m.modifiers & kModShift) ? previousCellCommand : nextCellCommand);
            return 0;
        }
        if (m.key == VK_RETURN && !dropped()) {
            grid.postEditCommand(commitEditCommand);
            return 0;
        }
        if (m.key == VK_ESCAPE && !dropped()) {
            grid.postEditCommand(cancelEditCommand);
            return 0;
        }
        break;
    case MessageId::Char:
        // The characters of the keys above are not typed into the cell.
        if (editing && (m.character == L'\t' || m.character == L'\r' || m.character == L'\n' ||
                        m.character == 0x1B))
            return 0;
        break;
    case MessageId::KillFocus:
        // Leaving the editor for anything but the grid keeps the edit; the grid ends it itself
        // when the user works in it.
        if (editing && m.control != grid.getHandle() && m.control != m.window)
            grid.postEditCommand(commitEditCommand);
        break;
    default:
        break;
    }
    const MessageResult result = callWindowProc(hook.previous, m);
    if (m.id == MessageId::Destroy)
        hooks.erase(m.window);
    return result;
}

} // namespace tv
