#pragma once
// ScrollView: what every component that scrolls by whole units shares - the drawn scrollbar, the
// scroll position, and the wheel, arrow, page, Home and End keys that move it. The grid, the
// report and the button menu derive from ScrollView<Component>; the grid panel, which scrolls
// only with the wheel and its bar, from ScrollView<PanelBase>.
//
// A view tells how many units it has (scrollTotal) and moves itself (scrollTo: refetch, relayout,
// repaint); after each layout it sets scroll.visible and scroll.partialSlot and calls
// placeScroll(). The keys and the wheel then follow ScrollPosition's rules; the wheel answers
// false at either end, so that the parent window scrolls instead.

#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "toolkit/controls/Scrollbar.h"
#include "toolkit/core/InputEvents.h"
#include "toolkit/core/Listeners.h"
#include "toolkit/core/ScrollPosition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tv {

class Graphics;

template <class Base> class ScrollView : public Base, public ScrollbarListener {
public:
    // Where the view stands: its first unit, what is in view, a drag of the bar under way.
    const ScrollPosition& scrollPosition() const { return scroll; }
    // The drawn bar as it was drawn at the last paint.
    const Scrollbar& drawnScrollbar() const { return scrollbar; }

    // The bar takes the release and the drag of a press it took; the wheel scrolls.
    bool onPointer(const PointerEvent& event) override;
    // Up, Down, Page Up, Page Down, Home and End move the view, never a selection.
    bool onKey(const KeyEvent& event) override;

    // ScrollbarListener
    void onScroll(int position) override;
    void onScrollbarRepaint() override;

    Scrollbar* accessibleScrollbar() override { return &scrollbar; }

protected:
    Scrollbar scrollbar;
    ScrollPosition scroll;

    // Arguments go to the base (a panel's window role, for example).
    template <class... Args>
    explicit ScrollView(Args&&... args) : Base(std::forward<Args>(args)...) {
        scrollbar.setListener(this);
    }

    // Shows the content from `first` on as it stands, laid out at the next paint (no refetch):
    // for an owner about to rebuild the content. A change repaints. Public only on the views
    // that lay themselves out whole at every paint (report, button menu); a grid or a panel
    // would show rows it did not fetch or children it did not move.
    void setScrollFirst(std::int64_t first) {
        if (scroll.first == first)
            return;
        scroll.first = first;
        this->repaint();
    }

    // The units of the content.
    virtual std::int64_t scrollTotal() const = 0;
    // Shows the content from `first` on (a unit of the content, or 0).
    virtual void scrollTo(std::int64_t first) = 0;
    // Units a page key moves by: those in view unless a view says otherwise.
    virtual int pageStep() const;
    // Where End puts the top; a view whose units differ in height lays itself out to find it.
    virtual std::optional<std::int64_t> endPosition();
    // False for views that the keys do not scroll.
    virtual bool scrollsWithKeys() const { return true; }

    // last and partialLast for the current position (and partialLastLine with them).
    void placeScroll();
    // Takes the focus and offers the press to the bar; true when the bar took it.
    bool pressScrollbar(int x, int y);
    // Draws the bar over `area` for the current position when `needed`; otherwise forgets where
    // it was, so that a bar not drawn takes no clicks.
    void paintScrollbar(Graphics& graphics, const platform::Rect& area, bool needed);
    // The window every view class asks for: a visible, bordered tab stop of its own class.
    static void viewCreateParams(std::wstring& text, std::uint32_t& style, std::wstring& className,
                                 bool& registerClass, const wchar_t* name);

    // What the keys do, for views that move the same way from elsewhere (a pager's buttons).
    void lineUp();
    void lineDown();
    void pageUp();
    virtual void pageDown();
    void scrollHome();
    void scrollEnd();

private:
    void scrollByKey(std::optional<std::int64_t> target);

    std::int64_t toldPosition_ = 0; // the bar's position a screen reader last heard of
};

} // namespace tv
