#pragma once
// Toolbar: a horizontal strip of flat buttons, each a caption with an optional icon, laid out
// left to right by the width of their captions. When they do not all fit, a ">" area at the right
// end scrolls the strip by one button per click and a "<" area at the left end scrolls it back;
// the wheel scrolls it too. A press and release on an enabled button tells the actionListener
// (sourceId = the toolbar's id, commandId = the button's index, text = its caption).
//
// Layout happens at paint: the rectangles, `last` and `overflow` describe what was drawn last, and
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

    std::vector<ToolbarButton> buttons;
    int first = 0;    // index of the first button drawn
    int last = -1;    // index of the last button drawn at the last paint
    int pressed = -1; // the button under a pressed mouse button, -1 for none
    // The button the keyboard is on while the toolbar has the focus (Left/Right move it, Enter
    // or Space press it); -1 before the toolbar first had the focus.
    int keyboardButton = -1;
    bool overflow = false;         // at the last paint a drawn button reached under the ">" area
    platform::Rect leftArrowRect;  // empty while the strip is not scrolled
    platform::Rect rightArrowRect; // the ">" area (also when no arrow is drawn in it)

    // Appends an enabled button and repaints; answers its index.
    int addButton(int buttonId, const std::wstring& text, const IconSpec& icon = {},
                  IconPosition iconPosition = IconPosition::Left);
    // A disabled button cannot be pressed and draws its caption in disabledTextColor.
    void setButtonDisabled(int index, bool disabled);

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
    // Enter and Space: the button the arrows reached, as a click on it.
    void pressKeyboardButton();
    int count() const { return static_cast<int>(buttons.size()); }
    // Whether ">" scrolls: a button is hidden or cut off on the right.
    bool canScrollRight() const;

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
    void pointerReleased(const PointerEvent& event);
    bool wheelTurned(const PointerEvent& event);
};

} // namespace tv
