/*
 * Draws a one-line date field with a drop-down arrow and owns a popup Calendar that it creates,
 * places under the field, shows and hides. Left presses and certain keys on the field open or
 * close the popup. While the popup is open, every key that does not close it is passed to the
 * calendar. The calendar reports a chosen day back through onSelectionChange, which stores the
 * text, closes the popup and raises the picker's own selection change. The calendar's window is
 * only made in onCreated, so showPopup does nothing until the picker's window exists.
 */
#include "toolkit/controls/DateTimePicker.h"
#include "toolkit/core/DrawnState.h"

#include "platform/Dc.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

#include <algorithm>

namespace tv {

using namespace platform;

DateTimePicker::DateTimePicker(const Clock& clock) : calendar(clock) {
    typeName = L"DateTimePicker";
}

DateTimePicker::~DateTimePicker() {
    // The popup goes first, while the picker it reports to is still whole.
    calendar.setSelectionChangeListener(nullptr);
    calendar.destroyWindow();
}

void DateTimePicker::setDate(const std::wstring& text) {
    calendar.setDate(text); // shows the date's month again, also after browsing elsewhere
    // Repaints only when the stored text really differed; the calendar above is told in every
    // case.
    if (assignChanged(date_, text))
        repaint();
}

bool DateTimePicker::isPopupOpen() const {
    return isWindowVisible(calendar.getHandle());
}

void DateTimePicker::hidePopup() {
    if (isWindow(calendar.getHandle()))
        showWindow(calendar.getHandle(), SW_HIDE);
}

// The width is the field's width clamped between popupMinWidth and maxFieldWidth. Example: field
// {100,500,300,525} on 1920x1080 gives w 350, x 100, y 526. A field at {1800,900,1900,925}
// overflows right and bottom: x = min(1900,1920)-350 = 1550, y = min(925+25,1080)-350 = 600.
Rect DateTimePicker::popupPlacement(const Rect& field, Size screen) {
    const int l = field.left, t = field.top, r = field.right, b = field.bottom;
    const int w = std::max(std::min(r - l, maxFieldWidth), popupMinWidth);
    const int h = popupHeight;
    int x = l;
    // Off the right edge, the popup's right side is lined up with the field's right side, or with
    // the screen's edge when that is nearer.
    if (l + w > screen.width)
        x = std::min(r, screen.width) - w;
    int y = 0;
    // Below the field with a one-pixel gap when the whole height fits; otherwise it ends one
    // field-height below the field's bottom, capped at the screen.
    if (b + 1 + h <= screen.height)
        y = b + 1;
    else
        y = std::min(b + (b - t), screen.height) - h;
    // A field at the screen's very edge must not push the popup off it.
    x = std::max(x, 0);
    y = std::max(y, 0);
    return Rect::fromSize(x, y, w, h);
}

bool DateTimePicker::getCreateParams(std::wstring& windowText, std::uint32_t& style,
                                     std::wstring& className, bool& registerClass) {
    windowText.clear();
    style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    className = L"PLDATETIMEPICKER";
    registerClass = true;
    return true;
}

// The calendar gets zero bounds because showPopup sizes and places it each time it opens. The
// listener is set only after the calendar is hidden.
void DateTimePicker::onCreated() {
    calendar.popup = true;
    // A picker made again (its panel rebuilt) takes a fresh popup owned by its current parent.
    calendar.destroyWindow();
    calendar.create(parent, Bounds{0, 0, 0, 0}, false);
    calendar.setVisible(false);
    hidePopup();
    calendar.setSelectionChangeListener(this);
    // A date set before the window existed, or kept from an earlier window, is given to the fresh
    // calendar, which starts without one.
    if (!date_.empty())
        calendar.setDate(date_);
}

// The field is at most maxFieldWidth wide, with the arrow in its rightmost 20 pixels. For a
// 1200-pixel client the text takes L..L+980, the arrow takes L+980..L+1000, and the rest is filled
// but left unframed.
void DateTimePicker::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    const Rect client = getClientRect(getHandle());
    const int L = client.left, T = client.top, B = client.bottom;
    dc->fillRect(client, contentBackground);
    dc->setTextColor(contentText);
    const int E = std::min(client.right, L + maxFieldWidth);
    g.drawTextLine(Rect{L, T, E - 20, B}, L" " + date_, -1);
    g.drawDropDownArrow(Rect{E - 20, T, E, B}, borderColor);
    dc->frameRect(Rect{L, T, E, B}, borderColor);
    // The focus rectangle is inset 2 pixels and drawn only when the text area is wider than 6
    // pixels.
    if (getFocus() == getHandle() && E - 20 - L > 6)
        dc->drawFocusRect(Rect{L + 2, T + 2, E - 22, B - 2});
}

