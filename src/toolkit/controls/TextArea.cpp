#include "toolkit/controls/TextArea.h"

#include "platform/EditClass.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/controls/EditText.h"

namespace tv {

using namespace platform;

TextArea::TextArea() {
    typeName = L"TextArea";
}

void TextArea::setText(const std::wstring& value) {
    text = value;
    if (isWindow(getHandle()))
        setWindowText(getHandle(), text);
}

std::wstring TextArea::getText() {
    if (isWindow(getHandle()))
        text = getWindowText(getHandle());
    return text;
}

bool TextArea::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                               std::wstring& className, bool& registerClass) {
    windowText = text;
    style =
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL;
    if (readOnly)
        style |= ES_READONLY;
    className = kEditClassName;
    registerClass = false;
    return true;
}

void TextArea::onCreated() {
    setWindowText(getHandle(), text);
    sendMessage(getHandle(), kEmLimitText, maxLength < 1 ? 0 : maxLength);
}

void TextArea::onEditUpdate(Hwnd control, const std::wstring&, MessageContext&) {
    if (!getHandle() || control != getHandle())
        return;
    // Kept whole (the notification carries at most notificationTextLimit characters) so nothing is
    // lost once the window is gone; the event carries what a notification can.
    std::wstring old = std::move(text);
    text = getWindowText(getHandle());
    fireDataChange(notificationText(old), notificationText(text));
}

} // namespace tv
