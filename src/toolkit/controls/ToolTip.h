#pragma once
// ToolTip: the one message balloon of the program. Dialogs and screens put a validation or
// status message into it with a button colour style and show it at the bottom-right corner of
// their top-level window, where it stays for ten seconds, until it is clicked, or until a click
// anywhere else in the program.

#include "toolkit/core/Component.h"

#include <string>

namespace tv {

class ToolTip : public Component {
public:
    static constexpr std::uintptr_t hideTimerId = 10293;
    static constexpr unsigned hideAfterMs = 10000;
    static constexpr int width = 300;

    ToolTip();

    // The message and its colour style. Each setter repaints a window that exists when the value
    // changes; the same value again changes nothing.
    const std::wstring& text() const { return text_; }
    void setText(const std::wstring& message);
    ButtonStyle colorStyle() const { return colorStyle_; }
    void setColorStyle(ButtonStyle style);

    // Height of the balloon for a message of that many characters: 22 pixels per started 35
    // characters plus 66, kept between 75 and 400.
    static int heightFor(std::size_t characters);

    void describeAccessible(platform::AccessibleInfo& info) override;
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override {}
    void paint(Graphics& graphics) override;
    bool onPointer(const PointerEvent& event) override;
    void onTimer(std::uintptr_t timerId) override;

    void hide();
    // Hides the balloon and forgets its message, so that showToolTip shows nothing until a new
    // one is set.
    void clear();

private:
    std::wstring text_;
    ButtonStyle colorStyle_ = ButtonStyle::Blue;

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
};

// The program's balloon (made on first use).
ToolTip& messageToolTip();

// Places the balloon at the bottom-right corner of the top of `anchor`'s parent chain (for a
// component in a dialog, through the dialog's owner: the main window) and shows it for ten
// seconds (restarting the period). Does nothing when its text is empty; hides it when there is no
// anchor or the balloon has no window.
void showToolTip(Component* anchor);

// The usual way to show a message: makes the balloon's window (owned by the anchor's window)
// when needed, sets the text and colour style and shows it.
void showBalloon(Component* anchor, const std::wstring& text,
                 ButtonStyle colorStyle = ButtonStyle::Blue);

} // namespace tv
