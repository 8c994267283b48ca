/*
 * Lays the panel's children out on its grid of tracks and scrolls the content in steps of
 * scrollUnit_ pixels. layout() turns the track specs into sizes, works out each child's cell from
 * the tracks before it and the tracks it spans, shifts each child window up by scroll.first steps
 * and derives the scroll figures. paint() then refines scroll.visible from the drawn area and
 * draws the scrollbar. Each child or spacing change goes through onSize(), which lays out only
 * once the window exists.
 */
#include "toolkit/views/GridPanel.h"

#include "platform/Dc.h"
#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

#include <algorithm>
#include <cstdlib>

namespace tv {

using namespace platform;

namespace {

// Ceiling of a / b for b > 0; a negative a is truncated toward zero, which for negatives is also
// the ceiling: ceilDiv(45, 20) = 3, ceilDiv(-45, 20) = -2.
int ceilDiv(int a, int b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

std::vector<Track> tracksOf(const std::vector<int>& specs) {
    std::vector<Track> tracks;
    tracks.reserve(specs.size());
    for (int spec : specs)
        tracks.push_back({spec, spec});
    return tracks;
}

// Offset of track `index` from the first: the tracks before it that exist, each with its gap.
int offsetOf(const std::vector<Track>& tracks, int index, int gap) {
    int offset = 0;
    // Example: sizes 100 and 200 with gap 5 give index 2 an offset of 105 + 205 = 310.
    for (int i = 0; i < index && i < static_cast<int>(tracks.size()); ++i)
        offset += tracks[static_cast<std::size_t>(i)].size + gap;
    return offset;
}

// Extent of `span` tracks from `first`: the sizes of those that exist and a gap between each two.
int extentOf(const std::vector<Track>& tracks, int first, int span, int gap) {
    int extent = 0;
    int counted = 0;
    for (int i = first; i < first + span; ++i) {
        // A span running off the grid covers only the tracks that exist.
        if (i < 0 || i >= static_cast<int>(tracks.size()))
            continue;
        if (counted > 0)
            extent += gap;
        extent += tracks[static_cast<std::size_t>(i)].size;
        ++counted;
    }
    return extent;
}

} // namespace

GridPanel::GridPanel() : ScrollView<PanelBase>(WindowRole::ControlParent) {
    typeName = L"GridPanel";
    setBorder(false);
}

void GridPanel::add(Component* component, int column, int row, int columnSpan, int rowSpan) {
    if (!component)
        return;
    component->parent = this;
    if (isWindow(getHandle())) {
        Rect client = getClientRect(getHandle());
        // The child gets the whole client area here; layout() then moves it into its cell.
        component->create(this, Bounds{client.left, client.top, client.right, client.bottom}, true);
    }
    ChildCell cell;
    cell.column = column;
    cell.row = row;
    cell.columnSpan = columnSpan;
    cell.rowSpan = rowSpan;
    cell.component = component;
    children.push_back(cell);
    // Lays out only when the window exists; before that, onCreated() does it.
    onSize();
}

void GridPanel::respace(int& field, int value) {
    if (field == value)
        return;
    field = value;
    onSize();
}

void GridPanel::setMargin(int value) {
    respace(margin_, value);
}

void GridPanel::setRowGap(int value) {
    respace(rowGap_, value);
}

void GridPanel::setMinFillHeight(int value) {
    respace(minFillHeight_, value);
}

void GridPanel::setScrollUnit(int value) {
    respace(scrollUnit_, value);
}

void GridPanel::setInsets(const Rect& value) {
    if (insets_ == value)
        return;
    insets_ = value;
    // Insets change only what paint() draws, so this repaints without laying out again.
    repaint();
}

void GridPanel::setColumns(std::initializer_list<int> specs) {
    setColumns(std::vector<int>(specs));
}
void GridPanel::setColumns(const std::vector<int>& specs) {
    // Only stores the tracks; they take effect at the next onSize() or layout().
    columns_ = tracksOf(specs);
}
void GridPanel::setRows(std::initializer_list<int> specs) {
    setRows(std::vector<int>(specs));
}
void GridPanel::setRows(const std::vector<int>& specs) {
    rows_ = tracksOf(specs);
}

void GridPanel::removeAll() {
    for (ChildCell& cell : children) {
        if (cell.component) {
            // Only the windows go; the objects stay with the caller and can be added again.
            cell.component->destroyWindow();
            cell.component->parent = nullptr;
        }
    }
    children.clear();
    columns_.clear();
    rows_.clear();
    onSize();
}

void GridPanel::layout() {
    Rect client = getClientRect(getHandle());
    const int W = client.width();
    const int H = client.height();
    const int m = margin_;
    const int g = rowGap_;

    // Columns: fixed ones keep their size, fill ones share what is left.
    {
        int fills = 0, fixed = 0;
        const int n = static_cast<int>(columns_.size());
        for (const Track& t : columns_) {
            if (t.spec < 0)
                ++fills;
            else
                fixed += t.spec;
        }
        int w = 0;
        if (fills > 0)
            w = n == 1 ? W - 2 * m : (W - 2 * m - fixed - columnGap * (n - 1)) / fills;
        for (Track& t : columns_)
            t.size = t.spec >= 0 ? t.spec : w;
    }
    // Rows: the same, but a fill row is never lower than minFillHeight.
    {
        int fills = 0, fixed = 0;
        const int n = static_cast<int>(rows_.size());
        for (const Track& t : rows_) {
            if (t.spec < 0)
                ++fills;
            else
                fixed += t.spec;
        }
        int h = minFillHeight_;
        if (fills > 0) {
            // Example: H = 400, margin 10, gap 5, specs {35, -1, 30}: (400 - 20 - 65 - 10) / 1 =
            // 305. Below minFillHeight_ the fill row keeps minFillHeight_, the content outgrows
            // the panel and it scrolls.
            int e = (H - 2 * m - fixed - g * (n - 1)) / fills;
            if (e >= minFillHeight_)
                h = e;
        }
        for (Track& t : rows_)
            t.size = t.spec >= 0 ? t.spec : h;
    }
    // Margins plus one gap and the size per row; the example above gives 20 + 40 + 310 + 35 = 405.
    contentHeight_ = 2 * m;
    for (const Track& t : rows_)
        contentHeight_ += g + t.size;

    for (ChildCell& cell : children) {
        cell.x = m + offsetOf(columns_, cell.column, columnGap);
        cell.width = extentOf(columns_, cell.column, cell.columnSpan, columnGap);
        // Only y adds client.top; the cells stay in content coordinates and the scroll offset is
        // applied when the child is placed.
        cell.y = m + client.top + offsetOf(rows_, cell.row, g);
        cell.height = extentOf(rows_, cell.row, cell.rowSpan, g);
    }
    for (ChildCell& cell : children) {
        Component* child = cell.component;
        if (!child || !isWindow(child->getHandle()))
            continue;
        // The child may take less than its cell's height and stays at the top of the cell.
        const int height = child->heightInCell(cell.height);
        child->setBounds(cell.x, cell.y - static_cast<int>(scroll.first) * scrollUnit_, cell.width,
                         height, false);
    }

    scroll.visible = ceilDiv(H, scrollUnit_);
    // With the 405 pixels above and steps of 20: ceilDiv gives 21, so scrollMax_ is 19.
    scrollMax_ = ceilDiv(contentHeight_, scrollUnit_) - 2;
    scroll.place(scrollMax_);

    // Painting waits for the loop to go idle, so a run of relayouts repaints once.
    if (isWindow(getHandle()))
        redrawWindow(getHandle(), nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void GridPanel::onCreated() {
    Rect client = getClientRect(getHandle());
    Bounds all{client.left, client.top, client.right, client.bottom};
    for (ChildCell& cell : children) {
        if (cell.component)
            cell.component->create(this, all, true);
    }
    // buildContent() runs after the children already added have their windows, and onSize() then
    // lays out what it built.
    buildContent();
    onSize();
}

void GridPanel::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    Rect client = getClientRect(getHandle());
    dc->fillRect(client, panelBackground);
    dc->setTextColor(panelText);
    Rect area = client;
    if (hasBorder()) {
        dc->frameRect(client, borderColor);
    } else if (insets_.left >= 1 || insets_.top >= 1 || insets_.right >= 1 || insets_.bottom >= 1) {
        dc->fillRect(client, borderColor);
        area = {client.left + insets_.left, client.top + insets_.top, client.right - insets_.right,
                client.bottom - insets_.bottom};
        dc->fillRect(area, panelBackground);
    }

    // The bar shows while a step is cut off at the bottom; the wheel stops once the last step
    // has started to show, so the panel's own position knows no partly shown step.
    const int hs = area.height();
    ScrollPosition shown = scroll;
    shown.visible = hs / scrollUnit_;
    // A further step counts when more than 5 of its pixels show: with 250 pixels, 240 < 245 makes
    // 13 visible; with 244 pixels it stays 12.
    shown.partialSlot = shown.visible * scrollUnit_ < hs - 5;
    if (shown.partialSlot)
        ++shown.visible;
    shown.place(scrollMax_);
    partialLastLine = shown.partialLast;
    // scroll keeps the count this paint saw.
    scroll.visible = shown.visible;
    scroll.place(scrollMax_);
    paintScrollbar(g, area, shown.first > 0 || shown.canScrollDown(scrollMax_));
}

void GridPanel::onSize() {
    if (isWindow(getHandle()))
        layout();
}

bool GridPanel::onPointer(const PointerEvent& event) {
    if (event.kind == PointerKind::Press && event.button == PointerButton::Left) {
        pointerPressed(event);
        return true;
    }
    return ScrollView::onPointer(event);
}

void GridPanel::pointerPressed(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    pressScrollbar(x, y);
}

void GridPanel::scrollTo(std::int64_t step) {
    // No clamping here; layout() shifts every child by the new step before the repaint.
    scroll.first = step;
    layout();
    repaint();
}

} // namespace tv
