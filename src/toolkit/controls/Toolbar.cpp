#include "toolkit/controls/Toolbar.h"
#include "toolkit/core/DrawnState.h"

#include "platform/Dc.h"
#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/core/HitTest.h"
#include "toolkit/core/PointerRoutes.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

#include <algorithm>

namespace tv {

using namespace platform;

namespace {

// Whether two buttons draw and answer alike (where they were drawn aside).
bool sameFace(const ToolbarButton& a, const ToolbarButton& b) {
    return a.id == b.id && a.text == b.text && a.icon == b.icon &&
           a.iconPosition == b.iconPosition && a.disabled == b.disabled;
}

} // namespace

Toolbar::Toolbar() {
    typeName = L"Toolbar";
}

int Toolbar::addButton(int buttonId, const std::wstring& text, const IconSpec& icon,
                       IconPosition iconPosition) {
    ToolbarButton button;
    button.id = buttonId;
    button.text = text;
    button.icon = icon;
    button.iconPosition = iconPosition;
    buttons_.push_back(std::move(button));
    repaint();
    return count() - 1;
}

void Toolbar::setButtonDisabled(int index, bool disabled) {
    if (index < 0 || index >= count() ||
        buttons_[static_cast<std::size_t>(index)].disabled == disabled)
        return;
    buttons_[static_cast<std::size_t>(index)].disabled = disabled;
    repaint();
}

void Toolbar::setButtons(std::vector<ToolbarButton> buttons) {
    if (!replaceDrawnEntries(buttons_, std::move(buttons), sameFace))
        return;
    resetAfterNewButtons();
    repaint();
}

void Toolbar::clearButtons() {
    setButtons({});
}

void Toolbar::resetAfterNewButtons() {
    // A press or a keyboard place on a button that is gone must not reach its successor.
    pressed_ = -1;
    if (keyboardButton_ >= count())
        keyboardButton_ = -1;
}

void Toolbar::setFirst(int index) {
    if (assignChanged(first_, index))
        repaint();
}

bool Toolbar::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                              bool& registerClass) {
    text.clear();
    style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    className = L"ToolbarClassName";
    registerClass = true;
    return true;
}

bool Toolbar::canScrollRight() const {
    return last_ < count() - 1 || overflow_;
}

void Toolbar::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    const Rect client = getClientRect(getHandle());
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    dc->fillRect(client, panelBackground);
    const Colorref previousText = dc->setTextColor(panelText);
    overflow_ = false;
    leftArrowRect_ = {};
    rightArrowRect_ = {};
    for (ToolbarButton& button : buttons_)
        button.rect = {}; // buttons not drawn now cannot be hit
    if (buttons_.empty()) {
        last_ = -1;
        dc->setTextColor(previousText);
        return;
    }
    first_ = std::clamp(first_, 0, count() - 1);

    rightArrowRect_ = {R - arrowWidth, T, R, B};
    int x = 0;
    if (first_ > 0) {
        leftArrowRect_ = {L, T, L + arrowWidth, B};
        x = L + arrowWidth;
    }

    last_ = first_ - 1;
    for (int i = first_; i < count() && x < R - arrowWidth; ++i) {
        ToolbarButton& button = buttons_[static_cast<std::size_t>(i)];
        const int cx = button.text.empty() ? 0 : dc->getTextExtent(button.text).width;
        const int width = button.icon.present() ? cx + (B - T) + 25 : cx + 20;
        button.rect = {x, T, x + width, B};
        if (button.rect.right > R - arrowWidth)
            overflow_ = true;
        last_ = i;
        // A face's caption area is 2 pixels narrower on each side than the face, so a face
        // exactly as wide as its caption would clip and wrap it: caption-only faces get 4 more
        // pixels each side (the face is flat and borderless, so only the caption shows it).
        const int inset = button.icon.present() ? 10 : 6;
        g.drawButton({x + inset, T, x + width - inset, B}, button.text, ButtonStyle::Custom, false,
                     button.disabled, button.icon, button.iconPosition, false, false, false,
                     panelBackground, panelText);
        dc->drawEdge({x + 2, T + 3, x + width - 2, B - 3},
                     i == pressed_ ? EdgeKind::Sunken : EdgeKind::Raised, edge::All);
        if (i == keyboardButton_ && getFocus() == getHandle())
            dc->drawFocusRect({x + 4, T + 5, x + width - 4, B - 5});
        x += width + 2;
    }

    if (first_ > 0)
        g.drawButton(leftArrowRect_, L"<", ButtonStyle::Default, false, false, IconSpec{},
                     IconPosition::Left, false, true, false, buttonTopColor, buttonTextColor);
    // Drawn while a button lies wholly past the strip; a last button only cut off leaves the
    // area undrawn, though a click on it still brings that button further in.
    if (last_ < count() - 1)
        g.drawButton(rightArrowRect_, L">", ButtonStyle::Default, false, false, IconSpec{},
                     IconPosition::Left, false, true, false, buttonTopColor, buttonTextColor);

    dc->frameRect(client, borderColor);
    dc->setTextColor(previousText);
}

bool Toolbar::onPointer(const PointerEvent& event) {
    PointerRoutes<Toolbar> routes;
    routes.leftPress = &Toolbar::pointerPressed;
    routes.release = &Toolbar::pointerReleased;
    routes.wheel = &Toolbar::wheelTurned;
    if (std::optional<bool> handled = routePointer(*this, event, routes))
        return *handled;
    return Component::onPointer(event);
}

