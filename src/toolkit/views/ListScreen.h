#pragma once
// The row a list screen's Edit or Delete button acts on. Every such screen answers a press with
// no selected row the same way, so the check and its message live here once.

#include <cstdint>

namespace tv {

class Component;
class Grid;

// The grid's selected list row; -1 after telling the user, in a warning over `owner`, that no
// record is selected.
std::int64_t selectedRowOrWarn(const Component& owner, const Grid& grid);

} // namespace tv
