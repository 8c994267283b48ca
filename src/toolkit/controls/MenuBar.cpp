/*
 * Draws a strip of menu titles, remembers where each was drawn, and opens the menu under a title
 * when it is pressed. paint lays the titles out from left to right and stores each box in its
 * Menu's rect_. pointerPressed hit-tests those boxes, and the accessibility parts report them, so
 * both see the titles as they stood at the last paint. The command chosen in the popup goes to
 * fireAction; a dismissed menu answers 0 and fires nothing.
 */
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
    menu->title_ = title;
    // setTitle uses this back pointer to repaint the bar.
    menu->bar_ = this;
    menus_.push_back(std::move(menu));
    repaint();
    return *menus_.back();
}

void MenuBar::clear(bool recreate) {
    (void)recreate;
    // Already empty: nothing to delete or repaint.
    if (menus_.empty())
        return;
    menus_.clear();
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
    if (!menus_.empty()) {
        Colorref old = dc->setTextColor(barTextColor);
        // Hover is worked out from the live cursor at paint time, so a pointer move only needs a
        // repaint.
        Point cursor = screenToClient(getHandle(), getCursorPos());
        int x = L + 20;
        for (auto& menu : menus_) {
            // Each box is the text width plus 19, starting 20 pixels in. A 50-pixel title at x =
            // 20 spans 20..89, and the next starts at 89.
            int w = (menu->title_.empty() ? 0 : dc->getTextExtent(menu->title_).width) + 19;
            Rect box{x, T, x + w, B};
            // The cursor counts as over a title inside its span, ends included, and more than 5
            // pixels from the top and bottom.
            bool hovered = x < x + w && T + 5 < B - 5 && cursor.x >= x && cursor.x <= x + w &&
                           cursor.y >= T + 5 && cursor.y <= B - 5;
            if (hovered) {
                // A hovered title is drawn inverted: filled in the text colour, with its text in
                // the bar colour.
                dc->fillRect(Rect{x - 10, T, x + w - 10, B}, barTextColor);
                dc->setTextColor(barTopColor);
            } else {
                dc->setTextColor(barTextColor);
            }
            g.drawTextLine(box, menu->title_, -1, false);
            // The box is kept for hit-testing and accessibility, including boxes past the window's
            // right edge.
            menu->rect_ = box;
            x += w;
        }
        dc->setTextColor(old);
    }
    g.drawLine(L, T, R, T, 0x141414);
    g.drawLine(L, B - 1, R, B - 1, 0x141414);
}

bool MenuBar::onPointer(const PointerEvent& event) {
    if (event.kind == PointerKind::Press && event.button == PointerButton::Left) {
        pointerPressed(event);
        return true;
    }
    if (event.kind == PointerKind::Move) {
        pointerMoved(event);
        return true;
    }
    return Component::onPointer(event);
}

void MenuBar::pointerMoved(const PointerEvent&) {
    repaint();
}

void MenuBar::pointerPressed(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    Menu* hit = nullptr;
    for (auto& menu : menus_) {
        if (insideInclusive(menu->rect_, x, y)) {
            hit = menu.get();
            break;
        }
    }
    if (!hit)
        return;
    // The bar is repainted at once, before the modal popup takes over the message loop.
    invalidateRect(getHandle(), nullptr, true);
    updateWindow(getHandle());
    // The popup opens at the bottom-left of the title's box, converted to screen coordinates.
    Point at = clientToScreen(getHandle(), Point{hit->rect_.left, hit->rect_.bottom});
    int command = hit->track(getHandle(), at);
    // 0 stands for a dismissed menu, so an item whose command id is 0 never reaches the listener.
    if (command != 0)
        fireAction(command, std::to_wstring(command));
}

void MenuBar::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::MenuBar;
}

void MenuBar::partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) {
    // One part per menu, numbered from 1.
    listParts(part, menus_.size(), out);
}

bool MenuBar::describePart(std::uint64_t part, AccessibleInfo& info) {
    if (part == 0 || part > menus_.size() || !isWindow(getHandle()))
        return false;
    const Menu& m = *menus_[part - 1];
    info.role = AccessibleRole::MenuItem;
    info.name = m.title_;
    if (isWindowEnabled(getHandle()))
        info.states |= accessibleState::Enabled;
    // The bounds come from the box stored at the last paint.
    describeDrawnPart(getHandle(), m.rect_, info);
    info.actions = {actionOpen};
    return true;
}

void MenuBar::doPartAction(std::uint64_t part, int index) {
    (void)index;
    if (part == 0 || part > menus_.size())
        return;
    // This acts on the box stored at the last paint, so the title must have been drawn.
    pressPart(getHandle(), menus_[part - 1]->rect_);
}

} // namespace tv
