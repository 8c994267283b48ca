#pragma once
// Toolbar: a horizontal strip of flat buttons, each a caption with an optional icon, laid out
// left to right by the width of their captions. When they do not all fit, a ">" area at the right
// end scrolls the strip by one button per click and a "<" area at the left end scrolls it back;
// the wheel scrolls it too. A press and release on an enabled button tells the actionListener
// (sourceId = the toolbar's id, commandId = the button's index, text = its caption).
//
// Layout happens at paint: the rectangles, last() and overflows() describe what was drawn last, and
// every hit test uses them.

#include "platform/Geometry.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/Component.h"
#include "toolkit/draw/Icons.h"

#include <string>
#include <vector>

namespace tv {

struct ToolbarButton {
    int id = 0; // the owner's number for the button; kept, not sent (events carry the index)
    std::wstring text;
    IconSpec icon;
    IconPosition iconPosition = IconPosition::Left;
    bool disabled = false;
    platform::Rect rect; // where it was drawn at the last paint; empty when it was not drawn
};

class Toolbar : public Component, public AccessibleParts {
public:
    static constexpr int arrowWidth = 20;

    Toolbar();

    // The buttons, in strip order. Each change below repaints a window that exists once, and
    // only when something changed.
    const std::vector<ToolbarButton>& buttons() const { return buttons_; }
    // Appends an enabled button and repaints; answers its index.
    int addButton(int buttonId, const std::wstring& text, const IconSpec& icon = {},
                  IconPosition iconPosition = IconPosition::Left);
    // Replaces every button (their rectangles are worked out at the next paint).
    void setButtons(std::vector<ToolbarButton> buttons);
    void clearButtons();
    // A disabled button cannot be pressed and draws its caption in disabledTextColor.
    void setButtonDisabled(int index, bool disabled);

    // Index of the first button drawn; paint keeps it on a button.
    int first() const { return first_; }
    void setFirst(int index);
    // The button under a pressed mouse button, -1 for none.
    int pressed() const { return pressed_; }
    // The button the keyboard is on while the toolbar has the focus (Left/Right move it, Enter
    // or Space press it); -1 before the toolbar first had the focus.
    int keyboardButton() const { return keyboardButton_; }

    // What the last paint drew.
    int last() const { return last_; } // index of the last button drawn
    // A drawn button reached under the ">" area.
    bool overflows() const { return overflow_; }
    const platform::Rect& leftArrowRect() const { return leftArrowRect_; } // empty: not scrolled
    // The ">" area (also when no arrow is drawn in it).
    const platform::Rect& rightArrowRect() const { return rightArrowRect_; }

    void describeAccessible(platform::AccessibleInfo& info) override;
    AccessibleParts* accessibleParts() override { return this; }
    void partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) override;
    bool describePart(std::uint64_t part, platform::AccessibleInfo& info) override;
    void doPartAction(std::uint64_t part, int index) override;
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override {}
    void paint(Graphics& graphics) override;
    bool onPointer(const PointerEvent& event) override;
    bool onKey(const KeyEvent& event) override;
    void onSetFocus() override;
    void onKillFocus() override { repaint(); }

private:
    std::vector<ToolbarButton> buttons_;
    int first_ = 0;
    int last_ = -1;
    int pressed_ = -1;
    int keyboardButton_ = -1;
    bool overflow_ = false;
    platform::Rect leftArrowRect_;
    platform::Rect rightArrowRect_;

    // Forgets the press and a keyboard place past the end once the buttons were replaced.
    void resetAfterNewButtons();
    // Enter and Space: the button the arrows reached, as a click on it.
    void pressKeyboardButton();
    int count() const { return static_cast<int>(buttons_.size()); }
    // Whether ">" scrolls: a button is hidden or cut off on the right.
    bool canScrollRight() const;

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
    void pointerReleased(const PointerEvent& event);
    bool wheelTurned(const PointerEvent& event);
};

} // namespace tv