void Toolbar::pointerPressed(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    if (isWindow(getHandle()))
        setFocus(getHandle());
    if (insideInclusive(leftArrowRect_, x, y)) {
        if (first_ >= 1) {
            --first_;
            repaint();
        }
        return;
    }
    if (insideInclusive(rightArrowRect_, x, y)) {
        // Never past the last button, which would leave an empty strip.
        if (canScrollRight() && first_ < count() - 1) {
            ++first_;
            repaint();
        }
        return;
    }
    for (int i = std::max(first_, 0); i <= last_ && i < count(); ++i) {
        const ToolbarButton& button = buttons_[static_cast<std::size_t>(i)];
        if (!insideInclusive(button.rect, x, y))
            continue;
        if (button.disabled)
            return;
        pressed_ = i;
        setCapture(getHandle());
        repaint();
        return;
    }
}

void Toolbar::pointerReleased(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    if (pressed_ < 0 || pressed_ >= count())
        return;
    releaseCapture();
    const int index = pressed_;
    pressed_ = -1;
    repaint();
    const ToolbarButton& button = buttons_[static_cast<std::size_t>(index)];
    if (insideInclusive(button.rect, x, y)) {
        const std::wstring caption = button.text; // the listener may change the buttons
        fireAction(index, caption);
    }
}

bool Toolbar::wheelTurned(const PointerEvent& event) {
    const int notches = event.notches;
    // A part of a notch stays with the toolbar, so that its parent does not count it again.
    if (notches == 0)
        return true;
    if (notches < 0) {
        const bool lastShown = last_ >= count() - 1;
        if (lastShown && !overflow_)
            return false;
        // Once the last button is drawn, even cut off, the wheel moves no further (">" still
        // does); the turn is taken all the same, so the window around does not scroll instead.
        if (!lastShown)
            first_ = std::min(first_ - notches, count() - 1);
    } else {
        if (first_ <= 0)
            return false;
        first_ = std::max(0, first_ - notches);
    }
    repaint();
    return true;
}

void Toolbar::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::ToolBar;
}

void Toolbar::partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) {
    listParts(part, buttons_.size(), out);
}

bool Toolbar::describePart(std::uint64_t part, AccessibleInfo& info) {
    if (part == 0 || part > buttons_.size() || !isWindow(getHandle()))
        return false;
    const ToolbarButton& b = buttons_[part - 1];
    info.role = AccessibleRole::PushButton;
    info.name = b.text;
    if (!b.disabled && isWindowEnabled(getHandle()))
        info.states |= accessibleState::Enabled;
    describeDrawnPart(getHandle(), b.rect, info);
    info.actions = {actionPress};
    return true;
}

void Toolbar::doPartAction(std::uint64_t part, int index) {
    (void)index;
    if (part == 0 || part > buttons_.size())
        return;
    const int at = static_cast<int>(part - 1);
    // A button scrolled out of the strip is brought in first, as the arrows would.
    for (int guard = 0; guard < count() && buttons_[part - 1].rect.isEmpty() && first_ > at;
         ++guard) {
        first_ = at;
        repaint();
        updateWindow(getHandle());
    }
    pressPart(getHandle(), buttons_[part - 1].rect);
}

// ---- Keyboard ----

namespace {

// The next enabled button from `from` in direction `step` (-1 or 1); `from` when there is none.
int nextEnabled(const std::vector<ToolbarButton>& buttons, int from, int step) {
    const int n = static_cast<int>(buttons.size());
    for (int i = from + step; i >= 0 && i < n; i += step)
        if (!buttons[static_cast<std::size_t>(i)].disabled)
            return i;
    return from;
}

} // namespace

void Toolbar::onSetFocus() {
    if (keyboardButton_ < 0 || keyboardButton_ >= count())
        keyboardButton_ = nextEnabled(buttons_, -1, 1);
    repaint();
}

bool Toolbar::onKey(const KeyEvent& event) {
    switch (event.key) {
    case NamedKey::Left:
        keyboardButton_ = nextEnabled(buttons_, keyboardButton_, -1);
        if (keyboardButton_ >= 0 && keyboardButton_ < first_)
            first_ = keyboardButton_; // brought into the strip, as the arrows would
        repaint();
        return true;
    case NamedKey::Right:
        keyboardButton_ = nextEnabled(buttons_, keyboardButton_, 1);
        if (keyboardButton_ > last_ && last_ >= first_)
            first_ = std::min(keyboardButton_, first_ + (keyboardButton_ - last_));
        repaint();
        return true;
    case NamedKey::Enter:
        pressKeyboardButton();
        return true;
    case NamedKey::Character:
        if (event.character != L' ')
            return false;
        pressKeyboardButton();
        return true;
    default:
        return false;
    }
}

void Toolbar::pressKeyboardButton() {
    if (keyboardButton_ < 0 || keyboardButton_ >= count() ||
        buttons_[static_cast<std::size_t>(keyboardButton_)].disabled)
        return;
    const std::wstring caption = buttons_[static_cast<std::size_t>(keyboardButton_)].text;
    fireAction(keyboardButton_, caption);
}

} // namespace tv
