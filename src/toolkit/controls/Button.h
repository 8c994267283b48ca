#pragma once
// Button: a self-drawn push button with a caption, an optional icon, a colour style, a gradient
// or flat face, an optional drop shadow and a "link" look. A press and release inside it tells
// its actionListener (sourceId = the button's id, commandId, text = the caption). Tab reaches a
// button (unless it is not `focusable`); Enter or Space presses the focused button as a click
// does, and a dotted frame shows where the focus is. A click does not take the focus. No hover
// state apart from the link look.

#include "platform/Geometry.h"
#include "toolkit/core/Component.h"
#include "toolkit/draw/Icons.h"

#include <string>

namespace tv {

class Button : public Component {
public:
    Button();
    explicit Button(std::wstring caption);

    std::wstring text;
    ButtonStyle colorStyle = ButtonStyle::Default;
    bool link = false;  // draw only the caption, like a hyperlink
    bool shadow = true; // raised look: the face is 2 pixels smaller on the right and bottom
    bool flat = false;  // solid face with an outline instead of the gradient
    platform::Colorref customFillColor;
    platform::Colorref customTextColor;
    bool pressed = false; // the mouse went down inside and has not been released
    IconSpec icon;
    IconPosition iconPosition = IconPosition::Left;
    bool focusable = true; // a tab stop; read when the window is made

    // Setters that repaint.
    void setText(const std::wstring& caption);
    void setColorStyle(ButtonStyle style);
    void setIcon(const IconSpec& spec, IconPosition position = IconPosition::Left);

    void describeAccessible(platform::AccessibleInfo& info) override;
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    void paint(Graphics& graphics) override;
    bool onPointer(const PointerEvent& event) override;
    // Enter and Space press it.
    bool onKey(const KeyEvent& event) override;
    void onSetFocus() override { repaint(); }
    void onKillFocus() override { repaint(); }
    // Tells the listener as a click inside would.
    void press();

private:
    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
    void pointerReleased(const PointerEvent& event);
};

} // namespace tv
