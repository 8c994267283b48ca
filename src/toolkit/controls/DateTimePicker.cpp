#include "toolkit/controls/DateTimePicker.h"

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
    calendar.selectionChangeListener = nullptr;
    calendar.destroyWindow();
}

void DateTimePicker::setDate(const std::wstring& text) {
    date = text;
    calendar.setDate(text);
    repaint();
}

bool DateTimePicker::isPopupOpen() const {
    return isWindowVisible(calendar.getHandle());
}

void DateTimePicker::hidePopup() {
    if (isWindow(calendar.getHandle()))
        showWindow(calendar.getHandle(), SW_HIDE);
}

Rect DateTimePicker::popupPlacement(const Rect& field, Size screen) {
    const int l = field.left, t = field.top, r = field.right, b = field.bottom;
    const int w = std::max(std::min(r - l, maxFieldWidth), popupMinWidth);
    const int h = popupHeight;
    int x = l;
    if (l + w > screen.width)
        x = std::min(r, screen.width) - w;
    int y = 0;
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
    style = WS_CHILD | WS_VISIBLE;
    className = L"PLDATETIMEPICKER";
    registerClass = true;
    return true;
}

void DateTimePicker::onCreated() {
    calendar.popup = true;
    // A picker made again (its panel rebuilt) takes a fresh popup owned by its current parent.
    calendar.destroyWindow();
    calendar.create(parent, Bounds{0, 0, 0, 0}, false);
    calendar.visible = false;
    hidePopup();
    calendar.selectionChangeListener = this;
    if (!date.empty())
        calendar.setDate(date);
}

void DateTimePicker::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    const Rect client = getClientRect(getHandle());
    const int L = client.left, T = client.top, B = client.bottom;
    dc->fillRect(client, contentBackground);
    dc->setTextColor(contentText);
    const int E = std::min(client.right, L + maxFieldWidth);
    g.drawTextLine(Rect{L, T, E - 20, B}, L" " + date, -1);
    g.drawDropDownArrow(Rect{E - 20, T, E, B}, borderColor);
    dc->frameRect(Rect{L, T, E, B}, borderColor);
}

void DateTimePicker::onSize() {
    repaint();
    hidePopup();
}

void DateTimePicker::onMove() {
    hidePopup();
}

void DateTimePicker::onMouseDown(Hwnd, int, int, int, bool, bool) {
    if (!isWindow(getHandle()) || !isWindow(calendar.getHandle()))
        return;
    // This press already closed the open calendar on its way here: a click on the field toggles.
    if (wasDismissedByLastClick(calendar.getHandle()))
        return;
    if (isWindowVisible(calendar.getHandle())) {
        hidePopup();
        return;
    }
    const Size screen{getSystemMetrics(SM_CXSCREEN), getSystemMetrics(SM_CYSCREEN)};
    const Rect at = popupPlacement(getWindowRect(getHandle()), screen);
    calendar.setBounds(at.left, at.top, at.width(), at.height(), true);
    showWindow(calendar.getHandle(), SW_SHOW);
}

void DateTimePicker::onSelectionChange(SelectionEvent& event) {
    date = event.text;
    repaint();
    hidePopup();
    fireSelectionChange(-1, date);
}

void DateTimePicker::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::ComboBox;
    info.description = date;
    info.states |= accessibleState::Focusable;
    if (isPopupOpen())
        info.states |= accessibleState::Expanded;
    info.actions = {actionOpen};
}

} // namespace tv
