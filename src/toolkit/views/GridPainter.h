#pragma once
// GridPainter: the grid's geometry and drawing. It sizes the columns from their weights, fits
// rows under the header, and draws one frame: striped rows with the selection, the cells (text
// with an ellipsis when too wide, check boxes), the header with the sort markers, the lines and,
// for a paged grid, the strip of first / previous / next / last buttons.
//
// What it drew is what the grid's hit tests use: the painter writes each column's extent and
// sort marker into the columns, each row's rectangle into the stored rows (empty for rows not in
// view), and keeps the header height and the pager buttons of the last frame.

#include "platform/Geometry.h"
#include "toolkit/views/GridModel.h"

#include <array>
#include <cstdint>
#include <string>

namespace tv {

class Graphics;

class GridPainter {
public:
    static constexpr int rowHeight = 24;          // pixels of a row's cells
    static constexpr int rowPitch = 25;           // a row and its line
    static constexpr int pagerStripHeight = 35;   // under the rows, paged mode only
    static constexpr int pagerButtonWidth = 50;   // four buttons, 5 pixels from the right edge
    static constexpr int fallbackTextHeight = 70; // header sizing when nothing can be measured

    // One frame to draw.
    struct Frame {
        platform::Rect client;
        int rowSlots = 0;                 // rows that fit (fitRows)
        std::int64_t firstStored = 0;     // the stored row drawn in the first slot
        std::int64_t selectedStored = -1; // the stored row drawn selected; any other: none
        int focusedColumn = -1;           // the selected row's cell outlined; -1 none
        bool striped = true;              // every second row in alternateRowColor
        bool paged = false;               // draws the pager strip
        bool scrolls = false;             // not everything is in view: the bar and buttons show
        std::wstring sortColumn;
        SortDirection sortDirection = SortDirection::None;
    };

    // Shares the client width out among the visible columns by their weights (a negative weight
    // becomes the largest one); the last visible column takes what rounding leaves.
    static void layoutColumns(std::vector<GridColumn>& columns, int clientWidth);
    // Rows that fit in the client area under a header sized for `textHeight`, counting a last
    // row of which more than 5 pixels show; partialRow() tells whether it is cut off.
    int fitRows(const platform::Rect& client, int textHeight, int pagerHeight);
    bool partialRow() const { return partialRow_; }

    void paint(Graphics& graphics, GridModel& model, const Frame& frame);

    int headerHeight() const { return headerHeight_; }
    // first, previous, next, last; empty when the strip shows no buttons
    const std::array<platform::Rect, 4>& pagerButtons() const { return pagerButtons_; }
    // The pager button under a point (edges inside), or -1.
    int pagerButtonAt(int x, int y) const;
    // The visible sortable column whose sort marker lies under a point (edges inside), or -1.
    static int sortMarkerAt(const std::vector<GridColumn>& columns, int x, int y);

private:
    void paintCellText(Graphics& graphics, const platform::Rect& rect, const std::wstring& text,
                       Alignment alignment);

    int headerHeight_ = 0;
    bool partialRow_ = false;
    std::array<platform::Rect, 4> pagerButtons_{};
};

} // namespace tv
