#pragma once
// What the list screens (a title over a paged grid, with a row of buttons under it) share: their
// layout, and the row their Edit and Delete buttons act on, with the one message every such
// screen gives when no row is selected.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tv {

class Button;
class Component;
class Grid;
class GridPanel;
class Label;

// A button of a list screen's bottom row and the column it stands in.
struct ListScreenButton {
    Button* button;
    int column;
};

// Lays `screen` out anew: `title` along the top row of 35, `grid` filling the screen below it,
// and `buttons` in the bottom row of 30; `columns` gives the columns' widths, all of which the
// title and the grid span.
void layOutListScreen(GridPanel& screen, Label& title, Grid& grid,
                      std::initializer_list<ListScreenButton> buttons,
                      const std::vector<int>& columns);

// The grid's selected list row; -1 after telling the user, in a warning over `owner`, that no
// record is selected.
std::int64_t selectedRowOrWarn(const Component& owner, const Grid& grid);

} // namespace tv
