// The built-in "COMBOBOX" control (drop-down list kind) and its popup list. See ComboBox.h.

#include "platform/ComboBoxClass.h"

#include "platform/Dc.h"
#include "platform/Keys.h"
#include "platform/MessageLoop.h"
#include "platform/Paint.h"
#include "platform/ScrollBar.h"
#include "platform/Styles.h"
#include "platform/System.h"
#include "platform/WheelNotches.h"
#include "platform/Window.h"
#include "platform/internal/Controls.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv::platform {

namespace {

// With a line height of 16, the face is 24 pixels tall.
constexpr int kFaceExtra = 8;  // face height = line height + this (frame included)
constexpr int kTextMargin = 4; // left of the face's and the rows' texts
// The list opens with this many rows when dropExtent leaves room for none. It also sets the page
// step on the closed face, one less, 7.
constexpr int kDefaultRows = 8;
// Rows scrolled per whole wheel notch in the open list.
constexpr int kWheelRows = 3;

// The face and its list window hold this same object through setControlState. sel and hot index
// items, and CB_ERR or -1 mean none.
struct ComboState : detail::TextControlState {
    Hwnd list;
    std::vector<std::wstring> items;
    int sel = CB_ERR;
    int lineHeight = 1;
    int dropExtent = 0;  // the height the window was last given: face plus list
    int appliedFace = 0; // the face height the window was last set to
    // Set while fixHeight's own moveWindow runs, so the Size message it causes does not run
    // fixHeight again.
    bool fixingHeight = false;
    bool focused = false;
    bool dropped = false;
    int rows = 1;                  // rows the open list shows
    int hot = -1;                  // the list's highlighted row
    int top = 0;                   // the list's first shown row
    bool trackingFromFace = false; // the press that opened the list is still held
    bool enteredList = false;      // ... and the pointer has been over the list since
    // A press went down inside the list itself, so its release may choose a row.
    bool pressInList = false;
    // Follows presses and thumb drags on the open list's scroll bar.
    detail::ScrollBarTracker scroll;
    // Turns wheel deltas into the notch count that listProc multiplies by kWheelRows.
    WheelNotches wheel;
};

using StatePtr = std::shared_ptr<ComboState>;

StatePtr stateOf(Hwnd h) {
    return detail::controlStateOf<ComboState>(h);
}

// The list window shares its combo box's state.
StatePtr stateOfList(Hwnd list) {
    // The comparison rejects a list window that is no longer the combo's current list, for example
    // after the combo cleared s.list on Destroy. Such a window falls back to defWindowProc.
    StatePtr s = detail::controlStateOf<ComboState>(list);
    return s && s->list == list ? s : nullptr;
}

int count(const ComboState& s) {
    return static_cast<int>(s.items.size());
}
// One pixel above and below the text: a line height of 16 gives 18-pixel rows.
int itemHeight(const ComboState& s) {
    return s.lineHeight + 2;
}
int faceHeight(const ComboState& s) {
    return s.lineHeight + kFaceExtra;
}
// Takes intptr_t so a raw wParam, negative ones included, is checked before it is narrowed to int.
bool validIndex(const ComboState& s, std::intptr_t i) {
    return i >= 0 && i < count(s);
}

void notifySelChange(Hwnd self) {
    detail::notifyParent(self, CBN_SELCHANGE);
}

void invalidate(Hwnd h) {
    invalidateRect(h, nullptr, false);
}

// The face keeps the font's height; a taller request is how far the list may drop.
void fixHeight(ComboState& s) {
    if (s.fixingHeight)
        return;
    const Rect r = getWindowRect(s.self);
    // Example: face 24, and a dialog sizes the combo 200 tall. 200 differs from appliedFace, so
    // dropExtent becomes 200 and the window is moved back to 24. Later a height of 24 equals
    // appliedFace, so the extent is kept. After a font change, the old face still matches, so the
    // extent also survives.
    if (r.height() != s.appliedFace)
        s.dropExtent = r.height(); // a new height from outside, not our own fix
    s.appliedFace = faceHeight(s);
    if (r.height() == s.appliedFace)
        return;
    // A child's position is given in its parent's client coordinates, so the screen-space corner
    // is converted. A window without a parent keeps screen coordinates.
    Point at{r.left, r.top};
    if (Hwnd parent = getParent(s.self))
        at = screenToClient(parent, at);
    s.fixingHeight = true;
    moveWindow(s.self, at.x, at.y, r.width(), faceHeight(s), true);
    s.fixingHeight = false;
}

// ---- The list ----------------------------------------------------------------------------

Rect listItemsArea(const ComboState& s) {
    // The scroll bar strip, SM_CXVSCROLL wide, is taken off the right only when the items
    // outnumber the shown rows. It is clamped so the area never inverts.
    Rect c = getClientRect(s.list);
    if (count(s) > s.rows)
        c.right = std::max(c.left, c.right - getSystemMetrics(SM_CXVSCROLL));
    return c;
}

// Empty when every item fits, so contains() in listMouseDown never treats a press as a scroll bar
// press.
Rect listScrollBar(const ComboState& s) {
    const Rect c = getClientRect(s.list);
    if (count(s) <= s.rows)
        return {};
    return {std::max(c.left, c.right - getSystemMetrics(SM_CXVSCROLL)), c.top, c.right, c.bottom};
}

detail::ScrollBarParts listScrollParts(const ComboState& s) {
    return detail::scrollBarParts(listScrollBar(s), count(s), s.rows, s.top);
}

void setTop(ComboState& s, int top) {
    // Example: 20 items and 8 rows allow a top from 0 to 12. Fewer items than rows pin the top to
    // 0.
    top = std::clamp(top, 0, std::max(0, count(s) - s.rows));
    if (top != s.top) {
        s.top = top;
        invalidate(s.list);
    }
}

// Clamps to an existing item and scrolls it into view. Example: 8 rows, top 0, hot 10 gives top 3,
// so rows 3 to 10 are shown. With no items, hot becomes -1.
void setHot(ComboState& s, int hot) {
    if (count(s) == 0)
        hot = -1;
    else
        hot = std::clamp(hot, 0, count(s) - 1);
    if (hot >= 0) {
        if (hot < s.top)
            setTop(s, hot);
        else if (hot >= s.top + s.rows)
            setTop(s, hot - s.rows + 1);
    }
    if (hot != s.hot) {
        s.hot = hot;
        invalidate(s.list);
    }
}

// y is in the list's client coordinates. Example: rows 18 tall, top 5, y 40 gives row 7. A y below
// the last item answers -1.
int rowAt(const ComboState& s, int y) {
    if (y < 0)
        return -1;
    const int i = s.top + y / itemHeight(s);
    return i < count(s) ? i : -1;
}

// Created lazily on the first open, as a topmost popup owned by the face that never takes
// activation, so the face keeps the keyboard focus.
void ensureListWindow(ComboState& s) {
    if (isWindow(s.list))
        return;
    s.list = createWindow(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClassName,
                          L"", WS_POPUP | WS_BORDER, 0, 0, 10, 10, s.self);
    // Sharing the face's state is what lets stateOfList and listProc find it.
    detail::setControlState(s.list, detail::controlStateOf<ComboState>(s.self));
}

void openList(ComboState& s) {
    if (s.dropped || !isWindowEnabled(s.self) || !isWindowVisible(s.self))
        return;
    ensureListWindow(s);
    if (!isWindow(s.list))
        return;
    const int ih = itemHeight(s);
    // Example: dropExtent 200, face 24, rows 18: room 174 gives 9 rows. A combo only as tall as
    // its face has negative room and gets kDefaultRows. The count is then capped by the number of
    // items, and an empty list still shows one row.
    const int room = s.dropExtent - faceHeight(s) - 2;
    int rows = room >= ih ? room / ih : kDefaultRows;
    rows = std::clamp(rows, 1, std::max(1, count(s)));
    s.rows = rows;
    const Rect face = getWindowRect(s.self);
    const int height = rows * ih + 2;
    int y = face.bottom;
    const Size screen = screenSize();
    // Flips above the face only when below would pass the screen's bottom and above still fits.
    // Otherwise it stays below, even if clipped.
    if (y + height > screen.height && face.top - height >= 0)
        y = face.top - height;
    moveWindow(s.list, face.left, y, face.width(), height, false);
    // top and hot are reset first, so setHot scrolls from the start and always invalidates. It
    // highlights the selection, or item 0 when there is none.
    s.top = 0;
    s.hot = -1;
    setHot(s, s.sel >= 0 ? s.sel : 0);
    s.dropped = true;
    s.trackingFromFace = false;
    s.enteredList = false;
    s.pressInList = false;
    invalidate(s.list);
    showWindow(s.list, SW_SHOWNA);
    // With the capture, a press outside both windows reaches listMouseDown, which closes the list.
    setCapture(s.list);
    invalidate(s.self);
}

// Closes the list; `choice` >= 0 is the user's choice, which notifies the parent when it
// changes the selection.
void closeList(const StatePtr& sp, int choice) {
    ComboState& s = *sp;
    if (!s.dropped)
        return;
    // Cleared before releasing the capture and hiding. The CaptureChanged and Show messages those
    // cause then find the list closed and do not call closeList again.
    s.dropped = false;
    s.trackingFromFace = false;
    s.pressInList = false;
    s.scroll.end();
    if (getCapture() == s.list)
        releaseCapture();
    if (isWindowVisible(s.list))
        showWindow(s.list, SW_HIDE);
    invalidate(s.self);
    // Only a real change notifies: choosing the selected item again sends no CBN_SELCHANGE.
    if (choice >= 0 && choice < count(s) && choice != s.sel) {
        s.sel = choice;
        notifySelChange(s.self);
    }
}

void paintList(ComboState& s) {
    Paint p(s.list);
    Dc& dc = p.dc();
    const Rect client = getClientRect(s.list);
    dc.fillRect(client, sysColor(SysColor::Window));
    dc.selectFont(s.font);
    dc.setBkMode(BkMode::Transparent);
    const Rect area = listItemsArea(s);
    const int ih = itemHeight(s);
    // Paints rows from top until one would start below the items area. Only the hot row gets the
    // highlight colours.
    for (int i = s.top; i < count(s); ++i) {
        const int y = area.top + (i - s.top) * ih;
        if (y >= area.bottom)
            break;
        const Rect row{area.left, y, area.right, y + ih};
        const bool hot = i == s.hot;
        if (hot)
            dc.fillRect(row, sysColor(SysColor::Highlight));
        dc.setTextColor(sysColor(hot ? SysColor::HighlightText : SysColor::WindowText));
        dc.drawText(s.items[static_cast<std::size_t>(i)],
                    Rect{row.left + kTextMargin, row.top, row.right - 2, row.bottom},
                    dt::SingleLine | dt::VCenter | dt::NoPrefix | dt::EndEllipsis);
    }
    // Painted under the same condition listScrollBar uses, so the drawn bar and its hit area
    // agree.
    if (count(s) > s.rows)
        detail::paintScrollBar(dc, listScrollParts(s), true);
}

void listMouseDown(const StatePtr& sp, const Message& m) {
    ComboState& s = *sp;
    const Point p{m.x, m.y};
    if (!getClientRect(s.list).contains(p)) {
        // A press outside closes the list and goes no further; on the face, that is the
        // face's second press, which closes it too.
        closeList(sp, -1);
        return;
    }
    const Rect bar = listScrollBar(s);
    if (bar.contains(p)) {
        // The tracker answers the new first row for a press on the bar, whether it steps a page or
        // starts a thumb drag.
        setTop(s, s.scroll.press(listScrollParts(s), p));
        return;
    }
    // A press inside ends the face's tracking, so only this press's release chooses.
    s.trackingFromFace = false;
    s.pressInList = true;
    const int row = rowAt(s, p.y);
    if (row >= 0)
        setHot(s, row);
}

void listMouseMove(ComboState& s, const Message& m) {
    const Point p{m.x, m.y};
    // While the thumb is dragged, moves only scroll the list. Otherwise the highlight follows the
    // pointer over existing rows.
    if (s.scroll.dragging()) {
        setTop(s, s.scroll.drag(listScrollParts(s), p));
        return;
    }
    if (!listItemsArea(s).contains(p))
        return;
    const int row = rowAt(s, p.y);
    if (row < 0)
        return;
    // Records that the press which opened the list has reached it, so its release may choose.
    if (s.trackingFromFace)
        s.enteredList = true;
    setHot(s, row);
}

void listMouseUp(const StatePtr& sp, const Message& m) {
    ComboState& s = *sp;
    const Point p{m.x, m.y};
    if (s.scroll.dragging()) {
        s.scroll.end();
        return;
    }
    // Example: a press on the face opens the list, and the user drags to row 3 and releases there;
    // row 3 is chosen. A press and release on the face alone leave the list open for a second
    // click.
    const bool chooses = s.pressInList || (s.trackingFromFace && s.enteredList);
    s.trackingFromFace = false;
    s.pressInList = false;
    if (!chooses || !listItemsArea(s).contains(p))
        return;
    const int row = rowAt(s, p.y);
    if (row >= 0)
        closeList(sp, row);
}

MessageResult listProc(const Message& m) {
    StatePtr sp = stateOfList(m.window);
    if (!sp)
        return defWindowProc(m);
    ComboState& s = *sp;
    switch (m.id) {
    case MessageId::Paint:
        paintList(s);
        return 0;
    case MessageId::LButtonDown:
    case MessageId::LButtonDblClk:
        listMouseDown(sp, m);
        return 0;
    case MessageId::MouseMove:
        listMouseMove(s, m);
        return 0;
    case MessageId::LButtonUp:
        listMouseUp(sp, m);
        return 0;
    case MessageId::MouseWheel: {
        setTop(s, s.top - s.wheel.add(m.wheelDelta) * kWheelRows);
        return 0;
    }
    // Another window took the capture (unless m.control names the list itself), so the list closes
    // without a choice.
    case MessageId::CaptureChanged:
        if (s.dropped && m.control != s.list)
            closeList(sp, -1);
        return 0;
    case MessageId::Show:
        if (!m.shown && s.dropped)
            closeList(sp, -1);
        return defWindowProc(m);
    // The list went away on its own. Forgetting it makes ensureListWindow create a new one on the
    // next open.
    case MessageId::Destroy:
        if (s.list == m.window) {
            s.dropped = false;
            s.list = Hwnd{};
        }
        return defWindowProc(m);
    default:
        return defWindowProc(m);
    }
}

// ---- The face ----------------------------------------------------------------------------

void paintFace(ComboState& s) {
    Paint p(s.self);
    Dc& dc = p.dc();
    const Rect client = getClientRect(s.self);
    const bool enabled = isWindowEnabled(s.self);
    dc.fillRect(client, sysColor(enabled ? SysColor::Window : SysColor::ButtonFace));

    // The arrow box, as wide as a vertical scroll bar, sits at the right. While the list is open
    // it is drawn sunken and its triangle is shifted one pixel down and right.
    const Rect arrow{std::max(client.left, client.right - getSystemMetrics(SM_CXVSCROLL)),
                     client.top, client.right, client.bottom};
    dc.fillRect(arrow, sysColor(SysColor::ButtonFace));
    dc.drawEdge(arrow, s.dropped ? EdgeKind::Sunken : EdgeKind::Raised);
    const Colorref ink = sysColor(enabled ? SysColor::WindowText : SysColor::GrayText);
    const int push = s.dropped ? 1 : 0;
    const int cx = arrow.left + arrow.width() / 2 + push;
    const int cy = arrow.top + arrow.height() / 2 + push;
    // A downward triangle, 7 pixels wide and 3 tall, around the box's centre.
    const std::array<Point, 3> tri{Point{cx - 3, cy - 1}, Point{cx + 3, cy - 1}, Point{cx, cy + 2}};
    dc.save();
    dc.selectPen(Pen::solid(ink));
    dc.selectBrush(Brush::solid(ink));
    dc.polygon(tri);
    dc.restore();

    const Rect box{client.left + 1, client.top + 1, arrow.left - 1, client.bottom - 1};
    // The text box is highlighted as the focus cue only while focused, closed and enabled.
    const bool highlight = s.focused && !s.dropped && enabled;
    if (highlight)
        dc.fillRect(box, sysColor(SysColor::Highlight));
    if (s.sel >= 0) {
        dc.selectFont(s.font);
        dc.setBkMode(BkMode::Transparent);
        dc.setTextColor(highlight ? sysColor(SysColor::HighlightText) : ink);
        dc.drawText(s.items[static_cast<std::size_t>(s.sel)],
                    Rect{box.left + kTextMargin - 1, box.top, box.right - 1, box.bottom},
                    dt::SingleLine | dt::VCenter | dt::NoPrefix | dt::EndEllipsis);
    }
}

// A choice made on the closed face (arrow keys, letters).
void chooseClosed(ComboState& s, int index) {
    if (count(s) == 0)
        return;
    // Clamped rather than wrapped, so an arrow key at either end stops there. Only a change
    // repaints and notifies.
    index = std::clamp(index, 0, count(s) - 1);
    if (index == s.sel)
        return;
    s.sel = index;
    invalidate(s.self);
    notifySelChange(s.self);
}

// The next item after `from` (cyclically) whose text starts with c, ignoring case; -1 if none.
int findByLetter(const ComboState& s, int from, wchar_t c) {
    const int n = count(s);
    const wint_t want = std::towlower(static_cast<wint_t>(c));
    for (int k = 1; k <= n; ++k) {
        // The search starts after `from` and checks `from` itself last, so repeating a letter
        // cycles through its matches. Example: 4 items, from 2 checks 3, 0, 1, 2. From -1 starts
        // at 0.
        const int i = ((from < 0 ? -1 : from) + k + n) % n;
        const std::wstring& t = s.items[static_cast<std::size_t>(i)];
        if (!t.empty() && std::towlower(static_cast<wint_t>(t[0])) == want)
            return i;
    }
    return -1;
}

// The item a navigation key moves to from `from` (-1: none) among `n` items shown `page` at a
// time, before clamping to the items; nothing for other keys.
std::optional<int> navigationTarget(int key, int from, int n, int page) {
    // Example: from -1, Down answers 0 and Up answers -2. setHot or chooseClosed later clamps -2
    // to 0. End on an empty list answers -1, which chooseClosed ignores.
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        return from - 1;
    case VK_DOWN:
    case VK_RIGHT:
        return from + 1;
    case VK_PRIOR:
        return from - page;
    case VK_NEXT:
        return from + page;
    case VK_HOME:
        return 0;
    case VK_END:
        return n - 1;
    default:
        return std::nullopt;
    }
}

