#include "toolkit/controls/ComboBox.h"

#include "platform/ComboBoxClass.h"
#include "platform/EditClass.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/Window.h"

namespace tv {

using namespace platform;

namespace {

std::intptr_t textArg(const std::wstring& text) {
    return reinterpret_cast<std::intptr_t>(&text);
}

// Item `index` of the control's list; empty for a bad index.
std::wstring itemText(Hwnd combo, int index) {
    std::wstring text;
    if (sendMessage(combo, kCbGetLbText, index, reinterpret_cast<std::intptr_t>(&text)) == CB_ERR)
        return {};
    return text;
}

} // namespace

ComboBox::ComboBox() {
    typeName = L"ComboBox";
}

void ComboBox::addItem(const std::wstring& text) {
    items.push_back(text);
    if (isWindow(getHandle()))
        sendMessage(getHandle(), kCbAddString, 0, textArg(text));
}

void ComboBox::clearItems() {
    items.clear();
    if (isWindow(getHandle()))
        sendMessage(getHandle(), kCbResetContent);
}

void ComboBox::setSelectedText(const std::wstring& text) {
    selectedText = text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) {
            if (isWindow(getHandle()))
                sendMessage(getHandle(), kCbSetCurSel, static_cast<std::intptr_t>(i));
            return;
        }
    }
}

int ComboBox::getSelectedIndex() const {
    if (!isWindow(getHandle()))
        return -1;
    auto index = static_cast<int>(sendMessage(getHandle(), kCbGetCurSel));
    return index < 0 ? -1 : index;
}

std::wstring ComboBox::getSelectedText() {
    int index = getSelectedIndex();
    if (index < 0)
        return {};
    selectedText = itemText(getHandle(), index);
    return selectedText;
}

bool ComboBox::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                               std::wstring& className, bool& registerClass) {
    windowText.clear();
    style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_HASSTRINGS |
            CBS_DROPDOWNLIST;
    className = kComboBoxClassName;
    registerClass = false;
    return true;
}

void ComboBox::onCreated() {
    for (const std::wstring& item : items)
        sendMessage(getHandle(), kCbAddString, 0, textArg(item));
    if (!selectedText.empty())
        setSelectedText(selectedText);
}

void ComboBox::onListSelect(Hwnd control, int index, const std::wstring& text, MessageContext&) {
    if (!getHandle() || control != getHandle() || index < 0)
        return;
    selectedText = text;
    fireSelectionChange(index, text);
}

void ComboBox::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::ComboBox;
    info.states |= accessibleState::Focusable;
    if (isWindow(getHandle()) && sendMessage(getHandle(), kCbGetDroppedState) != 0)
        info.states |= accessibleState::Expanded;
    info.description = isWindow(getHandle()) ? getWindowText(getHandle()) : selectedText;
    info.actions = {actionOpen};
}

void ComboBox::doAccessibleAction(std::uint64_t part, int index) {
    (void)index;
    if (part == 0 && isWindow(getHandle())) {
        setFocus(getHandle());
        sendMessage(getHandle(), kCbShowDropdown, 1);
    }
}

} // namespace tv
