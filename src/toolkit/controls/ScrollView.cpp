/*
 * Scrolling behaviour shared by ScrollView<Component> and ScrollView<PanelBase>, the only two
 * instantiations. Keys and the wheel ask ScrollPosition for a target, and a target that is given
 * goes to the view's scrollTo. The Scrollbar reports clicks and drags back through onScroll. Every
 * key path passes through scrollByKey, which drops the move when the view does not scroll with
 * keys.
 */
#include "toolkit/controls/ScrollView.h"

#include "platform/Styles.h"
#include "platform/Window.h"
#include "toolkit/core/Accessible.h"
#include "toolkit/core/Component.h"
#include "toolkit/core/PanelBase.h"

#include <algorithm>

namespace tv {

using namespace platform;

template <class Base> bool ScrollView<Base>::onPointer(const PointerEvent& event) {
    switch (event.kind) {
    case PointerKind::Release:
        // A release is always taken; mouseUp does nothing when the bar was not pressed.
        scrollbar.mouseUp(event.x, event.y);
        return true;
    case PointerKind::Move:
        // Moves matter only while the thumb is dragged; mouseMove ignores the rest.
        scrollbar.mouseMove(event.y);
        return true;
    case PointerKind::Wheel: {
        const std::optional<std::int64_t> target = scroll.wheel(event.notches, scrollTotal());
        if (!target)
            return false;
        scrollTo(*target);
        return true;
    }
    default:
        return false;
    }
}

template <class Base> void ScrollView<Base>::scrollByKey(std::optional<std::int64_t> target) {
    // No target (already at that end) or a view without key scrolling leaves the position
    // unchanged.
    if (target && scrollsWithKeys())
        scrollTo(*target);
}

template <class Base> void ScrollView<Base>::lineUp() {
    scrollByKey(scroll.lineUp());
}

template <class Base> void ScrollView<Base>::lineDown() {
    scrollByKey(scroll.lineDown(scrollTotal()));
}

template <class Base> void ScrollView<Base>::pageUp() {
    scrollByKey(scroll.pageUp(pageStep()));
}

template <class Base> void ScrollView<Base>::pageDown() {
    scrollByKey(scroll.pageDown(pageStep(), scrollTotal()));
}

template <class Base> void ScrollView<Base>::scrollHome() {
    scrollByKey(scroll.home());
}

template <class Base> void ScrollView<Base>::scrollEnd() {
    // The check comes before endPosition, because a view may lay itself out to find the end.
    if (scrollsWithKeys())
        scrollByKey(endPosition());
}

template <class Base> bool ScrollView<Base>::onKey(const KeyEvent& event) {
    switch (event.key) {
    case NamedKey::Up:
        lineUp();
        break;
    case NamedKey::Down:
        lineDown();
        break;
    case NamedKey::PageUp:
        pageUp();
        break;
    case NamedKey::PageDown:
        pageDown();
        break;
    case NamedKey::Home:
        scrollHome();
        break;
    case NamedKey::End:
        scrollEnd();
        break;
    default:
        return false;
    }
    // The key is reported as taken only for views that scroll with keys; otherwise it goes on even
    // though the handler ran.
    return scrollsWithKeys();
}

template <class Base> void ScrollView<Base>::onScroll(int position) {
    // The bar reports on every drag step, and a report of the current first unit does not scroll
    // again.
    if (position != scroll.first)
        scrollTo(position);
}

template <class Base> void ScrollView<Base>::onScrollbarRepaint() {
    this->repaint();
}

template <class Base> int ScrollView<Base>::pageStep() const {
    // At least 1, so a page key still moves when nothing is counted as visible.
    return std::max(1, scroll.visible);
}

template <class Base> std::optional<std::int64_t> ScrollView<Base>::endPosition() {
    return scroll.end(pageStep(), scrollTotal());
}

template <class Base> void ScrollView<Base>::placeScroll() {
    scroll.place(scrollTotal());
    // The base's partialLastLine is kept in step with the freshly placed position.
    this->partialLastLine = scroll.partialLast;
}

template <class Base> bool ScrollView<Base>::pressScrollbar(int x, int y) {
    const Hwnd window = this->getHandle();
    if (!isWindow(window))
        return false;
    // The view takes the focus first, whether or not the bar takes the press.
    setFocus(window);
    return scrollbar.mouseDown(window, x, y);
}

template <class Base>
void ScrollView<Base>::paintScrollbar(Graphics& graphics, const Rect& area, bool needed) {
    if (!needed) {
        scrollbar.forget();
        return;
    }
    scrollbar.paint(graphics, area, scrollTotal(), scroll.first, scroll.visible);
    // A screen reader hears of a change only while accessibility is active. toldPosition_ is left
    // alone otherwise, so the first paint after it becomes active reports.
    if (scrollbar.position() != toldPosition_ && accessibilityActive()) {
        toldPosition_ = scrollbar.position();
        tv::notifyAccessible(AccessibleEventKind::ValueChanged, *this, scrollbarPart);
    }
}

template <class Base>
void ScrollView<Base>::viewCreateParams(std::wstring& text, std::uint32_t& style,
                                        std::wstring& className, bool& registerClass,
                                        const wchar_t* name) {
    text.clear();
    style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    className = name;
    registerClass = true;
}

// The template bodies live in this file, so only these two bases can be used.
template class ScrollView<Component>;
template class ScrollView<PanelBase>;

} // namespace tv
