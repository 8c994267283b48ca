/*
 * Draws a push button itself and turns pointer and key input into its action. Each setter stores a
 * value and repaints only when it changed, and paint reads those values back. paint fills the
 * background, shrinks the face for the shadow, and then either draws the bare caption (the link
 * look) or passes everything to Graphics::drawButton. Pointer input is split by routePointer into
 * a press, which captures the mouse and marks the button pressed, and a release, which ends the
 * capture. Enter, Space and press() reach the same fireAction without the pointer.
 */
#include "toolkit/controls/Button.h"

#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/HitTest.h"
#include "toolkit/core/PointerRoutes.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

namespace tv {

using namespace platform;

// Until setCustomColors replaces them, the custom fill and caption colours hold the theme's
// default button colours.
Button::Button() : customFillColor_(buttonTopColor), customTextColor_(buttonTextColor) {
    typeName = L"Button";
}

Button::Button(std::wstring caption) : Button() {
    text_ = std::move(caption);
}

void Button::setText(const std::wstring& caption) {
    if (text_ == caption)
        return;
    text_ = caption;
    // The window text follows text_ only once the window exists; before that, getCreateParams
    // hands text_ to the new window.
    if (isWindow(getHandle()))
        setWindowText(getHandle(), text_);
    repaint();
}

void Button::setColorStyle(ButtonStyle style) {
    if (colorStyle_ == style)
        return;
    colorStyle_ = style;
    repaint();
}

void Button::setIcon(const IconSpec& spec, IconPosition position) {
    if (icon_ == spec && iconPosition_ == position)
        return;
    icon_ = spec;
    iconPosition_ = position;
    repaint();
}

void Button::setLink(bool on) {
    if (link_ == on)
        return;
    link_ = on;
    repaint();
}

void Button::setShadow(bool on) {
    if (shadow_ == on)
        return;
    shadow_ = on;
    repaint();
}

void Button::setFlat(bool on) {
    if (flat_ == on)
        return;
    flat_ = on;
    repaint();
}

void Button::setCustomColors(Colorref fill, Colorref caption) {
    if (customFillColor_ == fill && customTextColor_ == caption)
        return;
    customFillColor_ = fill;
    customTextColor_ = caption;
    repaint();
}

bool Button::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                             std::wstring& className, bool& registerClass) {
    windowText = text_;
    // The tab stop is decided only here, so a later change to focusable leaves the window's tab
    // order as it was.
    style = WS_CHILD | WS_VISIBLE | (focusable ? WS_TABSTOP : 0u);
    className = L"CustomButton";
    registerClass = true;
    return true;
}

void Button::onCreated() {
    setWindowText(getHandle(), text_);
}

void Button::paint(Graphics& g) {
    Dc* dc = g.dc();
    Rect client = getClientRect(getHandle());
    if (dc)
        dc->fillRect(client, windowBackground);
    Rect face = client;
    // The shadow keeps a 2-pixel strip free on the right and bottom. For example, a 100x30 client
    // gives a face of 98x28.
    if (shadow_) {
        face.right -= 2;
        face.bottom -= 2;
    }
    if (link_) {
        // Hover is judged from the cursor position at paint time, edges included, so the link
        // colour changes only when something repaints the button.
        Point cursor = screenToClient(getHandle(), getCursorPos());
        bool hover = cursor.x >= face.left && cursor.x <= face.right && cursor.y >= face.top &&
                     cursor.y <= face.bottom;
        if (hover && dc) {
            Colorref old = dc->setTextColor(linkHoverColor);
            g.drawText(face, text_, 0);
            dc->setTextColor(old);
        } else {
            g.drawText(face, text_, 0);
        }
        return;
    }
    // The pressed look follows the mouse state, and the disabled look follows the window's enabled
    // state.
    g.drawButton(face, text_, colorStyle_, pressed, !isWindowEnabled(getHandle()), icon_,
                 iconPosition_, shadow_, true, !flat_, customFillColor_, customTextColor_);
    // Only a button without a shadow gets a border around the whole client area.
    if (!shadow_ && dc)
        dc->frameRect(client, borderColor);
    // The focus frame is inset 3 pixels, so the face must be more than 6 pixels each way. At
    // exactly 6, left+3 would meet right-3.
    if (dc && getFocus() == getHandle() && face.width() > 6 && face.height() > 6)
        dc->drawFocusRect(Rect{face.left + 3, face.top + 3, face.right - 3, face.bottom - 3});
}

void Button::press() {
    // A button whose window is missing or disabled ignores press(), and so also ignores Enter and
    // Space.
    if (isWindow(getHandle()) && isWindowEnabled(getHandle()))
        fireAction(commandId(), text_);
}

bool Button::onKey(const KeyEvent& event) {
    // Any other key answers false, so it stays unhandled here.
    if (event.key != NamedKey::Enter && !event.isCharacter(L' '))
        return false;
    press();
    return true;
}

bool Button::onPointer(const PointerEvent& event) {
    PointerRoutes<Button> routes;
    routes.leftPress = &Button::pointerPressed;
    routes.release = &Button::pointerReleased;
    // A value from routePointer is the answer; an empty one falls through to Component's handling.
    if (std::optional<bool> handled = routePointer(*this, event, routes))
        return *handled;
    return Component::onPointer(event);
}

void Button::pointerPressed(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    // A press outside the client rectangle takes no capture and leaves pressed false.
    if (!insideInclusive(getClientRect(getHandle()), x, y))
        return;
    pressed = true;
    // The capture makes the release come back to this button even after the pointer leaves it, so
    // pressed is always cleared.
    setCapture(getHandle());
    repaint();
}

void Button::pointerReleased(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    // A release with no press inside before it is ignored.
    if (!pressed)
        return;
    releaseCapture();
    pressed = false;
    repaint();
    // Dragging out before the release cancels the click. The pressed look is still cleared first.
    if (insideInclusive(getClientRect(getHandle()), x, y))
        fireAction(commandId(), text_); // last: the listener may close what holds the button
}

void Button::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::PushButton;
    info.name = text_;
    info.actions = {actionPress};
}

} // namespace tv
