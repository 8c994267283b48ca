/*
 * Runs the program's single message balloon, a popup kept in the toolkit's process-wide state and
 * given a window on the first showBalloon with an anchor. showBalloon stores the text and colour
 * style, then calls showToolTip. showToolTip sizes the balloon by text length with heightFor,
 * places it at the bottom-right of the anchor's topmost ancestor, clamps it to the work area,
 * shows it without activating it and starts the hide timer. Either a left click on the balloon or
 * that timer hides it.
 */
#include "toolkit/controls/ToolTip.h"
#include "toolkit/core/DrawnState.h"

#include "platform/Dc.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/Theme.h"
#include "toolkit/core/ToolkitState.h"
#include "toolkit/draw/Graphics.h"

#include <algorithm>

namespace tv {

using namespace platform;

ToolTip::ToolTip() {
    typeName = L"ToolTip";
}

int ToolTip::heightFor(std::size_t characters) {
    // Integer division counts whole 35-character blocks: 100 characters give 2*22 + 66 = 110, and
    // 0 characters give 66, which is raised to 75.
    long long h = static_cast<long long>(characters / 35) * 22 + 66;
    return static_cast<int>(std::clamp<long long>(h, 75, 400));
}

bool ToolTip::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                              std::wstring& className, bool& registerClass) {
    windowText.clear();
    style = WS_POPUP;
    className = L"PLTOOLTIP";
    registerClass = true;
    return true;
}

void ToolTip::setText(const std::wstring& message) {
    if (assignChanged(text_, message))
        repaint();
}

void ToolTip::setColorStyle(ButtonStyle style) {
    if (assignChanged(colorStyle_, style))
        repaint();
}

void ToolTip::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    Rect client = getClientRect(getHandle());
    dc->fillRect(client, windowBackground);
    ButtonColors colors = buttonStyleColors(colorStyle_);
    // The rounded fill sits over windowBackground, so the corners outside the rounding show the
    // background colour.
    g.roundRect(client, 15, 15, colors.top);
    Colorref old = dc->setTextColor(colors.caption);
    g.drawText(Rect{client.left + 10, client.top + 10, client.right - 10, client.bottom - 10},
               text_, 0, false);
    dc->setTextColor(old);
}

void ToolTip::hide() {
    if (isWindow(getHandle())) {
        // Stopping the timer here means a hide by click leaves no pending timer behind.
        killTimer(getHandle(), hideTimerId);
        showWindow(getHandle(), SW_HIDE);
    }
}

void ToolTip::clear() {
    hide();
    text_.clear();
}

bool ToolTip::onPointer(const PointerEvent& event) {
    // A left press is consumed and hides the balloon.
    if (event.kind == PointerKind::Press && event.button == PointerButton::Left) {
        pointerPressed(event);
        return true;
    }
    return Component::onPointer(event);
}

void ToolTip::pointerPressed(const PointerEvent&) {
    hide();
}

void ToolTip::onTimer(std::uintptr_t timerId) {
    if (timerId == hideTimerId)
        hide();
}

ToolTip& messageToolTip() {
    // Kept with the toolkit's process-wide values, never destroyed at exit: it must outlive
    // every window.
    auto& tip = toolkitState().messageToolTip;
    // Made on first use and then kept for the life of the process.
    if (!tip)
        tip = std::make_unique<ToolTip>();
    return static_cast<ToolTip&>(*tip);
}

void showToolTip(Component* anchor) {
    ToolTip& tip = messageToolTip();
    if (tip.text().empty())
        return;
    // Hidden first, so a repeat call places the balloon and starts its timer afresh.
    if (isWindow(tip.getHandle()))
        showWindow(tip.getHandle(), SW_HIDE);
    if (!anchor || !isWindow(tip.getHandle()))
        return;
    // Up to the top of the parent chain: the frame. A dialog's parent is its owner, so a
    // dialog's message shows at the main window's corner, never over its own OK and Cancel.
    Component* top = anchor;
    // The walk stops after 500 steps even if the parent chain goes on.
    for (int steps = 0; top->parent && steps < 500; ++steps)
        top = top->parent;
    Hwnd topWindow = top->getHandle();
    if (!isWindow(topWindow))
        return;
    int h = ToolTip::heightFor(tip.text().size());
    Rect client = getClientRect(topWindow);
    // Placed 302 pixels left of and h + 2 above the client's bottom-right corner, so the 300-wide
    // balloon sits 2 pixels clear of each edge, then converted to screen coordinates.
    Point at = clientToScreen(topWindow, Point{client.right - 302, client.bottom - h - 2});
    // A window reaching past the screen's edge would take the message out of sight with it.
    const Rect area = workArea();
    // Clamped into the work area: with area.right = 1920, an x of 1700 becomes 1920 - 300 = 1620.
    at.x = std::max(area.left, std::min(at.x, area.right - ToolTip::width));
    at.y = std::max(area.top, std::min(at.y, area.bottom - h));
    tip.setBounds(at.x, at.y, ToolTip::width, h, true);
    tip.repaint();
    // Shown without activating it, so the keyboard focus stays where it was.
    showWindow(tip.getHandle(), SW_SHOWNA);
    setTimer(tip.getHandle(), ToolTip::hideTimerId, ToolTip::hideAfterMs);
}

void showBalloon(Component* anchor, const std::wstring& text, ButtonStyle colorStyle) {
    ToolTip& tip = messageToolTip();
    // The window is created only with an anchor; without one the text and style are still stored,
    // and showToolTip returns early.
    if (anchor && !isWindow(tip.getHandle()))
        tip.create(anchor, Bounds::fromSize(0, 0, ToolTip::width, 75), true);
    tip.setText(text);
    tip.setColorStyle(colorStyle);
    showToolTip(anchor);
}

void ToolTip::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::ToolTip;
    // The message text doubles as the accessible name.
    info.name = text_;
}

} // namespace tv
