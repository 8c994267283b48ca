// Menus and the drop-down the layer draws for them.

#include "platform/DropDownMenu.h"

#include "platform/Desktop.h"
#include "platform/Keys.h"
#include "platform/Paint.h"
#include "platform/System.h"

#include <algorithm>

namespace tv::platform {

using namespace detail;

namespace {

constexpr wchar_t kMenuClass[] = L"tv.Menu";
// Left inset of item text; trackPopupMenu also adds it to the measured width.
constexpr int kPadX = 24;
constexpr int kSeparatorHeight = 7;
constexpr Colorref kMenuBack = rgb(250, 250, 250);
constexpr Colorref kMenuText = rgb(20, 20, 20);
constexpr Colorref kMenuGrey = rgb(150, 150, 150);
constexpr Colorref kMenuHot = rgb(0, 120, 215);
constexpr Colorref kMenuHotText = rgb(255, 255, 255);

// What a drop-down shows while it is tracked; kept in its window.
struct Tracking : ControlState {
    // A copy of the menu's items taken when tracking starts, so later changes to the menu do not
    // reach an open drop-down.
    std::vector<MenuItemData> items;
    // Parallel to items: rects[i] is where items[i] is drawn and hit-tested.
    std::vector<Rect> rects; // client coordinates, one per item
    int hover = -1;
    unsigned flags = 0;
    Hwnd window;
};

// A pointer into the std::map, which stays valid until that entry is erased.
MenuData* findMenu(MenuHandle m) {
    auto& menus = desktop().menus;
    auto it = menus.find(m.value);
    return it == menus.end() ? nullptr : &it->second;
}

// Handles count up from 1 and are never reused, so 0 never names a menu.
MenuHandle newMenu(bool popup) {
    Desktop& d = desktop();
    MenuHandle h{d.nextMenu++};
    d.menus[h.value].popup = popup;
    return h;
}

// Separators, disabled and greyed items and sub-menu entries cannot be chosen; this drop-down does
// not open sub-menus.
bool pickable(const MenuItemData& item) {
    return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR));
}

std::shared_ptr<Tracking> trackingOf(Hwnd h) {
    return controlStateOf<Tracking>(h);
}

int itemAt(const Tracking& t, Point p) {
    for (std::size_t i = 0; i < t.rects.size(); ++i)
        if (t.rects[i].contains(p))
            return static_cast<int>(i);
    return -1;
}

void setHover(Tracking& t, int hover) {
    if (t.hover == hover)
        return;
    t.hover = hover;
    invalidateRect(t.window, nullptr, false);
}

// Wraps around, starting from the first item going down or the last going up when nothing is
// hovered. With 3 items, hover 2 and step 1 gives (2+1+3)%3 = 0. After n tries without a pickable
// item the hover stays as it was.
void moveHover(Tracking& t, int step) {
    int n = static_cast<int>(t.items.size());
    int i = t.hover;
    for (int k = 0; k < n; ++k) {
        i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
        if (pickable(t.items[static_cast<std::size_t>(i)])) {
            setHover(t, i);
            return;
        }
    }
}

MessageResult menuProc(const Message& m) {
    // Held for the whole call because ending the loop may destroy the window. A window without
    // tracking state gets default processing.
    const std::shared_ptr<Tracking> t = trackingOf(m.window);
    if (!t)
        return defWindowProc(m);
    // Ends the loop with the item's command number. An id of 0 therefore looks the same as
    // dismissing the menu.
    auto pick = [&](int i) {
        if (i >= 0 && pickable(t->items[static_cast<std::size_t>(i)]))
            endModalLoop(m.window, static_cast<int>(t->items[static_cast<std::size_t>(i)].id));
    };
    Point p{m.x, m.y};
    // The message's x and y are tested against the client rectangle, so a point outside the
    // drop-down dismisses or ignores it.
    bool inside = getClientRect(m.window).contains(p);
    switch (m.id) {
    case MessageId::Paint: {
        PaintStruct ps;
        Dc& dc = beginPaint(m.window, ps);
        dc.fillRect(getClientRect(m.window), kMenuBack);
        dc.setBkMode(BkMode::Transparent);
        for (std::size_t i = 0; i < t->items.size(); ++i) {
            const MenuItemData& item = t->items[i];
            Rect r = t->rects[i];
            if (item.flags & MF_SEPARATOR) {
                // The separator is a one-pixel rule across the middle, inset 4 on each side. For a
                // rect with top 30 and height 7, it is drawn at y 33.
                int y = r.top + r.height() / 2;
                dc.fillRect(Rect{r.left + 4, y, r.right - 4, y + 1}, kMenuGrey);
                continue;
            }
            // The mouse can hover a separator or a disabled item, but only a pickable one is
            // highlighted.
            bool hot = static_cast<int>(i) == t->hover && pickable(item);
            if (hot)
                dc.fillRect(r, kMenuHot);
            dc.setTextColor(hot ? kMenuHotText : pickable(item) ? kMenuText : kMenuGrey);
            dc.drawText(item.text, Rect{r.left + kPadX, r.top, r.right - 8, r.bottom},
                        dt::Left | dt::VCenter | dt::SingleLine);
        }
        endPaint(m.window, ps);
        return 0;
    }
    case MessageId::MouseMove:
        setHover(*t, inside ? itemAt(*t, p) : -1);
        return 0;
    case MessageId::LButtonDown:
    case MessageId::LButtonDblClk:
    case MessageId::RButtonDown:
        // A press inside does nothing; the choice is made on release.
        if (!inside)
            endModalLoop(m.window, 0);
        return 0;
    case MessageId::LButtonUp:
        if (inside)
            pick(itemAt(*t, p));
        return 0;
    case MessageId::RButtonUp:
        if (inside && (t->flags & TPM_RIGHTBUTTON))
            pick(itemAt(*t, p));
        return 0;
    case MessageId::KeyDown:
        switch (m.key) {
        case VK_ESCAPE:
            endModalLoop(m.window, 0);
            break;
        case VK_UP:
            moveHover(*t, -1);
            break;
        case VK_DOWN:
            moveHover(*t, 1);
            break;
        case VK_RETURN:
            // With nothing hovered, pick(-1) does nothing.
            pick(t->hover);
            break;
        default:
            break;
        }
        return 0;
    case MessageId::CaptureChanged:
    case MessageId::KillFocus:
        // Another window took the pointer or the keyboard: the menu goes away.
        endModalLoop(m.window, 0);
        return 0;
    case MessageId::MouseWheel:
        return 0;
    default:
        return defWindowProc(m);
    }
}

} // namespace

