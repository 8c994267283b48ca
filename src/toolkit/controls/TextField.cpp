#include "toolkit/controls/TextField.h"

#include "platform/EditClass.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/controls/EditText.h"

namespace tv {

using namespace platform;

TextField::TextField() {
    typeName = L"TextField";
}

void TextField::setText(const std::wstring& value) {
    // Stored first, so the update notification the window sends finds nothing changed.
    text = value;
    if (isWindow(getHandle()))
        setWindowText(getHandle(), text);
}

std::wstring TextField::getText() {
    if (isWindow(getHandle()))
        text = getWindowText(getHandle());
    return text;
}

bool TextField::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                                std::wstring& className, bool& registerClass) {
    windowText = text;
    style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    if (password)
        style |= ES_PASSWORD;
    if (readOnly)
        style |= ES_READONLY;
    style |= edittext::alignmentStyle(alignment);
    className = kEditClassName;
    registerClass = false;
    return true;
}

void TextField::onCreated() {
    setWindowText(getHandle(), text);
    sendMessage(getHandle(), kEmLimitText, maxLength < 1 ? 0 : maxLength);
}

void TextField::onEditUpdate(Hwnd control, const std::wstring&, MessageContext&) {
    if (!getHandle() || control != getHandle())
        return;
    // The notification carries at most notificationTextLimit characters; the stored text must keep
    // all of them, or a longer text would be cut short once the window is gone.
    std::wstring whole = getWindowText(getHandle());
    if (whole == text)
        return;
    std::wstring old = std::move(text);
    text = std::move(whole);
    fireDataChange(notificationText(old), notificationText(text));
}

} // namespace tv
