#include "toolkit/views/SelectedRow.h"

#include "toolkit/dialogs/MessageBox.h"
#include "toolkit/views/Grid.h"

namespace tv {

std::int64_t selectedRowOrWarn(const Component& owner, const Grid& grid) {
    const std::int64_t row = grid.selectedListRow();
    if (row < 0)
        showMessageBox(owner, noSelectionMessage, MessageKind::Warning);
    return row;
}

} // namespace tv
