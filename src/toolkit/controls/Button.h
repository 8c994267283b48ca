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

    bool pressed = false;  // the mouse went down inside and has not been released
    bool focusable = true; // a tab stop; read when the window is made

    // What is drawn. Each setter repaints a window that exists when the value changes; the same
    // value again changes nothing.
    const std::wstring& text() const { return text_; }
    void setText(const std::wstring& caption);
    ButtonStyle colorStyle() const { return colorStyle_; }
    void setColorStyle(ButtonStyle style);
    const IconSpec& icon() const { return icon_; }
    IconPosition iconPosition() const { return iconPosition_; }
    void setIcon(const IconSpec& spec, IconPosition position = IconPosition::Left);
    // Only the caption, like a hyperlink.
    bool isLink() const { return link_; }
    void setLink(bool on);
    // Raised look: the face is 2 pixels smaller on the right and bottom.
    bool hasShadow() const { return shadow_; }
    void setShadow(bool on);
    // A solid face with an outline instead of the gradient.
    bool isFlat() const { return flat_; }
    void setFlat(bool on);
    // Fill and caption colours for the custom style.
    platform::Colorref customFillColor() const { return customFillColor_; }
    platform::Colorref customTextColor() const { return customTextColor_; }
    void setCustomColors(platform::Colorref fill, platform::Colorref caption);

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
    std::wstring text_;
    ButtonStyle colorStyle_ = ButtonStyle::Default;
    IconSpec icon_;
    IconPosition iconPosition_ = IconPosition::Left;
    bool link_ = false;
    bool shadow_ = true;
    bool flat_ = false;
    platform::Colorref customFillColor_;
    platform::Colorref customTextColor_;

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
    void pointerReleased(const PointerEvent& event);
};

} // namespace tv
