/*
 * Lays out the status strip as a one-row grid holding only the theme button. When that button
 * acts, it moves the shared theme to its next scheme and invalidates the owning top-level window
 * and all its children, so everything repaints in the new colours.
 */
#include "toolkit/controls/StatusBar.h"

#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/core/Theme.h"

namespace tv {

using namespace platform;

StatusBar::StatusBar() {
    themeButton.setIcon(IconSpec::drawn(DrawnIcon::Theme), IconPosition::Left);
    themeButton.setShadow(false);
    themeButton.setFont(14, L"Arial");
    themeButton.setActionListener(this);
    themeButton.accessibleName = L"Next Theme";
    setMargin(5);
    setInsets(platform::Rect{0, 2, 0, 0});
}

void StatusBar::buildContent() {
    // Clears earlier children first, so calling buildContent again does not add the button twice.
    removeAll();
    add(&themeButton, 4, 0, 1, 1);
    setColumns({-1, 32, 5, 0, 40});
    setRows({-1});
    onSize();
}

void StatusBar::onAction(ActionEvent& event) {
    if (event.sourceId != themeButton.id)
        return;
    theme().next();
    // Every window of the frame paints with the new roles, not only the frame's own background.
    Component* owner = findOwnerWindow();
    Hwnd window = owner ? owner->getHandle() : getHandle();
    redrawWindow(window, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void StatusBar::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::StatusBar;
}

} // namespace tv
