/*
 * Draws a frame's caption strip and acts for the window that owns it. paint fills the client area
 * one pixel row at a time with colours from rowColor, then draws the icon chosen by iconKind_ and
 * the caption. The three child buttons sit side by side at the right, placed at creation and again
 * on each resize using buttonSide. A left press captures the pointer, and each move shifts the
 * owner window by the cursor's screen movement since the last step, until release. Button actions
 * minimise the owner, toggle a maximised placement that is undone from restoreBounds_, or send
 * Close to the owner.
 */
#include "toolkit/controls/TitleBar.h"
#include "toolkit/core/DrawnState.h"

#include "platform/Dc.h"
#include "platform/Image.h"
#include "platform/MessageLoop.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "toolkit/core/PointerRoutes.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

#include <algorithm>

namespace tv {

using namespace platform;

TitleBar::TitleBar() : minimizeButton(L"-"), closeButton(L"X") {
    typeName = L"TitleBar";
    maximizeButton.setIcon(IconSpec::drawn(DrawnIcon::Restore), IconPosition::Left);
    closeButton.setColorStyle(ButtonStyle::Red);
    closeButton.setCustomColors(buttonTopColor, buttonTextColor);
    // No drop-shadow margin: on the bar's gradient it would show as a strip of the window
    // background beside each button.
    for (Button* b : {&minimizeButton, &maximizeButton, &closeButton})
        b->setShadow(false);
    // The window's own buttons stay out of the Tab order, as a host's caption buttons do.
    for (Button* b : {&minimizeButton, &maximizeButton, &closeButton})
        b->focusable = false;
    minimizeButton.accessibleName = L"Minimize";
    maximizeButton.accessibleName = L"Maximize";
    closeButton.accessibleName = L"Close";
    minimizeButton.setActionListener(this);
    maximizeButton.setActionListener(this);
    closeButton.setActionListener(this);
}

void TitleBar::setCaption(const std::wstring& text) {
    if (assignChanged(caption_, text))
        repaint();
}

void TitleBar::setIcon(int kind, const std::wstring& file, int number, int resourceId, int format) {
    // All five fields are compared, so a change of kind repaints even when the other data is the
    // same; identical values return without repainting.
    if (iconKind_ == kind && iconFile_ == file && iconNumber_ == number &&
        iconResourceId_ == resourceId && iconResourceFormat_ == format)
        return;
    iconKind_ = kind;
    iconFile_ = file;
    iconNumber_ = number;
    iconResourceId_ = resourceId;
    iconResourceFormat_ = format;
    repaint();
}

void TitleBar::setIconFile(const std::wstring& path) {
    // The unused fields are zeroed, so setting the same path again compares equal and does
    // nothing.
    setIcon(1, path, 0, 0, 0);
}

void TitleBar::setIconNumber(int number) {
    setIcon(2, L"", number, 0, 0);
}

void TitleBar::setIconResource(int resourceId, int format) {
    setIcon(3, L"", 0, resourceId, format);
}

bool TitleBar::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                               bool& registerClass) {
    text.clear();
    style = WS_CHILD | WS_VISIBLE;
    className = L"PLTitleBar";
    registerClass = true;
    return true;
}

int TitleBar::buttonSide() const {
    Rect client = getClientRect(getHandle());
    // The client height less 4, capped at 24 and never negative: a 40-pixel bar gives 24, a
    // 20-pixel bar gives 16.
    return std::max(0, std::min(client.height() - 4, 24));
}

void TitleBar::onCreated() {
    Rect client = getClientRect(getHandle());
    int s = buttonSide();
    // Centres the buttons vertically: a height of 40 with side 24 puts top at client.top + 8.
    int top = client.top + (client.height() - s) / 2;
    int r = client.right;
    // The buttons touch each other and end 5 pixels from the right edge: for r = 500 and s = 24
    // they span 423–447, 447–471 and 471–495.
    minimizeButton.create(this, Bounds{r - 3 * s - 5, top, r - 3 * s - 5 + s, top + s});
    minimizeButton.setText(L"-");
    maximizeButton.create(this, Bounds{r - 2 * s - 5, top, r - s - 5, top + s});
    // Chosen from maximized_, so a window created while maximised shows the matching icon.
    maximizeButton.setIcon(IconSpec::drawn(maximized_ ? DrawnIcon::Maximise : DrawnIcon::Restore),
                           IconPosition::Left);
    closeButton.create(this, Bounds{r - s - 5, top, r - 5, top + s});
    closeButton.setCustomColors(buttonTopColor, buttonTextColor);
    closeButton.setColorStyle(ButtonStyle::Red);
    closeButton.setText(L"X");
}

void TitleBar::onSize() {
    Rect client = getClientRect(getHandle());
    int s = buttonSide();
    int top = client.top + (client.height() - s) / 2;
    // Uses the same layout as onCreated, starting at right - 3s - 5 and stepping by s for each
    // button.
    int x = client.right - 3 * s - 5;
    minimizeButton.setBounds(x, top, s, s, true);
    maximizeButton.setBounds(x + s, top, s, s, true);
    closeButton.setBounds(x + 2 * s, top, s, s, true);
}

Colorref TitleBar::rowColor(int i, int height, Colorref start, Colorref end) {
    // A height of 0 or less returns start, which also keeps the division below from dividing by
    // zero.
    if (height <= 0)
        return start;
    // Rows after 49 keep row 49's colour, so a bar taller than 50 never reaches end. For example,
    // red 0 to 200 over height 40 gives row 20 a red of 200*20/40 = 100.
    int row = std::min(i, 49);
    auto channel = [&](int a, int b) { return a + (b - a) * row / height; };
    return rgb(channel(redOf(start), redOf(end)), channel(greenOf(start), greenOf(end)),
               channel(blueOf(start), blueOf(end)));
}