// The popup's place was worked out from the old field rectangle, so a resize or move closes it
// rather than leaving it detached.
void DateTimePicker::onSize() {
    repaint();
    hidePopup();
}

void DateTimePicker::onMove() {
    hidePopup();
}

// Only left presses are taken here; every other pointer event goes on to Component.
bool DateTimePicker::onPointer(const PointerEvent& event) {
    if (event.kind == PointerKind::Press && event.button == PointerButton::Left) {
        pointerPressed(event);
        return true;
    }
    return Component::onPointer(event);
}

void DateTimePicker::pointerPressed(const PointerEvent&) {
    if (!isWindow(getHandle()) || !isWindow(calendar.getHandle()))
        return;
    // This press already closed the open calendar on its way here: a click on the field toggles.
    if (wasDismissedByLastClick(calendar.getHandle()))
        return;
    if (isWindowVisible(calendar.getHandle())) {
        hidePopup();
        return;
    }
    showPopup();
}

void DateTimePicker::showPopup() {
    if (!isWindow(getHandle()) || !isWindow(calendar.getHandle()) || isPopupOpen())
        return;
    // The placement uses the primary screen's size and the field's screen rectangle.
    const Size screen{getSystemMetrics(SM_CXSCREEN), getSystemMetrics(SM_CYSCREEN)};
    const Rect at = popupPlacement(getWindowRect(getHandle()), screen);
    calendar.setBounds(at.left, at.top, at.width(), at.height(), true);
    showWindow(calendar.getHandle(), SW_SHOW);
}

// While closed, the return value tells whether the key opened the popup, so other keys stay with
// the default handling. While open, keepsDialogKeys keeps Escape and the like here instead of
// letting a dialog take them.
bool DateTimePicker::onKey(const KeyEvent& event) {
    if (!isPopupOpen()) {
        const bool opens = (event.alt && event.key == NamedKey::Down) ||
                           event.key == NamedKey::F4 || event.isCharacter(L' ');
        if (opens)
            showPopup();
        return opens;
    }
    switch (event.key) {
    case NamedKey::Escape:
    case NamedKey::F4:
        hidePopup();
        return true;
    case NamedKey::Up:
        if (event.alt) {
            hidePopup();
            return true;
        }
        break;
    default:
        break;
    }
    // The calendar keeps no focus of its own while it drops down: it takes the field's keys.
    return calendar.onKey(event);
}

void DateTimePicker::onKillFocus() {
    // Repainting removes the focus rectangle that paint draws only while focused.
    repaint();
}

// The date is stored and the popup hidden before the listener runs, so a listener reading date()
// sees the new text. The index is -1 because the date has no list position.
void DateTimePicker::onSelectionChange(SelectionEvent& event) {
    date_ = event.text;
    repaint();
    hidePopup();
    fireSelectionChange(-1, date_);
}

// Expanded is reported only while the popup window is visible.
void DateTimePicker::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::ComboBox;
    info.description = date_;
    info.states |= accessibleState::Focusable;
    if (isPopupOpen())
        info.states |= accessibleState::Expanded;
    info.actions = {actionOpen};
}

} // namespace tv
