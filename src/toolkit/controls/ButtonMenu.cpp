/*
 * Keeps a list of entries, lays them out when it paints, and turns clicks, keys and accessibility
 * actions into selections. Setters change entries_ or a flag and repaint only on a change. paint
 * clamps the scroll top, works out from the window height how many rows fit, and stores each drawn
 * entry's rectangle while clearing the others. Those rectangles are what the pointer handlers and
 * the accessible parts test against. A selection asked for before its entry exists is kept in
 * wantedSelection_ and applied when entries arrive. choose is the shared keyboard path, and it
 * tells the listener as a release on the entry does.
 */
#include "toolkit/controls/ButtonMenu.h"
#include "toolkit/core/DrawnState.h"
#include "toolkit/core/PointerRoutes.h"

#include "platform/Dc.h"
#include "platform/Paint.h"
#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/core/HitTest.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"
#include <cwctype>

#include <algorithm>

namespace tv {

using namespace platform;

namespace {

// Whether two entries draw and answer alike (where they were drawn aside).
bool sameEntry(const ButtonMenuEntry& a, const ButtonMenuEntry& b) {
    // rect is left out, so entries that differ only in where they were last drawn count as the
    // same.
    return a.key == b.key && a.text == b.text && a.disabled == b.disabled;
}

} // namespace

ButtonMenu::ButtonMenu() {
    typeName = L"ButtonMenu";
}

int ButtonMenu::addEntry(const std::wstring& text, const std::wstring& key) {
    ButtonMenuEntry entry;
    entry.key = key.empty() ? text : key;
    entry.text = text;
    entries_.push_back(std::move(entry));
    // Adding may fulfil an earlier wish: after setSelected(2) on an empty menu, the third addEntry
    // selects index 2.
    applyWantedSelection();
    repaint();
    return static_cast<int>(entries_.size()) - 1;
}

void ButtonMenu::setTitle(const std::wstring& text) {
    if (!assignChanged(title_, text))
        return;
    if (isWindow(getHandle()))
        setWindowText(getHandle(), title_);
    repaint();
}

void ButtonMenu::setSelected(int index) {
    // Only an index past the current end is kept as a wish; a valid or negative index clears any
    // wish. With 3 entries, setSelected(5) keeps 5 and sets selected_ to -1, while setSelected(1)
    // selects 1 and drops the wish.
    wantedSelection_ = index >= count() ? index : -1;
    index = index >= 0 && index < count() ? index : -1;
    if (assignChanged(selected_, index))
        repaint();
}

void ButtonMenu::applyWantedSelection() {
    // A wish still past the end keeps waiting.
    if (wantedSelection_ < 0 || wantedSelection_ >= count())
        return;
    // No repaint here; each caller repaints after this.
    selected_ = wantedSelection_;
    wantedSelection_ = -1;
}

void ButtonMenu::setEntryDisabled(int index, bool disabled) {
    // An out-of-range index, or an unchanged flag, does nothing.
    if (index < 0 || index >= static_cast<int>(entries_.size()) ||
        entries_[static_cast<std::size_t>(index)].disabled == disabled)
        return;
    entries_[static_cast<std::size_t>(index)].disabled = disabled;
    repaint();
}

void ButtonMenu::setEntries(std::vector<ButtonMenuEntry> entries) {
    // Empty keys are filled before the comparison, as addEntry fills them.
    for (ButtonMenuEntry& entry : entries)
        if (entry.key.empty())
            entry.key = entry.text;
    // When replaceDrawnEntries reports no change, the press, the selection and any wish are kept
    // and nothing repaints.
    if (!replaceDrawnEntries(entries_, std::move(entries), sameEntry))
        return;
    // A real replacement always drops the press, since its index may now name another entry.
    forgetGoneEntries();
    applyWantedSelection();
    repaint();
}

void ButtonMenu::clearEntries() {
    setEntries({});
}

void ButtonMenu::forgetGoneEntries() {
    pressed_ = -1;
    if (selected_ >= count())
        selected_ = -1;
}

void ButtonMenu::setIconPosition(IconPosition position) {
    if (assignChanged(iconPosition_, position))
        repaint();
}

void ButtonMenu::setShowSelection(bool on) {
    if (assignChanged(showSelection_, on))
        repaint();
}

void ButtonMenu::setEntryStyle(int style) {
    if (assignChanged(entryStyle_, style))
        repaint();
}

bool ButtonMenu::getCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                                 bool& registerClass) {
    text = title_;
    style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    className = L"ButtonMenuClassName";
    registerClass = true;
    return true;
}

