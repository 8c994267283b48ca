#include "toolkit/core/ToolkitState.h"

namespace tv {

ToolkitState& toolkitState() {
    static ToolkitState* state = new ToolkitState();
    return *state;
}

void resetToolkitState() {
    // Destroy the old values only once the fresh ones are in place: the tool tip's window may
    // still send its last messages into the toolkit while it goes.
    ToolkitState old = std::move(toolkitState());
    toolkitState() = ToolkitState{};
}

} // namespace tv
