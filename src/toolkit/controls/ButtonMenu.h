#pragma once
// ButtonMenu: a vertical list of large entries under an optional title bar, scrolled by a drawn
// vertical scrollbar, the arrow and page keys, Home and End, and the wheel. Entries are boxed
// (caption centred in a frame) or links (underlined caption). Pressing an entry selects it -
// with showSelection it stays highlighted - and releasing the mouse on it tells the
// selectionChangeListener (sourceId = the menu's id, index = the entry, text = its caption).
// The keys only scroll; they never change the selection.
//
// Layout happens at paint: the entries' rectangles, `last`, `visibleCount` and partialLastLine
// describe what was drawn last, and every hit test uses them.

#include "platform/Geometry.h"
#include "toolkit/controls/Scrollbar.h"
#include "toolkit/core/Component.h"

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

class ButtonMenu : public Component, public ScrollbarListener {
public:
    static constexpr int titleHeight = 35;

    ButtonMenu();

    std::wstring title; // title bar text (none when empty); also the window text
    std::vector<ButtonMenuEntry> entries;
    int iconPosition = 1;       // 2 or 4: rows of 90 pixels; anything else: rows of 48
    bool showSelection = false; // keep the selected entry highlighted
    int visibleCount = 1;       // rows shown at the last paint, a partly shown last one included
    std::int64_t first = 0;     // index of the top row
    std::int64_t last = 0;      // index of the bottom row drawn at the last paint
    int selected = -1;          // the entry last clicked
    int entryStyle = 1;         // 1: boxed entries; anything else: link entries
    int pressed = -1;           // the entry under a pressed mouse button
    Scrollbar scrollbar;

    // Appends an entry (key = `key`, or the caption when it is empty), repaints and answers its
    // index.
    int addEntry(const std::wstring& text, const std::wstring& key = L"");
    void setTitle(const std::wstring& text);
    // Moves the highlight without telling the listener; -1 for none.
    void setSelected(int index);
    // A disabled entry cannot be clicked and draws its caption in disabledTextColor.
    void setEntryDisabled(int index, bool disabled);
    // Pixels from one row's top to the next.
    int rowPitch() const { return iconPosition == 2 || iconPosition == 4 ? 90 : 48; }

    bool getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    void paint(Graphics& graphics) override;
    void onMouseDown(platform::Hwnd window, int x, int y, int clicks, bool shift,
                     bool ctrl) override;
    void onMouseUp(platform::Hwnd window, int x, int y, bool shift, bool ctrl) override;
    void onRightMouseDown(platform::Hwnd window, int x, int y, bool shift, bool ctrl) override;
    void onMouseMove(platform::Hwnd window, int x, int y, bool shift, bool ctrl) override;
    bool onMouseWheel(platform::Hwnd window, int x, int y, int notches) override;
    void onKeyUp(bool shift, bool ctrl) override;
    void onKeyDown(bool shift, bool ctrl) override;
    void onKeyPageUp(bool shift, bool ctrl) override;
    void onKeyPageDown(bool shift, bool ctrl) override;
    void onKeyHome(bool shift, bool ctrl) override;
    void onKeyEnd(bool shift, bool ctrl) override;

    // ScrollbarListener
    void onScroll(int position) override;
    void onScrollbarRepaint() override;

private:
    std::int64_t count() const { return static_cast<std::int64_t>(entries.size()); }
    // Whether the end of the list is not yet (completely) in view.
    bool canScrollDown() const { return last < count() - 1 || partialLastLine; }
    // Keeps `first` on an entry; answers whether it changed.
    bool setFirst(std::int64_t position);
    // Rows a page key moves by.
    std::int64_t pageStep() const;

    int completeRows_ = 1;     // rows shown completely at the last paint
    bool partialSlot_ = false; // the window had room for a partly shown row at the last paint

    int selectedBeforePress_ = -1; // put back when a press is released off its entry
};

} // namespace tv
