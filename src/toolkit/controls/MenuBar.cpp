#include "toolkit/controls/MenuBar.h"

#include "platform/Dc.h"
#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/HitTest.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

#include <string>

namespace tv {

using namespace platform;

MenuBar::MenuBar() {
    typeName = L"MenuBar";
}

MenuBar::~MenuBar() {
    clear(false);
}

Menu& MenuBar::addMenu(const std::wstring& title) {
    auto menu = std::make_unique<Menu>();
    menu->title = title;
    menus.push_back(std::move(menu));
    repaint();
    return *menus.back();
}

void MenuBar::clear(bool recreate) {
    (void)recreate;
    menus.clear();
    repaint();
}

bool MenuBar::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                              bool& registerClass) {
    text.clear();
    style = WS_CHILD | WS_VISIBLE;
    className = L"PLMenuBar";
    registerClass = true;
    return true;
}

void MenuBar::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    Rect client = getClientRect(getHandle());
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    dc->fillRect(client, barTopColor);
    if (!menus.empty()) {
        Colorref old = dc->setTextColor(barTextColor);
        Point cursor = screenToClient(getHandle(), getCursorPos());
        int x = L + 20;
        for (auto& menu : menus) {
            int w = (menu->title.empty() ? 0 : dc->getTextExtent(menu->title).width) + 19;
            Rect box{x, T, x + w, B};
            bool hovered = x < x + w && T + 5 < B - 5 && cursor.x >= x && cursor.x <= x + w &&
                           cursor.y >= T + 5 && cursor.y <= B - 5;
            if (hovered) {
                dc->fillRect(Rect{x - 10, T, x + w - 10, B}, barTextColor);
                dc->setTextColor(barTopColor);
            } else {
                dc->setTextColor(barTextColor);
            }
            g.drawTextLine(box, menu->title, -1, false);
            menu->rect = box;
            x += w;
        }
        dc->setTextColor(old);
    }
    g.drawLine(L, T, R, T, 0x141414);
    g.drawLine(L, B - 1, R, B - 1, 0x141414);
}

void MenuBar::onMouseMove(Hwnd window, int x, int y, bool shift, bool ctrl) {
    (void)window, (void)x, (void)y, (void)shift, (void)ctrl;
    repaint();
}

void MenuBar::onMouseDown(Hwnd window, int x, int y, int clicks, bool shift, bool ctrl) {
    (void)window, (void)clicks, (void)shift, (void)ctrl;
    Menu* hit = nullptr;
    for (auto& menu : menus) {
        if (insideInclusive(menu->rect, x, y)) {
            hit = menu.get();
            break;
        }
    }
    if (!hit)
        return;
    invalidateRect(getHandle(), nullptr, true);
    updateWindow(getHandle());
    Point at = clientToScreen(getHandle(), Point{hit->rect.left, hit->rect.bottom});
    int command = hit->track(getHandle(), at);
    if (command != 0)
        fireAction(command, std::to_wstring(command));
}

} // namespace tv
