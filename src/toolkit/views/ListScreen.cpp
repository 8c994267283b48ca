/*
 * Builds the layout the list screens share and reads their selected row.
 */
#include "toolkit/views/ListScreen.h"

#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/dialogs/MessageBox.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/GridPanel.h"

namespace tv {

void layOutListScreen(GridPanel& screen, Label& title, Grid& grid,
                      std::initializer_list<ListScreenButton> buttons,
                      const std::vector<int>& columns) {
    const int span = static_cast<int>(columns.size());
    screen.removeAll();
    screen.add(&title, 0, 0, span, 1);
    screen.add(&grid, 0, 1, span, 1);
    for (const ListScreenButton& b : buttons)
        screen.add(b.button, b.column, 2);
    // The tracks come after the children; the caller still calls onSize() for the layout to take
    // effect.
    screen.setColumns(columns);
    // The grid's row fills, taking what the title and buttons leave, but never less than the
    // panel's minFillHeight.
    screen.setRows({35, -1, 30});
}

std::int64_t selectedRowOrWarn(const Component& owner, const Grid& grid) {
    const std::int64_t row = grid.selectedListRow();
    // The negative row is returned as well, so callers still test it after the warning.
    if (row < 0)
        showMessageBox(owner, noSelectionMessage, MessageKind::Warning);
    return row;
}

} // namespace tv
