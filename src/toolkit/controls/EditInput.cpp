#include "toolkit/controls/EditInput.h"

#include "platform/ComboBoxClass.h"
#include "platform/EditClass.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/controls/Button.h"

namespace tv {

using namespace platform;

void EditInput::setText(const std::wstring& value) {
    // Stored first, so the update notification the window sends finds nothing changed.
    text = value;
    if (isWindow(getHandle()))
        setWindowText(getHandle(), text);
}

std::wstring EditInput::getText() {
    if (isWindow(getHandle()))
        text = getWindowText(getHandle());
    return text;
}

void EditInput::onEditUpdate(Hwnd control, const std::wstring&, MessageContext&) {
    if (!getHandle() || control != getHandle())
        return;
    // The notification carries at most notificationTextLimit characters; the stored text must
    // keep all of them, or a longer text would be cut short once the window is gone.
    std::wstring whole = getWindowText(getHandle());
    if (whole == text && !tellEveryUpdate_)
        return;
    std::wstring old = std::move(text);
    text = std::move(whole);
    fireDataChange(notificationText(old), notificationText(text));
}

void EditInput::editCreateParams(std::wstring& windowText, std::uint32_t& style,
                                 std::wstring& className, bool& registerClass,
                                 std::uint32_t ownStyle) const {
    windowText = text;
    style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ownStyle;
    if (readOnly)
        style |= ES_READONLY;
    className = kEditClassName;
    registerClass = false;
}

void EditInput::fillWindow(int maxLength) {
    setWindowText(getHandle(), text);
    sendMessage(getHandle(), kEmLimitText, maxLength < 1 ? 0 : maxLength);
}

std::uint32_t EditInput::alignmentStyle() const {
    if (alignment() == Alignment::Centre)
        return ES_CENTER;
    if (alignment() == Alignment::Right)
        return ES_RIGHT;
    return ES_LEFT;
}

void EditInput::describeAccessible(AccessibleInfo& info) {
    const std::uint32_t style = isWindow(getHandle()) ? getStyle(getHandle()) : 0;
    info.role = (style & ES_PASSWORD) ? AccessibleRole::PasswordText : AccessibleRole::Text;
    info.states |= accessibleState::Focusable;
    info.states |=
        (style & ES_READONLY) || readOnly ? accessibleState::ReadOnly : accessibleState::Editable;
    info.states |=
        (style & ES_MULTILINE) ? accessibleState::MultiLine : accessibleState::SingleLine;
    info.actions = {actionActivate};
}

void EditInput::doAccessibleAction(std::uint64_t part, int index) {
    (void)index;
    if (part == 0 && isWindow(getHandle()))
        setFocus(getHandle());
}

bool EditInput::onKey(const KeyEvent& event) {
    if (event.key != NamedKey::Enter || !enterButton || !isWindow(getHandle()) ||
        (getStyle(getHandle()) & ES_MULTILINE))
        return false;
    enterButton->press();
    return true;
}

} // namespace tv