void ButtonMenu::onCreated() {
    setWindowText(getHandle(), title_);
}

bool ButtonMenu::setFirst(std::int64_t position) {
    // The top is kept within 0 to count-1, and an empty menu gives 0. For example, with 10
    // entries, setFirst(15) sets the top to 9.
    position = std::clamp<std::int64_t>(position, 0, std::max<std::int64_t>(0, count() - 1));
    if (position == scroll.first)
        return false;
    scroll.first = position;
    // The rows shown from the new top, as the next paint will lay them out, so that a second
    // key or notch before that paint already sees them.
    placeScroll();
    return true;
}

void ButtonMenu::scrollTo(std::int64_t first) {
    if (setFirst(first))
        repaint();
}

void ButtonMenu::paint(Graphics& g) {
    Dc* dc = g.dc();
    if (!dc)
        return;
    const Rect client = getClientRect(getHandle());
    const int T = client.top, R = client.right, B = client.bottom;
    dc->fillRect(client, contentBackground);
    const Colorref previousText = dc->setTextColor(contentText);

    // A title takes a 35-pixel band, and the first row starts at 45; without a title it starts at
    // 10.
    const int h = title_.empty() ? 0 : titleHeight;
    int top = title_.empty() ? 10 : 45;
    if (h > 0)
        g.drawHeaderCell({0, 0, R, titleHeight}, title_);

    const int p = rowPitch();
    // Rows get the height left after the title and a 20-pixel margin. With no title and a client
    // 260 high: available is 240; at a pitch of 48 that gives 5 complete rows (240), there is no
    // partial slot, and visible is 5.
    const int available = B - (T + h + 20);
    // A window too short for any row shows none (rather than a negative count).
    const int completeRows = std::max(0, available / p);
    // A partial row counts only when more than 5 pixels remain below the last complete row. For
    // example, available 205 gives 4 rows (192); since 192 < 200, visible becomes 5.
    scroll.partialSlot = completeRows * p < available - 5;
    scroll.visible = completeRows + (scroll.partialSlot ? 1 : 0);
    // The top is clamped again here because the entries may have shrunk since it was set.
    scroll.first =
        std::clamp<std::int64_t>(scroll.first, 0, std::max<std::int64_t>(0, count() - 1));
    placeScroll();
    // When a scrollbar is needed, rows stop 20 pixels short of the right edge to leave room for
    // it; otherwise they stop 10 short.
    const bool needScroll = scroll.first > 0 || scroll.canScrollDown(count());
    const int right = needScroll ? R - 20 : R - 10;

    for (ButtonMenuEntry& entry : entries_)
        entry.rect = {}; // entries not drawn now cannot be hit
    for (std::int64_t i = scroll.first; i <= scroll.last; ++i) {
        ButtonMenuEntry& entry = entries_[static_cast<std::size_t>(i)];
        // Each rectangle is pitch-6 high, leaving a 6-pixel gap between rows. With a pitch of 48
        // and a top of 45, the rectangle spans 45 to 87 and the next row starts at 93.
        entry.rect = {10, top, right, top + p - 6};
        top += p;
        // When showSelection is on, the highlight overrides both the entry style and the disabled
        // colour.
        if (i == selected_ && showSelection_) {
            dc->fillRect(entry.rect, selectionColor);
            const Colorref old = dc->setTextColor(selectionTextColor);
            g.drawText(entry.rect, entry.text, 0);
            dc->setTextColor(old);
            dc->frameRect(entry.rect, borderColor);
        } else if (entryStyle_ == 1) {
            // A disabled entry must not look clickable.
            const Colorref old =
                entry.disabled ? dc->setTextColor(disabledTextColor) : dc->textColor();
            g.drawText(entry.rect, entry.text, 0);
            dc->setTextColor(old);
            dc->frameRect(entry.rect, borderColor);
        } else {
            const Colorref old =
                dc->setTextColor(entry.disabled ? disabledTextColor : linkHoverColor);
            g.drawText(entry.rect, entry.text, 0, true);
            dc->setTextColor(old);
        }
    }

    Rect area = client;
    area.top += h;
    // The scrollbar area starts below the title band.
    paintScrollbar(g, area, needScroll);
    // The device context's text colour is put back as it was before paint.
    dc->setTextColor(previousText);
}

