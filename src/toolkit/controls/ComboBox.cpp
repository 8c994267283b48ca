/*
 * Wraps the platform's drop-down list combo box. It keeps its own copy of the items and of the
 * chosen text, sends changes to the native control whenever the window exists, and replays both in
 * onCreated once it is made. A selection reaches the program through onListSelect from the list or
 * doPartAction from a screen reader; each announces the change, then calls the listener. Screen
 * readers see part 1 as the list and item i as part i + 2.
 */
#include "toolkit/controls/ComboBox.h"

#include "platform/ComboBoxClass.h"
#include "platform/EditClass.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/Window.h"

#include <algorithm>

namespace tv {

using namespace platform;

namespace {

// Part 0 is the combo itself.
constexpr std::uint64_t listPart = 1;
constexpr std::uint64_t firstItemPart = 2;

// Passes the string's address as the message argument; the string must still exist while the
// message is handled.
std::intptr_t textArg(const std::wstring& text) {
    return reinterpret_cast<std::intptr_t>(&text);
}

// Item `index` of the control's list; empty for a bad index.
std::wstring itemText(Hwnd combo, int index) {
    std::wstring text;
    // CB_ERR marks an index the control does not have.
    if (sendMessage(combo, kCbGetLbText, index, reinterpret_cast<std::intptr_t>(&text)) == CB_ERR)
        return {};
    return text;
}

} // namespace

ComboBox::ComboBox() {
    typeName = L"ComboBox";
}

// Items added before creation are only stored; onCreated sends them.
void ComboBox::addItem(const std::wstring& text) {
    items_.push_back(text);
    if (isWindow(getHandle()))
        sendMessage(getHandle(), kCbAddString, 0, textArg(text));
}

void ComboBox::setItems(const std::vector<std::wstring>& texts) {
    // An unchanged list is left alone, so the control keeps its current selection.
    if (items_ == texts)
        return;
    clearItems();
    for (const std::wstring& text : texts)
        addItem(text);
}

void ComboBox::clearItems() {
    if (items_.empty())
        return;
    items_.clear();
    if (isWindow(getHandle()))
        sendMessage(getHandle(), kCbResetContent);
}

// The text is remembered even when no item matches or no window exists yet, so onCreated can apply
// it later. A match that is already selected is not announced again.
void ComboBox::setSelectedText(const std::wstring& text) {
    selectedText_ = text;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == text) {
            if (isWindow(getHandle()) && getSelectedIndex() != static_cast<int>(i)) {
                sendMessage(getHandle(), kCbSetCurSel, static_cast<std::intptr_t>(i));
                tv::notifyAccessible(AccessibleEventKind::SelectionChanged, *this, listPart);
            }
            return;
        }
    }
}

int ComboBox::getSelectedIndex() const {
    if (!isWindow(getHandle()))
        return -1;
    auto index = static_cast<int>(sendMessage(getHandle(), kCbGetCurSel));
    // Any negative answer, such as CB_ERR for no selection, becomes -1.
    return index < 0 ? -1 : index;
}

// Refreshes the remembered text from the control; with nothing selected it returns empty and keeps
// the remembered text.
std::wstring ComboBox::getSelectedText() {
    int index = getSelectedIndex();
    if (index < 0)
        return {};
    selectedText_ = itemText(getHandle(), index);
    return selectedText_;
}

bool ComboBox::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                               std::wstring& className, bool& registerClass) {
    windowText.clear();
    // CBS_DROPDOWNLIST allows choosing only from the list, with no typing; the platform class is
    // used as it is, so nothing is registered.
    style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_HASSTRINGS |
            CBS_DROPDOWNLIST;
    className = kComboBoxClassName;
    registerClass = false;
    return true;
}

// Replays the stored items, then the remembered selection, since neither could reach the control
// before the window existed.
void ComboBox::onCreated() {
    for (const std::wstring& item : items_)
        sendMessage(getHandle(), kCbAddString, 0, textArg(item));
    if (!selectedText_.empty())
        setSelectedText(selectedText_);
}

void ComboBox::onListSelect(Hwnd control, int index, const std::wstring& text, MessageContext&) {
    // Ignores messages for other controls and list events without a selected index.
    if (!getHandle() || control != getHandle() || index < 0)
        return;
    selectedText_ = text;
    tv::notifyAccessible(AccessibleEventKind::SelectionChanged, *this, listPart);
    fireSelectionChange(index, text);
}

