/*
 * Sizes, draws and hit-tests a grid. layoutColumns sets widths and fitRows the header height and
 * row count; paint then fixes each column's edges, each row's hitRect, each sortable header's
 * marker and the pager buttons, which pagerButtonAt and sortMarkerAt read back, so hit tests
 * answer about the last paint. Rows are drawn first, then headers, then the one-pixel lines over
 * them, then the pager strip.
 */
#include "toolkit/views/GridPainter.h"

#include "platform/Dc.h"
#include "platform/Paint.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

#include <algorithm>

namespace tv {

using namespace platform;

namespace {

const wchar_t* const pagerLabels[4] = {L"<<", L"<", L">", L">>"};

// Hit test with every edge counting as inside; an empty rectangle holds nothing.
bool insideInclusive(const Rect& r, int x, int y) {
    // Right and bottom count as inside, so a point on the edge two adjacent pager buttons share
    // goes to the lower-numbered one.
    return !r.isEmpty() && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

} // namespace

void GridPainter::layoutColumns(std::vector<GridColumn>& columns, int clientWidth) {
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
        // The negative weight is overwritten with the largest visible weight, so the change stays
        // in the column for later layouts.
        if (column.weight < 0)
            column.weight = largest;
        sum += column.weight;
        ++shown;
    }
    if (shown == 0)
        return;
    // Worked: clientWidth 411 with three weights of 1 gives room 401 and 133 each (399 in all);
    // the last then gains 411 - 399 - 9 = 3, so the widths add up to clientWidth less 9 and
    // rounding losses land on the last column.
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

int GridPainter::fitRows(const Rect& client, int textHeight, int pagerHeight) {
    // Two text lines with 8 pixels of padding each, e.g. 48 for a text height of 16.
    headerHeight_ = 2 * (textHeight + 8);
    const int area = client.bottom - client.top - pagerHeight - headerHeight_;
    int n = area / rowPitch;
    partialRow_ = false;
    // A leftover of more than 5 pixels adds one partly shown row: with a pitch of 30, an area of
    // 100 gives 3 rows plus a partial one, while 93 gives just 3.
    if (rowPitch * n < area - 5) {
        ++n;
        partialRow_ = true;
    }
    return std::max(0, n);
}

int GridPainter::pagerButtonAt(int x, int y) const {
    for (int b = 0; b < 4; ++b) {
        if (insideInclusive(pagerButtons_[static_cast<std::size_t>(b)], x, y))
            return b;
    }
    return -1;
}

int GridPainter::sortMarkerAt(const std::vector<GridColumn>& columns, int x, int y) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const GridColumn& column = columns[k];
        // Marker rectangles come from the last paint; before any paint they are empty and never
        // hit.
        if (column.visible && column.sortable && insideInclusive(column.sortMarkerRect, x, y))
            return static_cast<int>(k);
    }
    return -1;
}

void GridPainter::paintCellText(Graphics& g, const Rect& rect, const std::wstring& text,
                                Alignment alignment) {
    Dc* dc = g.dc();
    if (!dc || text.empty() || rect.isEmpty())
        return;
    if (dc->getTextExtent(text).width <= rect.width()) {
        g.drawTextLine(rect, text, static_cast<int>(alignment));
        return;
    }
    // Too wide for the cell: one line that ends in an ellipsis, rather than wrapped lines that a
    // row is too low to show.
    unsigned format = dt::SingleLine | dt::VCenter | dt::NoPrefix | dt::EndEllipsis;
    if (alignment == Alignment::Centre)
        format |= dt::Center;
    else if (alignment == Alignment::Right)
        format |= dt::Right;
    // Transparent so the ellipsized text keeps the stripe or selection fill beneath it; the mode
    // is restored after.
    BkMode previous = dc->setBkMode(BkMode::Transparent);
    dc->drawText(text, rect, format);
    dc->setBkMode(previous);
}