bool faceKeyDown(const StatePtr& sp, const Message& m) {
    ComboState& s = *sp;
    const bool alt = m.modifiers & kModAlt;
    // F4 without Alt, or Alt with Up or Down, toggles the list. It opens even with the keyboard
    // focus on the face.
    if ((m.key == VK_F4 && !alt) || (alt && (m.key == VK_DOWN || m.key == VK_UP))) {
        if (s.dropped)
            closeList(sp, -1);
        else
            openList(s);
        return true;
    }
    const int n = count(s);
    // One less than the shown rows keeps a row of overlap per page: 9 rows step by 8.
    const int page = std::max(1, (s.dropped ? s.rows : kDefaultRows) - 1);
    if (s.dropped && (m.key == VK_RETURN || m.key == VK_ESCAPE)) {
        // Enter chooses the highlighted row. Escape closes without a choice.
        closeList(sp, m.key == VK_RETURN ? s.hot : -1);
        return true;
    }
    // The same keys move the open list's highlight and, closed, the selection itself.
    const std::optional<int> to = navigationTarget(m.key, s.dropped ? s.hot : s.sel, n, page);
    if (!to)
        return false;
    if (s.dropped)
        setHot(s, *to);
    else
        chooseClosed(s, *to);
    return true;
}

// Items at or after the insertion point shift down by one, so sel and hot are moved with them.
void insertItem(ComboState& s, int index, const std::wstring& text) {
    s.items.insert(s.items.begin() + index, text);
    if (s.sel >= index)
        ++s.sel;
    if (s.dropped) {
        if (s.hot >= index)
            ++s.hot;
        invalidate(s.list);
    }
}