bool ButtonMenu::onPointer(const PointerEvent& event) {
    PointerRoutes<ButtonMenu> routes;
    routes.leftPress = &ButtonMenu::pointerPressed;
    routes.rightPress = &ButtonMenu::rightPressed;
    routes.release = &ButtonMenu::pointerReleased;
    routes.wheel = &ButtonMenu::wheelTurned;
    if (std::optional<bool> handled = routePointer(*this, event, routes))
        return *handled;
    // Events that no route took go to ScrollView's handling.
    return ScrollView::onPointer(event);
}

void ButtonMenu::pointerPressed(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    // A press taken by the scrollbar selects nothing.
    if (!isWindow(getHandle()) || pressScrollbar(x, y))
        return;
    // Only rows laid out at the last paint are tested, and count() bounds the loop in case the
    // entries shrank since then.
    for (std::int64_t i = std::max<std::int64_t>(scroll.first, 0); i <= scroll.last && i < count();
         ++i) {
        const ButtonMenuEntry& entry = entries_[static_cast<std::size_t>(i)];
        if (!insideInclusive(entry.rect, x, y))
            continue;
        // A press on a disabled entry is absorbed: no selection and no capture.
        if (entry.disabled)
            return;
        // The selection is set at press time, which is why a release elsewhere leaves it selected.
        selected_ = pressed_ = static_cast<int>(i);
        wantedSelection_ = -1; // the person's choice stands over an earlier wish
        setCapture(getHandle());
        repaint();
        return;
    }
}

void ButtonMenu::pointerReleased(const PointerEvent& event) {
    const int x = event.x;
    const int y = event.y;
    // The scrollbar gets the release first, which ends its drag.
    if (scrollbar.mouseUp(x, y))
        return;
    // Nothing is done when there was no press on an entry, or when that entry is gone.
    if (pressed_ < 0 || pressed_ >= static_cast<int>(entries_.size()))
        return;
    releaseCapture();
    const int index = pressed_;
    // pressed_ is cleared before the listener runs, so the listener sees no press.
    pressed_ = -1;
    repaint();
    // Released elsewhere: the pressed entry stays selected, but nobody is told.
    const ButtonMenuEntry& entry = entries_[static_cast<std::size_t>(index)];
    if (!insideInclusive(entry.rect, x, y))
        return;
    const std::wstring caption = entry.text; // the listener may change the entries
    fireSelectionChange(selected_, caption);
}

void ButtonMenu::rightPressed(const PointerEvent&) {
    // A right press only takes the focus; it selects nothing.
    if (isWindow(getHandle()))
        setFocus(getHandle());
}

bool ButtonMenu::wheelTurned(const PointerEvent& event) {
    // A zero-notch event is answered as handled without scrolling.
    return event.notches == 0 || ScrollView::onPointer(event);
}

void ButtonMenu::describeAccessible(AccessibleInfo& info) {
    info.role = AccessibleRole::Menu;
    info.name = title_;
}

void ButtonMenu::partChildren(std::uint64_t part, std::vector<std::uint64_t>& out) {
    listParts(part, entries_.size(), out);
}