void TitleBar::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    Rect client = getClientRect(getHandle());
    const int H = client.height();
    // One 1-pixel-high fill per row, each with its own interpolated colour.
    for (int i = 0; i < H; ++i) {
        dc->fillRect(Rect{client.left, client.top + i, client.right, client.top + i + 1},
                     rowColor(i, H, barTopColor, barBottomColor));
    }

    iconRect_.left = client.left + 10;
    iconRect_.right = client.left + 37;
    // Bars taller than 27 pixels get a 26-pixel icon box, centred and raised by one pixel: H = 40
    // gives top = client.top + 5. Shorter bars use the full height.
    if (H > 27) {
        iconRect_.top = client.top + (H - 27) / 2 - 1;
        iconRect_.bottom = iconRect_.top + 26;
    } else {
        iconRect_.top = client.top;
        iconRect_.bottom = client.bottom;
    }

    IconStyle style;
    style.outlineColor = borderColor;
    style.maxSize = 48;
    switch (iconKind_) {
    // Kinds 0 and 2 draw a numbered drawn icon, 22 for kind 0, with the icon colours set as text
    // and background and then restored.
    case 0:
    case 2: {
        Colorref oldText = dc->setTextColor(iconForeground);
        Colorref oldBk = dc->setBkColor(iconBackground);
        g.drawIcon(style, iconKind_ == 0 ? 22 : iconNumber_, iconRect_, iconBackground);
        dc->setBkColor(oldBk);
        dc->setTextColor(oldText);
        break;
    }
    case 1:
        g.drawImageFile(iconRect_, iconFile_, 5);
        break;
    case 3:
        g.drawImage(iconRect_, loadImageResource(iconResourceId_, iconResourceFormat_), 5);
        break;
    // Any other kind draws no icon, and the caption still starts after iconRect_.
    default:
        break;
    }

    if (!caption_.empty()) {
        Colorref old = dc->setTextColor(barTextColor);
        // The caption starts 10 pixels right of the icon box and runs to the bar's right edge.
        g.drawText(Rect{iconRect_.right + 10, client.top, client.right, client.bottom}, caption_,
                   -1, false);
        dc->setTextColor(old);
    }
}

bool TitleBar::onPointer(const PointerEvent& event) {
    PointerRoutes<TitleBar> routes;
    routes.leftPress = &TitleBar::pointerPressed;
    routes.release = &TitleBar::pointerReleased;
    routes.move = &TitleBar::pointerMoved;
    // When routePointer returns a value, that value is the answer; otherwise the base Component
    // handles the event.
    if (std::optional<bool> handled = routePointer(*this, event, routes))
        return *handled;
    return Component::onPointer(event);
}

void TitleBar::pointerPressed(const PointerEvent&) {
    dragging_ = true;
    // Capture keeps moves and the release arriving here when a fast drag carries the pointer off
    // the bar.
    setCapture(getHandle());
    // Screen coordinates are used because the bar moves with its window, and client coordinates
    // would shift under the pointer.
    lastCursor_ = getCursorPos();
}

void TitleBar::pointerReleased(const PointerEvent&) {
    if (!dragging_)
        return;
    dragging_ = false;
    releaseCapture();
}

void TitleBar::pointerMoved(const PointerEvent&) {
    if (!dragging_)
        return;
    Component* owner = findOwnerWindow();
    if (!owner)
        return;
    Point cursor = getCursorPos();
    Rect r = getWindowRect(owner->getHandle());
    // Moves the window by the cursor's screen movement and keeps its size: a window at (100,50)
    // with the cursor going from (300,20) to (310,25) moves to (110,55).
    owner->setBounds(r.left + cursor.x - lastCursor_.x, r.top + cursor.y - lastCursor_.y, r.width(),
                     r.height(), true);
    // Updated on every step, so each move applies only the movement since the previous one.
    lastCursor_ = cursor;
}

void TitleBar::onAction(ActionEvent& event) {
    // Without an owning window, no button does anything.
    Component* owner = findOwnerWindow();
    if (!owner)
        return;
    Hwnd window = owner->getHandle();
    if (event.sourceId == minimizeButton.id) {
        showWindow(window, SW_SHOWMINIMIZED);
    } else if (event.sourceId == maximizeButton.id) {
        if (maximized_) {
            restoreWindow(window, restoreBounds_);
            maximized_ = false;
        } else {
            // Remember where the window is now, so restoring puts it back where the user last
            // left it (also after it was moved since an earlier maximise).
            restoreBounds_ = getWindowRect(window);
            Size screen = screenSize();
            // The maximised placement starts at (1,1), is built from the screen size less 1 and
            // 41, and is then fitted to the work area.
            const Rect place =
                fitToWorkArea(Rect::fromSize(1, 1, screen.width - 1, screen.height - 41));
            maximizeWindow(window, place);
            maximized_ = true;
        }
        // The icon follows the new state: Maximise while maximised, Restore otherwise.
        maximizeButton.setIcon(
            IconSpec::drawn(maximized_ ? DrawnIcon::Maximise : DrawnIcon::Restore),
            IconPosition::Left);
    } else if (event.sourceId == closeButton.id) {
        // Close is sent to the owner window as a message rather than closing it here.
        sendMessage(window, MessageId::Close);
    }
}

void TitleBar::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::TitleBar;
    // The caption doubles as the accessible name.
    info.name = caption_;
}

} // namespace tv
