#pragma once
// ButtonMenu: a vertical list of large entries under an optional title bar, scrolled by a drawn
// vertical scrollbar, the arrow and page keys, Home and End, and the wheel. Entries are boxed
// (caption centred in a frame) or links (underlined caption). Pressing an entry selects it -
// with showSelection it stays highlighted - and releasing the mouse on it tells the
// selectionChangeListener (sourceId = the menu's id, index = the entry, text = its caption).
// The keys only scroll; they never change the selection.
//
// Layout happens at paint: the entries' rectangles, scroll.last, scroll.visible and
// partialLastLine describe what was drawn last, and every hit test uses them.

#include "platform/Geometry.h"
#include "toolkit/controls/ScrollView.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/Component.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct ButtonMenuEntry {
    std::wstring key; // the owner's key; the caption when the owner gives none
    std::wstring text;
    bool disabled = false;
    platform::Rect rect; // where it was drawn at the last paint; empty when it was not drawn
};

class ButtonMenu : public ScrollView<Component>, public AccessibleParts {
public:
    static constexpr int titleHeight = 35;

    ButtonMenu();

    std::wstring title; // title bar text (none when empty); also the window text
    std::vector<ButtonMenuEntry> entries;
    IconPosition iconPosition = IconPosition::Left; // Above or Below: rows of 90 pixels, else 48
    bool showSelection = false; // keep the selected entry highlighted
    int selected = -1;          // the entry last clicked
    int entryStyle = 1;         // 1: boxed entries; anything else: link entries
    int pressed = -1;           // the entry under a pressed mouse button

    // Appends an entry (key = `key`, or the caption when it is empty), repaints and answers its
    // index.
    int addEntry(const std::wstring& text, const std::wstring& key = L"");
    void setTitle(const std::wstring& text);
    // Moves the highlight without telling the listener; -1 for none.
    void setSelected(int index);
    // A disabled entry cannot be clicked and draws its caption in disabledTextColor.
    void setEntryDisabled(int index, bool disabled);
    // Pixels from one row's top to the next.
    int rowPitch() const {
        return iconPosition == IconPosition::Above || iconPosition == IconPosition::Below ? 90 : 48;
    }

    void describeAccessible(platform::AccessibleInfo& info) override;
    AccessibleParts* accessibleParts() override { return this; }
    void partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) override;
    bool describePart(std::uint64_t part, platform::AccessibleInfo& info) override;
    void doPartAction(std::uint64_t part, int index) override;
    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    void paint(Graphics& graphics) override;
    // The keyboard: Up/Down (and the page keys) scroll as for every view; Ctrl+Down and Ctrl+Up
    // choose the next and the previous entry, a letter the next entry starting with it, and
    // Enter or Space the selected entry again, each as a click on it would.
    bool onKey(const KeyEvent& event) override;
    // Chooses an entry as a click on it does (nothing for a disabled or missing one).
    void choose(int index);
    // Chooses the next entry after the selected one whose caption starts with `code`.
    bool chooseByLetter(wchar_t code, bool ctrl);
    bool onPointer(const PointerEvent& event) override;

protected:
    std::int64_t scrollTotal() const override { return count(); }
    void scrollTo(std::int64_t first) override;
    // Paging moves by the rows shown completely, so that a row cut off at the bottom becomes the
    // top row and is seen whole; End shows the last entry whole.
    int pageStep() const override { return std::max(1, completeRows_); }

private:
    std::int64_t count() const { return static_cast<std::int64_t>(entries.size()); }
    // Keeps the top on an entry; answers whether it changed.
    bool setFirst(std::int64_t position);

    int completeRows_ = 1; // rows shown completely at the last paint

    int selectedBeforePress_ = -1; // put back when a press is released off its entry

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
    void pointerReleased(const PointerEvent& event);
    void rightPressed(const PointerEvent& event);
    // A part of a notch stays with the menu, so that its parent does not count it again.
    bool wheelTurned(const PointerEvent& event);
};

} // namespace tv
