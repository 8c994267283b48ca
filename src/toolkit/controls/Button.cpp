#include "toolkit/controls/Button.h"

#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/HitTest.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

namespace tv {

using namespace platform;

Button::Button() : customFillColor(buttonTopColor), customTextColor(buttonTextColor) {
    typeName = L"Button";
}

Button::Button(std::wstring caption) : Button() {
    text = std::move(caption);
}

void Button::setText(const std::wstring& caption) {
    text = caption;
    if (isWindow(getHandle()))
        setWindowText(getHandle(), text);
    repaint();
}

void Button::setColorStyle(ButtonStyle style) {
    colorStyle = style;
    repaint();
}

void Button::setIcon(const IconSpec& spec, IconPosition position) {
    icon = spec;
    iconPosition = position;
    repaint();
}

bool Button::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                             std::wstring& className, bool& registerClass) {
    windowText = text;
    style = WS_CHILD | WS_VISIBLE | (focusable ? WS_TABSTOP : 0u);
    className = L"CustomButton";
    registerClass = true;
    return true;
}

void Button::onCreated() {
    setWindowText(getHandle(), text);
}

void Button::paint(Graphics& g) {
    Dc* dc = g.dc();
    Rect client = getClientRect(getHandle());
    if (dc)
        dc->fillRect(client, windowBackground);
    Rect face = client;
    if (shadow) {
        face.right -= 2;
        face.bottom -= 2;
    }
    if (link) {
        Point cursor = screenToClient(getHandle(), getCursorPos());
        bool hover = cursor.x >= face.left && cursor.x <= face.right && cursor.y >= face.top &&
                     cursor.y <= face.bottom;
        if (hover && dc) {
            Colorref old = dc->setTextColor(linkHoverColor);
            g.drawText(face, text, 0);
            dc->setTextColor(old);
        } else {
            g.drawText(face, text, 0);
        }
        return;
    }
    g.drawButton(face, text, colorStyle, pressed, !isWindowEnabled(getHandle()), icon, iconPosition,
                 shadow, true, !flat, customFillColor, customTextColor);
    if (!shadow && dc)
        dc->frameRect(client, borderColor);
    if (dc && getFocus() == getHandle() && face.width() > 6 && face.height() > 6)
        dc->drawFocusRect(Rect{face.left + 3, face.top + 3, face.right - 3, face.bottom - 3});
}

void Button::press() {
    if (isWindow(getHandle()) && isWindowEnabled(getHandle()))
        fireAction(commandId, text);
}

bool Button::onKey(const KeyEvent& event) {
    if (event.key != NamedKey::Enter && !event.isCharacter(L' '))
        return false;
    press();
    return true;
}

bool Button::onPointer(const PointerEvent& event) {
    if (event.kind == PointerKind::Press && event.button == PointerButton::Left) {
        pointerPressed(event);
        return true;
    }
    if (event.kind == PointerKind::Release) {
        pointerReleased(event);
        return true;
    }
    return Component::onPointer(event);
}

void Button::pointerPressed(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    if (!insideInclusive(getClientRect(getHandle()), x, y))
        return;
    pressed = true;
    setCapture(getHandle());
    repaint();
}

void Button::pointerReleased(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    if (!pressed)
        return;
    releaseCapture();
    pressed = false;
    repaint();
    if (insideInclusive(getClientRect(getHandle()), x, y))
        fireAction(commandId, text); // last: the listener may close what holds the button
}

void Button::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::PushButton;
    info.name = text;
    info.actions = {actionPress};
}

} // namespace tv