void GridPainter::paint(Graphics& g, GridModel& model, const Frame& frame) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    std::vector<GridColumn>& columns = model.columns;
    const Rect& client = frame.client;
    const int hh = headerHeight_;
    const int ps = frame.paged ? pagerStripHeight : 0;

    // Rows not drawn this time keep an empty hitRect, so hit tests cannot find rows out of view.
    for (GridRow& row : model.rows)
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
            // When the frame does not scroll, the last visible column stretches to the client's
            // right edge.
            if (static_cast<int>(k) == lastVisibleColumn && !frame.scrolls)
                right = client.right;
            column.left = x;
            column.right = right;
            // The next column starts on this one's right edge, so neighbours share the pixel
            // column where the divider line goes.
            x = right;
        }
    }

    // Rows: stripes, selection, cells.
    for (int k = 0; k < frame.rowSlots; ++k) {
        const std::int64_t index = frame.firstStored + k;
        const int top = hh + rowPitch * k;
        // Stripes follow the stored index, not the slot, and are drawn even in slots past the last
        // row.
        if (frame.striped && index % 2 == 1)
            dc->fillRect({0, top, client.right, top + rowHeight}, alternateRowColor);
        if (index < 0 || index >= model.size())
            continue;
        GridRow& row = model.rows[static_cast<std::size_t>(index)];
        row.hitRect = {0, top, client.right, top + rowHeight};
        model.pad(row);
        const bool isSelected = index == frame.selectedStored;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const GridColumn& column = columns[c];
            if (!column.visible)
                continue;
            const Rect cell{column.left, top, column.right, top + rowHeight};
            Colorref previousText = 0;
            if (isSelected) {
                dc->fillRect(cell, selectionColor);
                // The text color is restored after the cell so selection colors do not carry into
                // later cells.
                previousText = dc->setTextColor(selectionTextColor);
            }
            const std::wstring& value = row.cells[c];
            if (column.type == cellType::CheckBox) {
                const int b = 20;
                // The box is 22 pixels wide and centred: a 60-pixel cell gets it from left + 20 to
                // left + 42; a cell 20 pixels wide or narrower keeps the full cell width.
                Rect box{cell.left, top + 2, cell.right, top + 22};
                if (cell.right - cell.left > b) {
                    box.left = cell.left + (cell.right - cell.left - b) / 2;
                    box.right = box.left + b + 2;
                }
                g.drawCheckBox(box, isCheckedText(value));
            } else if (!value.empty()) {
                // Left- and right-aligned text gets a space on its outer side, away from the
                // column lines.
                if (column.alignment == Alignment::Left)
                    paintCellText(g, cell, L" " + value, column.alignment);
                else if (column.alignment == Alignment::Right)
                    paintCellText(g, cell, value + L" ", column.alignment);
                else
                    paintCellText(g, cell, value, column.alignment);
            }
            if (isSelected)
                dc->setTextColor(previousText);
            if (isSelected && static_cast<int>(c) == frame.focusedColumn)
                dc->drawFocusRect(
                    Rect{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1});
        }
    }

    // Header cells, with the sort markers of sortable columns.
    for (GridColumn& column : columns) {
        if (!column.visible)
            continue;
        Rect cell{column.left, 0, column.right, hh};
        column.sortMarkerRect = Rect{};
        if (column.sortable) {
            // Filled once without a caption so the marker sits on header background; the caption
            // then goes in the rest of the cell.
            g.drawHeaderCell(cell, L"");
            const int s = std::min(hh, 28);
            // At most 28 pixels square and centred: with a header of 48 it spans 10 to 38, and the
            // caption starts at left + 28.
            Rect marker{cell.left + 5, (hh - s) / 2, std::min(cell.left + 5 + s, cell.right),
                        (hh - s) / 2 + s};
            column.sortMarkerRect = marker;
            g.drawSortMarker(marker, column.sqlName == frame.sortColumn ? frame.sortDirection
                                                                        : SortDirection::None);
            cell.left = marker.right - 5;
        }
        g.drawHeaderCell(cell, column.caption);
    }

    // Lines: after every column but the last of the list, and around every row. (One-pixel
    // fills: the same pixels as pen lines, at a fraction of the cost.)
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const GridColumn& column = columns[k];
        // Tests the last column of the list, not the last visible one, so a visible column
        // followed only by hidden ones still gets a line; lines stop above the pager strip.
        if (column.visible && k + 1 < columns.size())
            dc->fillRect({column.right, 0, column.right + 1, client.bottom - ps}, borderColor);
    }
    for (int k = 0; k < frame.rowSlots; ++k) {
        const int top = hh + rowPitch * k;
        // Each slot's bottom line is also the next slot's top, so the first slot's top is skipped
        // and inner lines are drawn twice in the same place.
        if (k > 0)
            dc->fillRect({0, top, client.right, top + 1}, borderColor);
        dc->fillRect({0, top + rowPitch, client.right, top + rowPitch + 1}, borderColor);
    }

    // The pager strip.
    pagerButtons_.fill(Rect{});
    if (frame.paged) {
        const Rect strip{client.left, client.bottom - ps, client.right, client.bottom};
        dc->fillRect(strip, panelBackground);
        g.drawLine(strip.left, strip.top, strip.right, strip.top, borderColor);
        if (frame.scrolls) {
            const Colorref previousText = dc->setTextColor(panelText);
            for (int b = 0; b < 4; ++b) {
                // Laid right to left: button 3 ends 5 pixels inside the right edge, button 0 three
                // widths further left.
                const int right = client.right - 5 - pagerButtonWidth * (3 - b);
                pagerButtons_[static_cast<std::size_t>(b)] =
                    Rect{right - pagerButtonWidth, strip.top, right, strip.bottom};
                g.drawTextLine(pagerButtons_[static_cast<std::size_t>(b)], pagerLabels[b], 0);
            }
            dc->setTextColor(previousText);
        }
    }
}

} // namespace tv
