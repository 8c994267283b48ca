/*
 * Keeps text_ in step with the EDIT window. setText and getText copy the text between the object
 * and the window. onEditUpdate turns the window's update notifications into data-change events
 * carrying the old and new text. Options held in members reach the window in two ways: through
 * editCreateParams and fillWindow when it is made, or directly through style bits once it exists.
 * MaskedField, for one, calls editCreateParams from getCreateParams and fillWindow from onCreated.
 */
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
    text_ = value;
    if (isWindow(getHandle()))
        setWindowText(getHandle(), text_);
}

// Reading the window also refreshes the stored copy, so text() agrees afterwards.
std::wstring EditInput::getText() {
    if (isWindow(getHandle()))
        text_ = getWindowText(getHandle());
    return text_;
}

// The flag is kept even without a window; editCreateParams adds ES_READONLY when the window is
// made.
void EditInput::setReadOnly(bool on) {
    if (readOnly_ == on)
        return;
    readOnly_ = on;
    changeStyle(ES_READONLY, on);
}

void EditInput::setMaxLength(int value) {
    if (maxLength_ == value)
        return;
    maxLength_ = value;
    if (isWindow(getHandle()))
        sendMessage(getHandle(), kEmLimitText, maxLength_ < 1 ? 0 : maxLength_);
}

// A read-modify-write of the window style: on ORs the bits in, off masks them out, and the other
// bits are left alone.
void EditInput::changeStyle(std::uint32_t bits, bool on) {
    if (!isWindow(getHandle()))
        return;
    const std::uint32_t style = getStyle(getHandle());
    setStyle(getHandle(), on ? (style | bits) : (style & ~bits));
    repaint();
}

void EditInput::restyleAlignment() {
    if (!isWindow(getHandle()))
        return;
    // Both alignment bits are cleared first, so a switch from right to centre cannot leave both
    // set.
    const std::uint32_t style = getStyle(getHandle()) & ~(ES_CENTER | ES_RIGHT);
    setStyle(getHandle(), style | alignmentStyle());
    repaint();
}

void EditInput::onEditUpdate(Hwnd control, const std::wstring&, MessageContext&) {
    // Notifications from any other window are ignored.
    if (!getHandle() || control != getHandle())
        return;
    // The notification carries at most notificationTextLimit characters; the stored text must
    // keep all of them, or a longer text would be cut short once the window is gone.
    std::wstring whole = getWindowText(getHandle());
    // The text is compared before any event, so a setText, which stored its text first, raises
    // nothing unless tellEveryUpdate_ is set.
    if (whole == text_ && !tellEveryUpdate_)
        return;
    std::wstring old = std::move(text_);
    text_ = std::move(whole);
    // Both texts are cut by notificationText, while text_ itself keeps the whole window text.
    fireDataChange(notificationText(old), notificationText(text_));
}

void EditInput::editCreateParams(std::wstring& windowText, std::uint32_t& style,
                                 std::wstring& className, bool& registerClass,
                                 std::uint32_t ownStyle) const {
    windowText = text_;
    style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ownStyle;
    if (readOnly_)
        style |= ES_READONLY;
    className = kEditClassName;
    // EDIT is the platform's own class, so nothing is registered.
    registerClass = false;
}

void EditInput::fillWindow() {
    setWindowText(getHandle(), text_);
    sendMessage(getHandle(), kEmLimitText, maxLength_ < 1 ? 0 : maxLength_);
}

std::uint32_t EditInput::alignmentStyle() const {
    if (alignment() == Alignment::Centre)
        return ES_CENTER;
    if (alignment() == Alignment::Right)
        return ES_RIGHT;
    return ES_LEFT;
}

void EditInput::describeAccessible(AccessibleInfo& info) {
    // Without a window the style reads as 0: the role is Text, the line kind is single, and
    // read-only comes from readOnly_ alone.
    const std::uint32_t style = isWindow(getHandle()) ? getStyle(getHandle()) : 0;
    info.role = (style & ES_PASSWORD) ? AccessibleRole::PasswordText : AccessibleRole::Text;
    info.states |= accessibleState::Focusable;
    info.states |=
        (style & ES_READONLY) || readOnly_ ? accessibleState::ReadOnly : accessibleState::Editable;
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
    // Enter is taken only with a button set, a live window and a one-line input; returning false
    // lets a multi-line input make its new line.
    if (event.key != NamedKey::Enter || !enterButton_ || !isWindow(getHandle()) ||
        (getStyle(getHandle()) & ES_MULTILINE))
        return false;
    enterButton_->press();
    return true;
}

} // namespace tv
