#pragma once
// The values the toolkit keeps for the whole process, gathered in one object so that a test can
// start from a fresh toolkit: testing::Driver resets it together with the windowing layer.
// Windows keep their own per-window state (see Component); nothing here is keyed by window.
//
// Not here: the colour roles and the theme (core/Theme.h), which tests arrange before the driver
// starts and put back themselves.
//
// UI thread only.

#include "platform/Dc.h"
#include "platform/Font.h"
#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "toolkit/core/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct ToolkitState {
    // The id the last constructed component took; ids are unique among live components.
    int lastComponentId = 10001;
    // Class names of top-level popups that a left click elsewhere in the program hides.
    std::vector<std::wstring> popupClasses{L"PopupCheckListClassName", L"PopupCalendarClassName",
                                           L"PopupListBoxClassName", L"PLTOOLTIP"};
    // Screen position of the latest left-button press in a toolkit window.
    platform::Point lastClick{-1, -1};
    // The popups that press hid.
    std::vector<platform::Hwnd> dismissedByLastClick;
    // Made at the first use and kept: the font of components without their own.
    std::optional<platform::Font> defaultFont;
    // Made from the window background in effect at the first use and kept, like the classic
    // process-wide brushes: the off-screen pre-fill and the read-only control colour.
    std::optional<platform::Colorref> paintFill;
    std::optional<platform::Brush> staticBrush;
    // The tool tip that shows short messages (controls/ToolTip.h); made at the first message.
    std::unique_ptr<Component> messageToolTip;
};

// The toolkit's process-wide values. Never destroyed: the message tool tip must outlive every
// window, including at exit.
ToolkitState& toolkitState();
// Puts every value back to its start (destroying the message tool tip and its window).
void resetToolkitState();

} // namespace tv