int sortedPosition(const ComboState& s, const std::wstring& text) {
    auto lower = [](const std::wstring& a, const std::wstring& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](wchar_t x, wchar_t y) {
                                                return std::towlower(static_cast<wint_t>(x)) <
                                                       std::towlower(static_cast<wint_t>(y));
                                            });
    };
    // upper_bound puts a new text after equal ones, comparing characters by towlower. The result
    // is in order only if items already are, and inserts at explicit positions can break that.
    return static_cast<int>(std::upper_bound(s.items.begin(), s.items.end(), text, lower) -
                            s.items.begin());
}

MessageResult controlMessageOf(const StatePtr& sp, const Message& m, bool& handled) {
    ComboState& s = *sp;
    handled = true;
    const MessageId id = m.id;
    if (id == kCbAddString || id == kCbInsertString) {
        // lParam carries a pointer to a std::wstring, not a character array. Null answers CB_ERR.
        const auto* text = reinterpret_cast<const std::wstring*>(m.lParam);
        if (!text)
            return CB_ERR;
        int index = count(s);
        if (id == kCbInsertString) {
            // For insert, a negative index appends, one past the end appends, and anything beyond
            // answers CB_ERR. CBS_SORT only affects add.
            if (m.wParam >= 0) {
                if (m.wParam > count(s))
                    return CB_ERR;
                index = static_cast<int>(m.wParam);
            }
        } else if (getStyle(s.self) & CBS_SORT) {
            index = sortedPosition(s, *text);
        }
        insertItem(s, index, *text);
        return index;
    }
    if (id == kCbDeleteString) {
        if (!validIndex(s, m.wParam))
            return CB_ERR;
        const int index = static_cast<int>(m.wParam);
        // Deleting the selected item leaves no selection. Deleting an earlier one shifts the
        // selection down. The answer is the count that remains.
        s.items.erase(s.items.begin() + index);
        if (s.sel == index) {
            s.sel = CB_ERR;
            invalidate(s.self);
        } else if (s.sel > index) {
            --s.sel;
        }
        if (s.dropped) {
            // Re-clamps the highlight, to -1 when empty, and the first row to the smaller list.
            s.hot = std::min(s.hot, count(s) - 1);
            setTop(s, s.top);
            invalidate(s.list);
        }
        return count(s);
    }
    if (id == kCbResetContent) {
        // Closed first, so the list never shows a highlight into items that are gone.
        closeList(sp, -1);
        s.items.clear();
        s.sel = CB_ERR;
        invalidate(s.self);
        return 0;
    }
    if (id == kCbSetCurSel) {
        // Any index that is not valid leaves no selection. A programmatic selection sends no
        // CBN_SELCHANGE.
        const bool valid = validIndex(s, m.wParam);
        s.sel = valid ? static_cast<int>(m.wParam) : CB_ERR;
        if (s.dropped)
            setHot(s, s.sel);
        invalidate(s.self);
        return valid || m.wParam == -1 ? s.sel : CB_ERR;
    }
    if (id == kCbGetCurSel)
        return s.sel;
    if (id == kCbGetLbText) {
        if (!validIndex(s, m.wParam))
            return CB_ERR;
        const std::wstring& t = s.items[static_cast<std::size_t>(m.wParam)];
        // Copies the text into the std::wstring at lParam when it is non-null. The answer is the
        // length in wchar_t units.
        if (auto* out = reinterpret_cast<std::wstring*>(m.lParam))
            *out = t;
        return static_cast<MessageResult>(t.size());
    }
    if (id == kCbGetLbTextLen)
        return validIndex(s, m.wParam)
                   ? static_cast<MessageResult>(s.items[static_cast<std::size_t>(m.wParam)].size())
                   : CB_ERR;
    if (id == kCbGetCount)
        return count(s);
    if (id == kCbShowDropdown) {
        if (m.wParam)
            openList(s);
        else
            closeList(sp, -1);
        return 1;
    }
    if (id == kCbGetDroppedState)
        return s.dropped ? 1 : 0;
    if (id == kCbGetItemHeight)
        return itemHeight(s);
    // 0 until the list has been opened once, since the window is created lazily.
    if (id == kCbGetListWindow)
        return isWindow(s.list) ? static_cast<MessageResult>(s.list.value) : 0;
    handled = false;
    return 0;
}

