#pragma once
// ComboBox: the toolkit's drop-down choice over the layer's "COMBOBOX" control (drop-down-list
// kind: the user picks one of the listed texts and cannot type a new one). The item texts and
// the selected text are kept in the object, so both can be set before the window exists; the
// control is filled when the window is created. Every choice the user makes is told to the
// selectionChangeListener (sourceId = id, index and text of the chosen item); setting the
// selection from the program tells nobody.
//
// In a GridPanel a combo box's window is 150 pixels high: the face keeps its own height and the
// rest is room for the dropped list.

#include "toolkit/core/Accessible.h"
#include "toolkit/core/Component.h"

#include <string>
#include <vector>

namespace tv {

class ComboBox : public Component, public AccessibleParts {
public:
    ComboBox();

    // The item texts, in the order they were added (the list is not sorted).
    const std::vector<std::wstring>& items() const { return items_; }
    // Appends an item (to the open list too when the window exists).
    void addItem(const std::wstring& text);
    // Replaces every item; nothing happens when the list is the same.
    void setItems(const std::vector<std::wstring>& texts);
    // Removes every item; selectedText() stays as it was.
    void clearItems();
    // The last selected or set text (it need not be an item).
    const std::wstring& selectedText() const { return selectedText_; }
    // Stores the text and, when the window exists, selects the first item equal to it (exact,
    // case-sensitive). When no item matches the shown choice is left as it was.
    void setSelectedText(const std::wstring& text);
    // The selected item's text (also stored as selectedText()); empty without a window or without
    // a selection.
    std::wstring getSelectedText();
    // The selected item's index; -1 without a window or without a selection.
    int getSelectedIndex() const;

    // To a screen reader the combo box holds its list (part 1) and the list its items (part 2 on,
    // one per item), as the dropped list shows them.
    void describeAccessible(platform::AccessibleInfo& info) override;
    void doAccessibleAction(std::uint64_t part, int index) override;
    AccessibleParts* accessibleParts() override { return this; }
    void partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) override;
    bool describePart(std::uint64_t part, platform::AccessibleInfo& info) override;
    std::uint64_t partParent(std::uint64_t part) override { return part > 1 ? 1 : 0; }
    // Chooses the item as a click on it in the list would (the listener hears of a change).
    void doPartAction(std::uint64_t part, int index) override;
    bool getCreateParams(std::wstring& windowText, std::uint32_t& style, std::wstring& className,
                         bool& registerClass) override;
    void onCreated() override;
    int getPreferredHeight() override { return 25; }
    // The window's height tells how far the list may drop (the face keeps its own height).
    int heightInCell(int) override { return 150; }
    void onListSelect(platform::Hwnd control, int index, const std::wstring& text,
                      MessageContext& context) override;

private:
    std::vector<std::wstring> items_;
    std::wstring selectedText_;
};

} // namespace tv
