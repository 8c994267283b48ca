#pragma once
// Menus: lists of command items that drop down from a point and answer the command the user
// picks. The layer draws the drop-down itself (neutral colours, the default font), so it looks
// and behaves the same on every backend.

#include "platform/Geometry.h"
#include "platform/Handle.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tv::platform {

// appendMenu flags.
constexpr unsigned MF_STRING = 0x0000;    // a command item
constexpr unsigned MF_GRAYED = 0x0001;    // shown, cannot be picked
constexpr unsigned MF_DISABLED = 0x0002;  // cannot be picked
constexpr unsigned MF_POPUP = 0x0010;     // the item holds a drop-down (idOrSubmenu = its value)
constexpr unsigned MF_SEPARATOR = 0x0800; // a dividing line

// trackPopupMenu flags.
constexpr unsigned TPM_RIGHTBUTTON = 0x0002; // the right button picks items too
constexpr unsigned TPM_RETURNCMD = 0x0100;   // answer the command (always the case here)

MenuHandle createMenu();      // a menu bar's menu, holding drop-downs
MenuHandle createPopupMenu(); // a drop-down
// Appends an item. For MF_POPUP, idOrSubmenu is the drop-down's handle value.
bool appendMenu(MenuHandle menu, unsigned flags, std::uintptr_t idOrSubmenu,
                std::wstring_view text);
// Destroys the menu and the drop-downs appended to it.
bool destroyMenu(MenuHandle menu);
bool isMenu(MenuHandle menu);
int getMenuItemCount(MenuHandle menu); // -1 for an invalid menu

// Shows the drop-down with its top-left corner at a screen point (moved to stay on the screen)
// above the owner's top-level, and runs a loop until the user picks an item - click, or the
// arrow keys and Enter - (answers its command number) or dismisses the menu with Esc, a click
// outside it or by leaving the program (answers 0). The owner stays enabled; the focus comes
// back to where it was. Items holding drop-downs are shown but cannot be picked.
int trackPopupMenu(MenuHandle menu, unsigned flags, Point screen, Hwnd owner);

} // namespace tv::platform