MessageResult comboProc(const Message& m) {
    if (m.id == MessageId::Create) {
        auto sp = detail::createControlState<ComboState>(m.window);
        // At least 1, so row heights and the face stay positive even with empty metrics.
        sp->lineHeight = std::max(1, sp->measure.getTextMetrics().height);
        // The creation height is taken as the drop extent before fixHeight shrinks the window to
        // its face.
        sp->dropExtent = getWindowRect(m.window).height();
        return 0;
    }
    StatePtr sp = stateOf(m.window);
    if (!sp)
        return defWindowProc(m);
    ComboState& s = *sp;
    switch (m.id) {
    case MessageId::Destroy:
        if (isWindow(s.list)) {
            // s.list is cleared before the destroy, so the list's own Destroy message finds no
            // state through stateOfList and touches nothing.
            const Hwnd list = s.list;
            s.dropped = false;
            s.list = Hwnd{};
            destroyWindow(list);
        }
        detail::setControlState(m.window, nullptr);
        return defWindowProc(m);
    case MessageId::Size:
        // Every resize is turned back into the face height, and the requested height is kept as
        // dropExtent.
        fixHeight(s);
        invalidate(s.self);
        return defWindowProc(m);
    case MessageId::Move:
        // The list is placed in screen coordinates under the face, so a moved face closes it
        // rather than leaving it behind.
        closeList(sp, -1);
        return defWindowProc(m);
    case MessageId::Show:
        if (!m.shown)
            closeList(sp, -1);
        return defWindowProc(m);
    case MessageId::Enable:
        if (!m.enabled)
            closeList(sp, -1);
        invalidate(s.self);
        return defWindowProc(m);
    case MessageId::SetFont:
        defWindowProc(m);
        s.setFont(m.font);
        // Measured after setFont so the new font's height applies. The list closes so it does not
        // show rows of the old height, and the face is resized.
        s.lineHeight = std::max(1, s.measure.getTextMetrics().height);
        closeList(sp, -1);
        fixHeight(s);
        if (m.redraw)
            invalidate(s.self);
        return 0;
    case MessageId::GetFont:
        if (m.fontOut)
            *m.fontOut = s.font;
        return 0;
    case MessageId::GetText:
        if (m.textOut)
            *m.textOut = s.sel >= 0 ? s.items[static_cast<std::size_t>(s.sel)] : std::wstring();
        return s.sel >= 0
                   ? static_cast<MessageResult>(s.items[static_cast<std::size_t>(s.sel)].size())
                   : 0;
    case MessageId::GetTextLength:
        return s.sel >= 0
                   ? static_cast<MessageResult>(s.items[static_cast<std::size_t>(s.sel)].size())
                   : 0;
    case MessageId::Paint:
        paintFace(s);
        return 0;
    case MessageId::SetFocus:
        s.focused = true;
        invalidate(s.self);
        return 0;
    case MessageId::KillFocus:
        s.focused = false;
        // Losing the focus closes the list without a choice.
        closeList(sp, -1);
        invalidate(s.self);
        return 0;
    case MessageId::GetDlgCode:
        // While open, asks for all keys, so Enter and Escape reach faceKeyDown.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTALLKEYS : 0u);
    case MessageId::KeyDown:
        if (faceKeyDown(sp, m))
            return 0;
        return defWindowProc(m);
    case MessageId::Char: {
        const wchar_t c = m.character;
        // Control characters and DEL select nothing.
        if (c < 0x20 || c == 0x7F)
            return 0;
        const int i = findByLetter(s, s.dropped ? s.hot : s.sel, c);
        if (i < 0)
            return 0;
        if (s.dropped)
            setHot(s, i);
        else
            chooseClosed(s, i);
        return 0;
    }
    case MessageId::LButtonDown:
    case MessageId::LButtonDblClk:
        // When focusForPress answers false, the press is dropped.
        if (!detail::focusForPress(s.self))
            return 0;
        if (s.dropped) {
            closeList(sp, -1);
        } else {
            openList(s);
            // Tracking starts only if openList really opened the list; a disabled or hidden face
            // stays closed.
            s.trackingFromFace = s.dropped;
        }
        return 0;
    default:
        break;
    }
    // The CB_* messages go to controlMessageOf, which sets handled to false for any other id.
    return detail::controlMessageOrDefault(
        m, [&](bool& handled) { return controlMessageOf(sp, m, handled); });
}

} // namespace

// Both classes must be registered, because ensureListWindow creates kComboListClassName windows
// for each combo.
void registerComboBoxClasses() {
    WindowClass combo;
    combo.name = kComboBoxClassName;
    combo.procedure = comboProc;
    registerSystemClass(combo);

    WindowClass list;
    list.name = kComboListClassName;
    list.procedure = listProc;
    registerSystemClass(list);
}

} // namespace tv::platform