void ComboBox::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::ComboBox;
    info.states |= accessibleState::Focusable;
    // Expanded while the drop-down list is open.
    if (isWindow(getHandle()) && sendMessage(getHandle(), kCbGetDroppedState) != 0)
        info.states |= accessibleState::Expanded;
    // Before creation the remembered text is used as the description.
    info.description = isWindow(getHandle()) ? getWindowText(getHandle()) : selectedText_;
    info.actions = {actionOpen};
}

// Only part 0 has this action: it focuses the control and drops its list.
void ComboBox::doAccessibleAction(std::uint64_t part, int index) {
    (void)index;
    if (part == 0 && isWindow(getHandle())) {
        setFocus(getHandle());
        sendMessage(getHandle(), kCbShowDropdown, 1);
    }
}

void ComboBox::partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) {
    if (part == 0) {
        out.push_back(listPart);
        return;
    }
    if (part != listPart)
        return;
    // Counts come from the control once it exists, a negative answer counting as none; before
    // that, from the stored items.
    const std::size_t count = isWindow(getHandle())
                                  ? static_cast<std::size_t>(std::max<std::intptr_t>(
                                        0, sendMessage(getHandle(), kCbGetCount)))
                                  : items_.size();
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(firstItemPart + i);
}

bool ComboBox::describePart(std::uint64_t part, AccessibleInfo& info) {
    const Hwnd self = getHandle();
    if (!isWindow(self) || part == 0)
        return false;
    // The list window is asked for only while the list is dropped; otherwise the handle stays null
    // and the list gets no bounds.
    const bool dropped = sendMessage(self, kCbGetDroppedState) != 0;
    const Hwnd list =
        dropped ? Hwnd{static_cast<std::uint32_t>(sendMessage(self, kCbGetListWindow))} : Hwnd{};
    const bool listShown = isWindow(list) && isWindowVisible(list);
    const unsigned enabled = isWindowEnabled(self) ? accessibleState::Enabled : 0u;
    if (part == listPart) {
        info.role = AccessibleRole::List;
        info.states |= enabled;
        if (listShown) {
            info.states |= accessibleState::Showing;
            info.bounds = getWindowRect(list);
        }
        return true;
    }
    const auto count =
        static_cast<std::uint64_t>(std::max<std::intptr_t>(0, sendMessage(self, kCbGetCount)));
    const std::uint64_t index = part - firstItemPart;
    // Parts below 2 or past the last item are refused.
    if (part < firstItemPart || index >= count)
        return false;
    info.role = AccessibleRole::ListItem;
    info.name = itemText(self, static_cast<int>(index));
    info.states |= enabled | accessibleState::Selectable;
    if (static_cast<int>(index) == getSelectedIndex())
        info.states |= accessibleState::Selected;
    // Where the open list draws the item is known for certain only while every item fits in it
    // (a longer list scrolls by itself); a scrolled item has no place to tell.
    const int rowHeight = static_cast<int>(sendMessage(self, kCbGetItemHeight));
    if (listShown && rowHeight > 0) {
        const Rect area = getWindowRect(list);
        // Rows that fit inside the list's 1-pixel border: a 102-pixel list with 20-pixel rows
        // holds 5, and then item 2 of 5 starts at area.top + 41.
        const auto rows = static_cast<std::uint64_t>(std::max(0, area.height() - 2) / rowHeight);
        if (count <= rows) {
            const int top = area.top + 1 + static_cast<int>(index) * rowHeight;
            info.bounds = Rect{area.left + 1, top, area.right - 1, top + rowHeight};
            info.states |= accessibleState::Showing;
        }
    }
    info.actions = {actionActivate};
    return true;
}

void ComboBox::doPartAction(std::uint64_t part, int index) {
    (void)index;
    const Hwnd self = getHandle();
    // Disabled controls and parts that are not items ignore the action.
    if (!isWindow(self) || !isWindowEnabled(self) || part < firstItemPart)
        return;
    const auto item = static_cast<int>(part - firstItemPart);
    if (item >= static_cast<int>(sendMessage(self, kCbGetCount)))
        return;
    // An open list is closed first, as choosing from it would close it.
    if (sendMessage(self, kCbGetDroppedState) != 0)
        sendMessage(self, kCbShowDropdown, 0);
    if (item == getSelectedIndex())
        return; // choosing the chosen item again tells nobody, as in the list
    sendMessage(self, kCbSetCurSel, item);
    selectedText_ = itemText(self, item);
    tv::notifyAccessible(AccessibleEventKind::SelectionChanged, *this, listPart);
    const std::wstring chosen = selectedText_; // the listener may change the items
    fireSelectionChange(item, chosen);
}

} // namespace tv
