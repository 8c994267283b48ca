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
class MenuBar;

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

    // The title shown in the bar; a change repaints the bar that holds the menu.
    const std::wstring& title() const { return title_; }
    void setTitle(const std::wstring& text);
    // The command items, drawn when the menu opens.
    const std::vector<std::unique_ptr<MenuItem>>& items() const { return items_; }
    MenuItem& addItem(int commandId, const std::wstring& text);
    void clearItems() { items_.clear(); }
    // Where the title was drawn at the last paint (bar client coordinates).
    const platform::Rect& rect() const { return rect_; }

    // Opens the menu as a popup with its top-left corner at the screen point, owned by `owner`'s
    // top-level window, and runs until the user chooses an item (answers its command number) or
    // closes the menu with Esc or a click elsewhere (answers 0).
    int track(platform::Hwnd owner, platform::Point screen) const;

private:
    friend class MenuBar; // places the title and is told of a new one

    std::wstring title_;
    std::vector<std::unique_ptr<MenuItem>> items_;
    platform::Rect rect_;
    MenuBar* bar_ = nullptr; // the bar that holds and draws the menu; null for none
};

} // namespace tv