namespace detail {

WindowClass menuWindowClass() {
    WindowClass c;
    c.name = kMenuClass;
    c.procedure = menuProc;
    // Matches the colour the Paint handler fills with.
    c.background = kMenuBack;
    return c;
}

} // namespace detail

MenuHandle createMenu() {
    return newMenu(false);
}

MenuHandle createPopupMenu() {
    return newMenu(true);
}

bool appendMenu(MenuHandle menu, unsigned flags, std::uintptr_t idOrSubmenu,
                std::wstring_view text) {
    MenuData* m = findMenu(menu);
    if (!m)
        return false;
    // The id is stored as given, even for MF_POPUP.
    m->items.push_back({flags, idOrSubmenu, std::wstring(text)});
    return true;
}

bool destroyMenu(MenuHandle menu) {
    MenuData* m = findMenu(menu);
    if (!m)
        return false;
    // The items are moved out before the entry is erased. Sub-menus are then destroyed
    // recursively, and a sub-menu that is already gone just returns false.
    std::vector<MenuItemData> items = std::move(m->items);
    desktop().menus.erase(menu.value);
    for (const MenuItemData& item : items)
        if (item.flags & MF_POPUP)
            destroyMenu(MenuHandle{static_cast<std::uint32_t>(item.id)});
    return true;
}

bool isMenu(MenuHandle menu) {
    return findMenu(menu) != nullptr;
}

int getMenuItemCount(MenuHandle menu) {
    MenuData* m = findMenu(menu);
    // Answers -1 for an unknown handle.
    return m ? static_cast<int>(m->items.size()) : -1;
}

int trackPopupMenu(MenuHandle menu, unsigned flags, Point screen, Hwnd owner) {
    MenuData* m = findMenu(menu);
    // An unknown or empty menu opens nothing and answers 0.
    if (!m || m->items.empty())
        return 0;
    const auto tracking = std::make_shared<Tracking>();
    Tracking& t = *tracking;
    t.items = m->items;
    t.flags = flags;

    // Lay the items out with the default font.
    Bitmap scratch(1, 1);
    // A Dc on a 1×1 scratch bitmap holds the default font, which is used to measure the items.
    Dc measure(scratch);
    int lineHeight = measure.getTextExtent(L"Ag").height;
    // For example, a line height of 16 gives items 24 pixels high; the minimum is 22.
    int itemHeight = std::max(22, lineHeight + 8);
    int width = 120;
    for (const MenuItemData& item : t.items)
        if (!(item.flags & MF_SEPARATOR))
            width = std::max(width, measure.getTextExtent(item.text).width + kPadX + 24);
    int y = 0;
    for (const MenuItemData& item : t.items) {
        int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : itemHeight;
        t.rects.push_back(Rect{0, y, width, y + h});
        y += h;
    }
    int w = width + 2, h = y + 2; // with the 1-pixel border
    Size s = screenSize();
    // Keeps the drop-down on screen horizontally: x 1800 with w 200 on a screen 1920 wide becomes
    // 1720.
    int x = std::max(0, std::min(screen.x, s.width - w));
    // If it does not fit below the point, it opens above, clamped at 0.
    int top = screen.y + h > s.height ? std::max(0, screen.y - h) : screen.y;

    WindowData* o = find(owner);
    Hwnd ownerTop = o ? detail::top(*o).handle : Hwnd{};
    Hwnd win = createWindow(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kMenuClass, L"",
                            WS_POPUP | WS_BORDER, x, top, w, h, ownerTop);
    if (!win)
        return 0;
    t.window = win;
    // Set after creation, so messages sent while the window is created go through defWindowProc.
    setControlState(win, tracking);
    Hwnd previousFocus = getFocus();
    // Shown without activation; capture brings outside clicks to menuProc, and focus brings it the
    // keys.
    showWindow(win, SW_SHOWNA);
    setCapture(win);
    setFocus(win);
    ModalLoop loop;
    loop.window = win;
    int result = runNestedLoop(loop);
    if (isWindow(win)) {
        // Cleared before destruction so that messages during destruction take the default path.
        setControlState(win, nullptr);
        if (getCapture() == win)
            releaseCapture();
        destroyWindow(win);
    }
    if (isWindow(previousFocus) && getFocus() != previousFocus)
        setFocus(previousFocus);
    // Dismissal and non-positive results both answer 0.
    return result > 0 ? result : 0;
}

} // namespace tv::platform
