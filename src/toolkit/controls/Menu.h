#pragma once
// Menu and MenuItem: the menus of a MenuBar. A menu is a titled list of command items; when it
// opens it is drawn by the toolkit as a popup under its title and answers the command chosen.

#include "platform/Geometry.h"
#include "platform/Handle.h"

#include <memory>
#include <string>
#include <vector>

namespace tv {

class Menu;

class MenuItem {
public:
    virtual ~MenuItem() = default;

    int kind = 1;       // 1: a command item (made by addItem)
    int commandId = -1; // the number reported when the item is chosen
    std::wstring text;
    std::unique_ptr<Menu> submenu; // not used by command items
};

class Menu {
public:
    virtual ~Menu();

    std::wstring title;
    std::vector<std::unique_ptr<MenuItem>> items;
    platform::Rect rect; // where the title was drawn at the last paint (bar client coordinates)

    MenuItem& addItem(int commandId, const std::wstring& text);

    // Opens the menu as a popup with its top-left corner at the screen point, owned by `owner`'s
    // top-level window, and runs until the user chooses an item (answers its command number) or
    // closes the menu with Esc or a click elsewhere (answers 0).
    int track(platform::Hwnd owner, platform::Point screen) const;
};

} // namespace tv
