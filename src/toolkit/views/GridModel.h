#pragma once
// GridModel: the grid's columns and the rows it holds, with the cell operations and the computed
// columns. It knows nothing of windows, paging or painting: rows are addressed by their STORED
// index here (the grid maps absolute row numbers onto it), columns by position or by key.
//
// A row's cells are kept in column order and padded with empty texts up to the number of
// columns whenever a row is read or written. After every stored change of a row its computed
// columns are worked out again from the row's other cells: each other column's key stands for
// the leading number of its cell (0 when the cell does not start with one), and the result is
// written with two decimals. A formula that cannot be read leaves its cell as it was.

#include "platform/Geometry.h"
#include "toolkit/core/Styles.h"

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

// Whether a CheckBox cell is ticked: its text is "true" in any case.
bool isCheckedText(const std::wstring& text);

struct GridColumn {
    std::wstring caption;
    // The column's key: its name in the pager's column list, in the by-name cell operations and
    // in expressions.
    std::wstring sqlName;
    Alignment alignment = Alignment::Left;
    // Share of the grid width; a negative weight takes the largest weight of the visible columns.
    int weight = 1;
    int width = 0; // computed from the weights and the grid width
    int left = 0;  // computed while painting: the column's horizontal extent, edges included
    int right = 0;
    platform::Rect sortMarkerRect{}; // set while painting; empty when the column is not sortable
    bool visible = true;             // hidden columns are still fetched and stored
    bool sortable = false;           // the header's sort marker can be clicked
    bool editable = false;
    std::wstring expression; // formula of a computed column
    int type = cellType::Text;
    std::vector<std::wstring> options; // choices of a Choice column
};

struct GridRow {
    // By column position; see padding above.
    std::vector<std::wstring> cells;
    // Where the row was drawn last (client coordinates); empty when it is not in view.
    platform::Rect hitRect;
};

class GridModel {
public:
    std::vector<GridColumn> columns;
    std::vector<GridRow> rows;

    // Number of stored rows.
    std::int64_t size() const { return static_cast<std::int64_t>(rows.size()); }
    // Whether the stored index and the column position both exist.
    bool holds(std::int64_t index, int column) const;
    // "" when the cell does not exist.
    std::wstring cell(std::int64_t index, int column) const;
    // Stores a cell that exists and works out the row's computed columns again.
    void store(std::int64_t index, int column, const std::wstring& text);
    // Position of the first column whose key matches without regard to case; -1 when none.
    int find(const std::wstring& sqlName) const;
    // The keys of all columns, in order: what the pager is asked for.
    std::vector<std::wstring> keys() const;

    // An empty row at the end; answers its stored index.
    std::int64_t append();
    // Replaces the rows with fetched values (one vector per row, in column order); values of
    // computed columns and values beyond the columns are ignored.
    void assign(std::vector<std::vector<std::wstring>>&& values);

    void pad(GridRow& row) const;
    void compute(GridRow& row) const;
    bool hasComputedColumns() const;
};

} // namespace tv