bool ButtonMenu::describePart(std::uint64_t part, AccessibleInfo& info) {
    // Part n stands for entries_[n-1]; part 0 and numbers past the end describe nothing.
    if (part == 0 || part > entries_.size() || !isWindow(getHandle()))
        return false;
    const ButtonMenuEntry& e = entries_[part - 1];
    info.role = AccessibleRole::MenuItem;
    info.name = e.text;
    info.states |= accessibleState::Selectable;
    // An entry is Enabled only when both the entry and the window are enabled.
    if (!e.disabled && isWindowEnabled(getHandle()))
        info.states |= accessibleState::Enabled;
    if (selected_ == static_cast<int>(part - 1))
        info.states |= accessibleState::Selected;
    // The bounds come from the rectangle of the last paint, so an entry scrolled out of view has
    // empty bounds.
    describeDrawnPart(getHandle(), e.rect, info);
    info.actions = {actionPress};
    return true;
}

void ButtonMenu::doPartAction(std::uint64_t part, int index) {
    (void)index;
    if (part == 0 || part > entries_.size() || entries_[part - 1].disabled)
        return;
    // An entry not drawn at the last paint is scrolled to the top and painted at once, so that its
    // rectangle is filled before pressPart uses it.
    if (entries_[part - 1].rect.isEmpty()) {
        // Scrolled out of view: brought in first, as the wheel would.
        setFirst(static_cast<std::int64_t>(part - 1));
        repaint();
        updateWindow(getHandle());
    }
    pressPart(getHandle(), entries_[part - 1].rect);
}

// ---- Keyboard ----

void ButtonMenu::choose(int index) {
    // A missing or disabled index changes nothing and tells nobody.
    if (index < 0 || index >= count() || entries_[static_cast<std::size_t>(index)].disabled)
        return;
    selected_ = index;
    wantedSelection_ = -1;
    // The view scrolls only when the entry lies outside first..last, and then the entry becomes
    // the top row.
    if (index < scroll.first || index > scroll.last)
        setFirst(index);
    repaint();
    const std::wstring caption = entries_[static_cast<std::size_t>(index)].text;
    // The listener is told even when the same entry is chosen again.
    fireSelectionChange(selected_, caption);
}

bool ButtonMenu::onKey(const KeyEvent& event) {
    if (event.ctrl && event.key == NamedKey::Down) {
        // Starts after the selected entry (at 0 when there is none) and skips disabled ones. At
        // the end of the list the key is still taken.
        for (int i = selected_ + 1; i < count(); ++i)
            if (!entries_[static_cast<std::size_t>(i)].disabled) {
                choose(i);
                break;
            }
        return true;
    }
    if (event.ctrl && event.key == NamedKey::Up) {
        // With no selection, the search starts from the last entry.
        for (int i = (selected_ < 0 ? count() : selected_) - 1; i >= 0; --i)
            if (!entries_[static_cast<std::size_t>(i)].disabled) {
                choose(i);
                break;
            }
        return true;
    }
    if (event.key == NamedKey::Enter || event.isCharacter(L' ')) {
        // With no selection, Enter chooses entry 0; choose ignores it if that entry is disabled.
        choose(selected_ < 0 ? 0 : selected_);
        return true;
    }
    if (event.key == NamedKey::Character)
        return chooseByLetter(event.character, event.ctrl);
    return ScrollView::onKey(event);
}

bool ButtonMenu::chooseByLetter(wchar_t code, bool ctrl) {
    // Ctrl combinations and control characters are left for others.
    if (ctrl || code < L' ')
        return false;
    const wchar_t wanted = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(code)));
    for (int step = 1; step <= count(); ++step) {
        // The search wraps and tests the selected entry last. With 5 entries and 3 selected, it
        // checks 4, 0, 1, 2, 3, so repeating a letter cycles through its entries.
        const int i = ((selected_ < 0 ? -1 : selected_) + step) % count();
        const std::wstring& text = entries_[static_cast<std::size_t>(i)].text;
        if (!text.empty() &&
            std::towlower(static_cast<wint_t>(text[0])) == static_cast<wint_t>(wanted) &&
            !entries_[static_cast<std::size_t>(i)].disabled) {
            choose(i);
            return true;
        }
    }
    // The letter is taken even when no entry matches.
    return true;
}

} // namespace tv
