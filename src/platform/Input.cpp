// Raw backend events turned into messages: hit testing, capture, activation on click, double
// clicks, keys and characters, interactive resizing, focus and close requests from the host.

#include "platform/Desktop.h"

#include "platform/Keys.h"
#include "platform/Styles.h"
#include "platform/System.h"

#include <algorithm>
#include <cstdlib>

namespace tv::platform::detail {

namespace {

// Searches the top-levels one by one for the one drawn on this surface; a zero surface matches
// nothing, and a surface with no window gives null.
WindowData* topForSurface(SurfaceId surface) {
    if (!surface)
        return nullptr;
    for (Hwnd h : desktop().topLevels)
        if (WindowData* w = find(h); w && w->surface == surface)
            return w;
    return nullptr;
}

// Takes a copy so the caller's message keeps its time; a message without a time is stamped with
// the current tickCount, then appended to the desktop's input queue.
void queue(const Message& m) {
    Message copy = m;
    if (copy.time == 0)
        copy.time = tickCount();
    desktop().inputMessages.push_back(copy);
}

// Overwrites the three modifier entries of keysDown from the event's bits, so they follow each
// event's modifier state whatever key events came before.
void noteModifierKeys(const InputEvent& ev) {
    Desktop& d = desktop();
    d.modifiers = ev.modifiers;
    d.keysDown[VK_SHIFT] = ev.modifiers & kModShift;
    d.keysDown[VK_CONTROL] = ev.modifiers & kModControl;
    d.keysDown[VK_MENU] = ev.modifiers & kModAlt;
}

// The window of a disabled top-level's modal dialog takes the activation instead (with a beep),
// as a click on a window that waits for its dialog brings the dialog forward.
void refuseDisabled(WindowData& target) {
    WindowData& t = top(target);
    if (t.enabledFlag())
        return;
    // Without an enabled modal window nothing happens: no activation and no beep.
    if (Hwnd modal = enabledModalFor(t)) {
        setActiveWindow(modal);
        if (Backend* b = backendOrNull())
            b->beep(0);
    }
}

wchar_t characterFor(const InputEvent& ev) {
    bool ctrl = ev.modifiers & kModControl;
    bool alt = ev.modifiers & kModAlt;
    // Only Ctrl without Alt, and only for letters: Ctrl+C has key 0x43, giving 0x43 - 0x41 + 1 =
    // 3.
    if (ctrl && !alt && ev.key >= 'A' && ev.key <= 'Z')
        return static_cast<wchar_t>(ev.key - 'A' + 1); // control characters, Ctrl+A = 1
    // These four keys give their control codes whatever modifiers are held.
    switch (ev.key) {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        break;
    }
    // Alt without Ctrl gives no character; otherwise the first character of the event's text, or 0
    // when it has none.
    if (alt && !ctrl)
        return 0;
    if (!ev.text.empty())
        return ev.text[0];
    return 0;
}

// Each step is measured from the press point and rectangle saved by beginSizing, not added to the
// last step, so a cancel simply puts startRect back. Events other than a move, a button release or
// an Escape press are ignored while sizing.
void handleSizing(const InputEvent& ev) {
    Desktop& d = desktop();
    Sizing& s = d.sizing;
    WindowData* w = find(s.window);
    // The window was destroyed mid-drag: the sizing state is dropped.
    if (!w) {
        s = {};
        return;
    }
    bool finish = ev.kind == InputEvent::Kind::ButtonUp;
    bool cancel = ev.kind == InputEvent::Kind::KeyDown && ev.key == VK_ESCAPE;
    if (ev.kind != InputEvent::Kind::MouseMove && !finish && !cancel)
        return;
    Rect r = s.startRect;
    if (!cancel) {
        int dx = ev.screen.x - s.start.x;
        int dy = ev.screen.y - s.start.y;
        const int minW = getSystemMetrics(SM_CXMINTRACK);
        const int minH = getSystemMetrics(SM_CYMINTRACK);
        int hit = s.hit;
        if (hit == HTCAPTION) {
            r = r.offset(dx, dy);
        } else {
            // An edge stops at the minimum track size: left 100, right 400, minimum width 120, dx
            // +250 gives left = min(350, 280) = 280.
            if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
                r.left = std::min(r.left + dx, r.right - minW);
            if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
                r.right = std::max(r.right + dx, r.left + minW);
            if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
                r.top = std::min(r.top + dy, r.bottom - minH);
            if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
                r.bottom = std::max(r.bottom + dy, r.top + minH);
        }
    }
    setWindowPosInternal(s.window, r, false);
    if (finish || cancel) {
        s = {};
        // The pointer capture goes back to the top-level of the window that holds the capture, or
        // is released (0) when none does.
        if (Backend* b = backendOrNull()) {
            WindowData* c = find(d.capture);
            b->setPointerCapture(c ? top(*c).surface : 0);
        }
    }
}

void routeMouse(const InputEvent& ev) {
    Desktop& d = desktop();
    d.cursor = ev.screen;
    d.cursorKnown = true;
    // Button bits are updated before routing, so the messages below carry the state after this
    // press or release; an unknown button changes nothing.
    if (ev.kind == InputEvent::Kind::ButtonDown || ev.kind == InputEvent::Kind::ButtonUp) {
        unsigned bit = ev.button == MouseButton::Left     ? kButtonLeft
                       : ev.button == MouseButton::Right  ? kButtonRight
                       : ev.button == MouseButton::Middle ? kButtonMiddle
                                                          : 0;
        if (ev.kind == InputEvent::Kind::ButtonDown)
            d.buttons |= bit;
        else
            d.buttons &= ~bit;
    }
    // A window the desktop delivers a press to is on the screen, whatever was asked of it (some
    // desktops leave a request to minimise unanswered).
    if (ev.kind == InputEvent::Kind::ButtonDown)
        if (WindowData* t = topForSurface(ev.surface))
            t->minimized = false;
    // While sizing, every mouse event goes to the drag and no window sees it.
    if (d.sizing.active) {
        handleSizing(ev);
        return;
    }

    WindowData* target = nullptr;
    int hit = HTCLIENT;
    // A capture window gets everything with hit left at HTCLIENT, so it only ever sees client
    // messages.
    if (WindowData* c = find(d.capture)) {
        target = c;
    } else {
        WindowData* t = topForSurface(ev.surface);
        if (!t || !t->visibleFlag())
            return;
        target = hitTestTop(*t, ev.screen);
        Message ask = makeMessage(target->handle, MessageId::NcHitTest);
        ask.x = ev.screen.x;
        ask.y = ev.screen.y;
        Hwnd h = target->handle;
        hit = static_cast<int>(sendMessage(ask));
        // The window is looked up again because the NcHitTest procedure may have destroyed it.
        target = find(h);
        if (!target)
            return;
    }
    bool down = ev.kind == InputEvent::Kind::ButtonDown;
    if (!enabledChain(*target)) {
        if (down)
            refuseDisabled(*target);
        return;
    }
    Hwnd h = target->handle;
    // SetCursor is asked only when no window holds the capture.
    if (ev.kind == InputEvent::Kind::MouseMove && !find(d.capture)) {
        Message sc = makeMessage(h, MessageId::SetCursor);
        sc.key = hit;
        sendMessage(sc);
    }
    // Activation sends messages that may destroy the target, so its handle is looked up again
    // after it.
    if (down) {
        WindowData& t = top(*target);
        if (!(t.exStyle & WS_EX_NOACTIVATE) && d.active != t.handle)
            setActiveWindow(t.handle);
        target = find(h);
        if (!target)
            return;
    }
    // Over a non-client part only a left press produces a message (queued, with screen
    // coordinates); moves, releases and the wheel there are dropped.
    if (hit != HTCLIENT) {
        if (down && ev.button == MouseButton::Left) {
            Message m = makeMessage(h, MessageId::NcLButtonDown);
            m.key = hit;
            m.x = ev.screen.x;
            m.y = ev.screen.y;
            m.modifiers = ev.modifiers;
            m.buttons = d.buttons;
            queue(m);
        }
        return;
    }

    Message m = makeMessage(h, MessageId::MouseMove);
    Point client = screenToClient(h, ev.screen);
    m.x = client.x;
    m.y = client.y;
    m.modifiers = ev.modifiers;
    m.buttons = d.buttons;
    switch (ev.kind) {
    case InputEvent::Kind::MouseMove:
        break;
    case InputEvent::Kind::ButtonDown: {
        // Middle presses produce no message; only the button bit recorded above.
        if (ev.button == MouseButton::Middle)
            return;
        bool right = ev.button == MouseButton::Right;
        std::uint64_t now = tickCount();
        ClickMemory& last = d.lastClick;
        // A second press counts only for a CS_DBLCLKS class, on the same window and button, within
        // kDoubleClickTimeMs and half the double-click box each way: a box 4 pixels wide allows 2
        // pixels.
        bool dbl = (target->cls->style & CS_DBLCLKS) && last.valid && last.window == h &&
                   last.right == right && now - last.time <= kDoubleClickTimeMs &&
                   std::abs(ev.screen.x - last.screen.x) <= getSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                   std::abs(ev.screen.y - last.screen.y) <= getSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (dbl) {
            // Clearing the memory makes a third press start a new click. A right double press
            // still arrives as RButtonDown.
            last.valid = false;
            m.id = right ? MessageId::RButtonDown : MessageId::LButtonDblClk;
        } else {
            last = {true, h, now, ev.screen, right};
            m.id = right ? MessageId::RButtonDown : MessageId::LButtonDown;
        }
        break;
    }
    case InputEvent::Kind::ButtonUp:
        if (ev.button == MouseButton::Middle)
            return;
        m.id = ev.button == MouseButton::Right ? MessageId::RButtonUp : MessageId::LButtonUp;
        break;
    case InputEvent::Kind::Wheel:
        // The wheel goes to the window under the pointer and carries screen coordinates.
        m.id = MessageId::MouseWheel;
        m.x = ev.screen.x;
        m.y = ev.screen.y;
        m.wheelDelta = ev.wheelDelta;
        break;
    default:
        return;
    }
    queue(m);
}

// Keyboard input goes to the focus window, or to the active window when nothing has the focus.
WindowData* keyboardTarget() {
    Desktop& d = desktop();
    if (WindowData* f = find(d.focus))
        return f;
    return find(d.active);
}

void routeKey(const InputEvent& ev) {
    Desktop& d = desktop();
    bool down = ev.kind == InputEvent::Kind::KeyDown;
    // Only codes 1 to 255 are kept in keysDown.
    if (ev.key > 0 && ev.key < 256)
        d.keysDown[static_cast<std::size_t>(ev.key)] = down;
    noteModifierKeys(ev);
    // A drag takes every key; Escape cancels it.
    if (d.sizing.active) {
        handleSizing(ev);
        return;
    }
    WindowData* target = keyboardTarget();
    if (!target || !enabledChain(*target))
        return;
    Message m = makeMessage(target->handle, down ? MessageId::KeyDown : MessageId::KeyUp);
    m.key = ev.key;
    m.modifiers = ev.modifiers;
    // The character is worked out only for presses; a release carries none.
    if (down)
        m.character = characterFor(ev);
    queue(m);
}

void routeText(const InputEvent& ev) {
    WindowData* target = keyboardTarget();
    if (!target || !enabledChain(*target))
        return;
    // One Char message for each character of the text, in order.
    for (wchar_t c : ev.text) {
        Message m = makeMessage(target->handle, MessageId::Char);
        m.character = c;
        m.modifiers = ev.modifiers;
        queue(m);
    }
}

} // namespace

// Maps a border hit to the resize cursor for its direction; the caption, the client area and
// anything else get the arrow.
CursorShape cursorForHit(int hit) {
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return CursorShape::SizeWE;
    case HTTOP:
    case HTBOTTOM:
        return CursorShape::SizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return CursorShape::SizeNWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return CursorShape::SizeNESW;
    default:
        return CursorShape::Arrow;
    }
}

