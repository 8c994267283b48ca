#pragma once
// ButtonMenu: a vertical list of large entries under an optional title bar, scrolled by a drawn
// vertical scrollbar, the arrow and page keys, Home and End, and the wheel. Entries are boxed
// (caption centred in a frame) or links (underlined caption). Pressing an entry selects it -
// with showSelection it stays highlighted - and releasing the mouse on it tells the
// selectionChangeListener (sourceId = the menu's id, index = the entry, text = its caption);
// released elsewhere, the entry stays selected and nobody is told.
// The keys only scroll; they never change the selection. Page Up, Page Down and End move by the
// rows in view, a partly shown last one included.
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

    // What is drawn. Each setter repaints a window that exists once, and only when the value
    // changed.
    // The entries, top to bottom.
    const std::vector<ButtonMenuEntry>& entries() const { return entries_; }
    // Appends an entry (key = `key`, or the caption when it is empty), repaints and answers its
    // index.
    int addEntry(const std::wstring& text, const std::wstring& key = L"");
    // Replaces every entry (an empty key becomes the caption); a selection past the new end is
    // dropped.
    void setEntries(std::vector<ButtonMenuEntry> entries);
    void clearEntries();
    // A disabled entry cannot be clicked and draws its caption in disabledTextColor.
    void setEntryDisabled(int index, bool disabled);
    // Title bar text (none when empty); also the window text.
    const std::wstring& title() const { return title_; }
    void setTitle(const std::wstring& text);
    // The entry last clicked, -1 for none.
    int selected() const { return selected_; }
    // Moves the highlight without telling the listener; -1 for none. An index past the entries
    // is kept and applied once its entry comes (an owner may choose before it fills the menu).
    void setSelected(int index);
    // Above or Below: rows of 90 pixels, else 48.
    IconPosition iconPosition() const { return iconPosition_; }
    void setIconPosition(IconPosition position);
    // Keep the selected entry highlighted.
    bool showsSelection() const { return showSelection_; }
    void setShowSelection(bool on);
    // 1: boxed entries; anything else: link entries.
    int entryStyle() const { return entryStyle_; }
    void setEntryStyle(int style);
    // The entry under a pressed mouse button, -1 for none.
    int pressed() const { return pressed_; }
    // The entry shown at the top from the next paint on.
    using ScrollView<Component>::setScrollFirst;
    // Pixels from one row's top to the next.
    int rowPitch() const {
        return iconPosition_ == IconPosition::Above || iconPosition_ == IconPosition::Below ? 90
                                                                                            : 48;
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

private:
    std::wstring title_;
    std::vector<ButtonMenuEntry> entries_;
    IconPosition iconPosition_ = IconPosition::Left;
    bool showSelection_ = false;
    int selected_ = -1;
    int wantedSelection_ = -1; // set before its entry came; -1 for none
    int entryStyle_ = 1;
    int pressed_ = -1;

    std::int64_t count() const { return static_cast<std::int64_t>(entries_.size()); }
    // Forgets the press, and a selection past the end, once the entries were replaced.
    void forgetGoneEntries();
    // Selects the entry the owner asked for before it existed, once it does.
    void applyWantedSelection();
    // Keeps the top on an entry; answers whether it changed.
    bool setFirst(std::int64_t position);

    // The parts of onPointer.
    void pointerPressed(const PointerEvent& event);
    void pointerReleased(const PointerEvent& event);
    void rightPressed(const PointerEvent& event);
    // A part of a notch stays with the menu, so that its parent does not count it again.
    bool wheelTurned(const PointerEvent& event);
};

} // namespace tv