void setCursorShapeFor(WindowData& w, CursorShape shape) {
    Desktop& d = desktop();
    WindowData& t = top(w);
    // The last shape is remembered per top-level, so repeated moves over one part do not call the
    // backend again.
    if (d.cursorShape == shape && d.cursorWindow == t.handle)
        return;
    d.cursorShape = shape;
    d.cursorWindow = t.handle;
    if (Backend* b = backendOrNull(); b && t.surface)
        b->setCursorShape(t.surface, shape);
}

// Saves the hit code, the press point and the window's rectangle, which handleSizing measures each
// later step from, and captures the pointer on the window's surface.
void beginSizing(WindowData& w, int hit, Point screen) {
    Desktop& d = desktop();
    d.sizing = {true, w.handle, hit, screen, w.rect};
    if (Backend* b = backendOrNull(); b && w.surface)
        b->setPointerCapture(w.surface);
}

void convertInput(const InputEvent& ev) {
    Desktop& d = desktop();
    using K = InputEvent::Kind;
    switch (ev.kind) {
    case K::MouseMove:
    case K::ButtonDown:
    case K::ButtonUp:
    case K::Wheel:
        // Mouse events update the modifier state here; key events do it in routeKey, while text
        // events leave it unchanged.
        noteModifierKeys(ev);
        routeMouse(ev);
        break;
    case K::KeyDown:
    case K::KeyUp:
        routeKey(ev);
        break;
    case K::Text:
        routeText(ev);
        break;
    case K::FocusIn: {
        WindowData* t = topForSurface(ev.surface);
        if (!t)
            break;
        t->minimized = false;
        // A disabled window getting the focus passes the activation to its enabled modal window,
        // if it has one.
        if (!t->enabledFlag()) {
            if (Hwnd modal = enabledModalFor(*t))
                setActiveWindow(modal);
            break;
        }
        if (!(t->exStyle & WS_EX_NOACTIVATE) && t->visibleFlag())
            activateInternal(t->handle, true);
        break;
    }
    case K::FocusOut: {
        WindowData* t = topForSurface(ev.surface);
        // Only the window that is active deactivates everything; losing the focus elsewhere
        // changes nothing.
        if (t && d.active == t->handle)
            deactivateAll();
        break;
    }
    case K::CloseRequest: {
        WindowData* t = topForSurface(ev.surface);
        if (!t)
            break;
        // A close request for a disabled window is refused and brings its modal dialog forward
        // instead.
        if (!t->enabledFlag()) {
            refuseDisabled(*t);
            break;
        }
        queue(makeMessage(t->handle, MessageId::Close));
        break;
    }
    case K::Expose:
        if (WindowData* t = topForSurface(ev.surface))
            presentArea(*t, ev.rect);
        break;
    case K::Configure:
        if (WindowData* t = topForSurface(ev.surface)) {
            const Hwnd h = t->handle;
            // Only a host that chose another place is second-guessed; a size on its way (one
            // step of a resize the layer asked for) is not.
            const bool hostMoved = t->rect.left != ev.rect.left || t->rect.top != ev.rect.top;
            setWindowPosInternal(h, ev.rect, true);
            // A desktop that places windows itself (below its panel) may push an edge off the
            // screen, the close button with it. The desktop chose the place: the window keeps
            // it and is made to fit from there (a request desktops grant; a move they may
            // refuse). Only where that would leave too little, it moves. Once per placement: a
            // desktop that puts it there again is left alone rather than fought.
            WindowData* again = find(h);
            if (!hostMoved || !again || !isDesktopWindow(*again) || !again->visibleFlag() ||
                again->minimized || again->desktopMaximized || again->hostPlacement == ev.rect)
                break;
            const Rect area = workArea();
            const Rect r = again->rect;
            if (fitInto(r, area) == r)
                break;
            again->hostPlacement = ev.rect;
            // Work area right 1920, bottom 1040, window at 1000,100 sized 1200x800: smaller is
            // 920x800; both are at least half of min(size, area), 600 and 400, so the window keeps
            // its place and shrinks.
            const Rect smaller =
                Rect::fromSize(r.left, r.top, std::min(r.width(), area.right - r.left),
                               std::min(r.height(), area.bottom - r.top));
            const bool keepsPlace = r.left >= area.left && r.top >= area.top &&
                                    smaller.width() >= std::min(r.width(), area.width()) / 2 &&
                                    smaller.height() >= std::min(r.height(), area.height()) / 2;
            setWindowPosInternal(h, keepsPlace ? smaller : fitInto(r, area), false);
        }
        break;
    case K::Terminate:
        // The host asked the program to end: a quit with exit code -1 is posted.
        postQuitMessage(-1);
        break;
    case K::WorkAreaChanged:
        fitTopLevelsToWorkArea();
        break;
    }
}

} // namespace tv::platform::detail
