// Sending and posting, the loop, default processing, timers, modal loops and dialog boxes.

#include "platform/MessageLoop.h"

#include "platform/Desktop.h"
#include "platform/Keys.h"
#include "platform/Paint.h"
#include "platform/System.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>

namespace tv::platform {

namespace {

// Dialog boxes are created with this class name, and restoreFocus compares a window's class name
// against it to decide whether the window is treated as a dialog.
constexpr wchar_t kDialogClass[] = L"tv.DialogBox";

MessageResult dialogClassProc(const Message& m);
int runLoopFor(detail::ModalLoop& loop);

} // namespace

namespace detail {

// Registers the dialog class and the menu class. The dialog class uses dialogClassProc and a
// 240,240,240 background. Each class goes into the name-keyed class table and is also appended to
// the list of system classes.
void registerBuiltinClasses(Desktop& d) {
    WindowClass dialog;
    dialog.name = kDialogClass;
    dialog.procedure = dialogClassProc;
    dialog.background = rgb(240, 240, 240);
    d.classes[dialog.name] = std::make_shared<const WindowClass>(dialog);
    d.systemClasses.push_back(dialog);
    WindowClass menu = menuWindowClass();
    d.classes[menu.name] = std::make_shared<const WindowClass>(menu);
    d.systemClasses.push_back(menu);
}

// Lets code outside this file run a loop over a ModalLoop it has set up itself. The loop goes on
// the same stack as runModalLoop's, so endModalLoop and modalDepth see it too.
int runNestedLoop(ModalLoop& loop) {
    return runLoopFor(loop);
}

// Empties the loop state: posted messages, the quit request, raw and converted input, timers,
// menus and the modal-loop stack. The ModalLoop objects live on their callers' stacks, so only the
// pointers to them are dropped here.
void clearLoopState() {
    Desktop& d = desktop();
    d.posted.clear();
    d.menus.clear();
    d.quitPosted = false;
    d.quitCode = 0;
    d.rawInput.clear();
    d.inputMessages.clear();
    d.timers.clear();
    d.modalLoops.clear();
}

// Acts only while t is the active window and the focus is not already on t or one of its
// descendants. It tries three targets in order: t.lastFocus, if that is t or a descendant and is
// visible and enabled up its chain; then, for a window with a dialog procedure or of the dialog
// class, its first tab stop; then t itself.
void restoreFocus(WindowData& t) {
    Desktop& d = desktop();
    if (d.active != t.handle)
        return;
    Hwnd f = d.focus;
    if (f && (f == t.handle || isChild(t.handle, f)))
        return;
    WindowData* last = find(t.lastFocus);
    if (last && (last == &t || isChild(t.handle, last->handle)) && visibleChain(*last) &&
        enabledChain(*last)) {
        setFocus(last->handle);
        return;
    }
    if (t.dialogProc || t.cls->name == kDialogClass) {
        if (Hwnd first = getNextDlgTabItem(t.handle, {}, false)) {
            setFocus(first);
            return;
        }
    }
    setFocus(t.handle);
}

} // namespace detail

using namespace detail;

namespace {

// Reads without blocking (timeout 0) and appends what it reads to rawInput. With no backend it
// does nothing.
void pollBackend() {
    Backend* b = backendOrNull();
    if (!b)
        return;
    // Bounded, so a backend that always has something cannot keep the loop here.
    for (int i = 0; i < 256; ++i) {
        std::optional<InputEvent> ev = b->waitEvent(0);
        if (!ev)
            break;
        desktop().rawInput.push_back(std::move(*ev));
    }
}

// The first message of `queue` whose window still exists (those for a window that went are
// dropped on the way); false when none is left.
bool takeFront(std::deque<Message>& queue, Message& out, bool remove) {
    while (!queue.empty()) {
        const Message& m = queue.front();
        // A message with a null window is a loop-only message and is kept. Only a handle that no
        // longer resolves is dropped.
        if (m.window && !find(m.window)) {
            queue.pop_front();
            continue;
        }
        out = m;
        // With remove false the message stays at the front, so a peek followed by a get returns
        // the same message.
        if (remove)
            queue.pop_front();
        return true;
    }
    return false;
}

// A key or a character queued for a window that was disabled since (a committed text's
// characters, when the first of them opened a dialog over it) is not delivered: it would press
// a button behind the dialog, again and again.
bool disabledSinceQueued(const Message& m) {
    if (m.id != MessageId::KeyDown && m.id != MessageId::Char)
        return false;
    // Walks up the parent chain, so a control inside a disabled dialog or top-level counts as
    // disabled even though its own flag is still enabled.
    for (Hwnd w = m.window; w; w = getParent(w))
        if (!isWindowEnabled(w))
            return true;
    return false;
}

// When no converted message is queued, it converts one raw event at a time and looks again. Each
// conversion therefore sees the focus and capture left by handling the previous message. A raw
// event that yields no message just lets the loop try the next one.
bool takeInput(Message& out, bool remove) {
    Desktop& d = desktop();
    for (;;) {
        // Stale keys are discarded before takeFront even when remove is false, so a peek never
        // reports a key that would not be delivered.
        while (!d.inputMessages.empty() && disabledSinceQueued(d.inputMessages.front()))
            d.inputMessages.pop_front();
        if (takeFront(d.inputMessages, out, remove))
            return true;
        // Polls only when nothing raw is pending, so events already read keep their order ahead of
        // new ones.
        if (d.rawInput.empty())
            pollBackend();
        if (d.rawInput.empty())
            return false;
        InputEvent ev = std::move(d.rawInput.front());
        d.rawInput.pop_front();
        convertInput(ev);
    }
}

// Picks the earliest-due timer among those with due <= now whose window still exists. Only a
// removing call reschedules it, measuring from delivery time rather than from the old due time, so
// a late loop gets one message instead of a burst. For example, period 100 and due 1000, taken at
// 1250, is next due at 1350.
bool dueTimer(Message& out, bool remove) {
    Desktop& d = desktop();
    std::uint64_t now = tickCount();
    Timer* best = nullptr;
    for (Timer& t : d.timers)
        if (t.due <= now && find(t.window) && (!best || t.due < best->due))
            best = &t;
    if (!best)
        return false;
    out = makeMessage(best->window, MessageId::Timer);
    out.timerId = best->id;
    out.time = now;
    if (remove)
        best->due = now + best->period;
    return true;
}

// Gives the backend wait a timeout: -1 with no timers, 0 when one is already due, otherwise the
// milliseconds to the earliest due time, clamped to INT_MAX.
int nextTimerTimeout() {
    Desktop& d = desktop();
    if (d.timers.empty())
        return -1;
    std::uint64_t now = tickCount();
    std::uint64_t best = UINT64_MAX;
    for (const Timer& t : d.timers)
        best = std::min(best, t.due);
    if (best <= now)
        return 0;
    std::uint64_t wait = best - now;
    return wait > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(wait);
}

// The one retrieval path behind getMessage and peekMessage. Each pass tries the sources in
// priority order. Without wait it answers false once all are empty. With wait it presents painted
// areas, blocks in the backend until an event arrives or the next timer is due, queues the event
// and tries again.
bool fetch(Message& out, bool remove, bool wait) {
    Desktop& d = desktop();
    for (;;) {
        if (takeFront(d.posted, out, remove))
            return true;
        // The quit comes only after every posted message, so work posted before postQuitMessage is
        // still delivered.
        if (d.quitPosted) {
            out = makeMessage({}, MessageId::Quit, d.quitCode);
            if (remove)
                d.quitPosted = false;
            return true;
        }
        if (takeInput(out, remove))
            return true;
        // findPaint ignores remove: a window keeps being found until painting or validation
        // empties its invalid region.
        if (findPaint(out)) {
            out.time = tickCount();
            return true;
        }
        if (dueTimer(out, remove))
            return true;
        if (!wait)
            return false;
        // A loop that was ended from inside a nested call (a step, a sent message) gets
        // control back to see it.
        if (!d.modalLoops.empty() && d.modalLoops.back()->wake) {
            d.modalLoops.back()->wake = false;
            // A null message makes getMessage answer true, so runLoopFor returns to the top of its
            // loop and sees loop.ended.
            out = makeMessage({}, MessageId::Null);
            out.time = tickCount();
            return true;
        }
        flushPresents();
        Backend* b = backendOrNull();
        if (!b) {
            std::fputs("tv::platform: getMessage has nothing to do and no backend to wait on; "
                       "ending the loop\n",
                       stderr);
            out = makeMessage({}, MessageId::Quit, -1);
            return true;
        }
        // The event read while waiting is only queued here. The next pass converts it through
        // takeInput, keeping input order.
        if (std::optional<InputEvent> ev = b->waitEvent(nextTimerTimeout()))
            d.rawInput.push_back(std::move(*ev));
    }
}

// Searches the stack from the outermost loop outward in; nullptr when h runs no loop.
ModalLoop* loopFor(Hwnd h) {
    for (ModalLoop* l : desktop().modalLoops)
        if (l->window == h)
            return l;
    return nullptr;
}

// Pushes the loop, pumps messages until the loop ends, its window goes or a quit arrives, then
// removes the loop whichever way it left.
int runLoopFor(ModalLoop& loop) {
    Desktop& d = desktop();
    d.modalLoops.push_back(&loop);
    Message m;
    for (;;) {
        WindowData* w = find(loop.window);
        // Checking the window's flag first each pass means an endModalLoop made before this loop
        // existed, for example during initDialog, still ends it with that result.
        if (w && w->dialogEnded) {
            loop.ended = true;
            loop.result = w->dialogResult;
        }
        if (loop.ended)
            break;
        if (!w) {
            loop.result = -1;
            break;
        }
        if (!getMessage(m)) {
            // Every loop of the stack must end: hand the quit on to the loop outside.
            postQuitMessage(static_cast<int>(m.wParam));
            loop.result = -1;
            break;
        }
        // For a dialog, the Tab, Esc and Enter keys it consumes never reach translateMessage, so
        // no char message is posted for them.
        if (loop.dialog && isDialogMessage(loop.window, m))
            continue;
        translateMessage(m);
        dispatchMessage(m);
    }
    auto& loops = d.modalLoops;
    // Erases this loop's pointer by identity, wherever it sits in the stack.
    loops.erase(std::remove(loops.begin(), loops.end(), &loop), loops.end());
    return loop.result;
}

// Disables the owner's top-level for a modal loop; answers it when this call disabled it.
Hwnd disableOwner(Hwnd ownerTop) {
    WindowData* o = find(ownerTop);
    // Answers a null handle when the owner is already disabled, so reenableOwner leaves alone a
    // window that someone else disabled.
    if (!o || !o->enabledFlag())
        return {};
    enableWindow(ownerTop, false);
    return ownerTop;
}

// Re-enables only what disableOwner disabled. Then, if the owner is visible and enabled, it
// activates the owner when nothing visible is active or the owner already is, and restores the
// focus inside it. The owner is looked up again afterwards because activation runs procedures that
// can destroy it.
void reenableOwner(Hwnd disabled, Hwnd ownerTop) {
    if (disabled)
        enableWindow(disabled, true);
    WindowData* o = find(ownerTop);
    if (!o || !o->visibleFlag() || !o->enabledFlag())
        return;
    Desktop& d = desktop();
    if (!d.active || d.active == ownerTop || !find(d.active) || !find(d.active)->visibleFlag())
        setActiveWindow(ownerTop);
    if (WindowData* again = find(ownerTop))
        restoreFocus(*again);
}

// The dialog procedure sees each message first. An answer of true means handled and yields 0;
// otherwise defDialogProc runs.
MessageResult dialogClassProc(const Message& m) {
    WindowData* w = find(m.window);
    if (w && w->dialogProc && w->dialogProc(m))
        return 0;
    return defDialogProc(m);
}

} // namespace

// ---- Sending and posting ----------------------------------------------------------------------

MessageResult sendMessage(const Message& message) {
    // Runs the procedure directly on the caller's stack, bypassing every queue and loop. A zero
    // time is stamped on a copy, so the caller's message is left unchanged. A window with no
    // procedure gets defWindowProc.
    WindowData* w = find(message.window);
    if (!w)
        return 0;
    WindowProc proc = w->proc;
    if (message.time == 0) {
        Message copy = message;
        copy.time = tickCount();
        return proc ? proc(copy) : defWindowProc(copy);
    }
    return proc ? proc(message) : defWindowProc(message);
}

MessageResult sendMessage(Hwnd window, MessageId id, std::intptr_t wParam, std::intptr_t lParam) {
    return sendMessage(makeMessage(window, id, wParam, lParam));
}

bool postMessage(const Message& message) {
    if (message.window && !find(message.window))
        return false;
    // The queued message outlives this call, so all pointer fields are cleared. A posted setText,
    // getText or setFont therefore arrives with null pointers.
    Message copy = message;
    copy.text = nullptr;
    copy.textOut = nullptr;
    copy.font = nullptr;
    copy.fontOut = nullptr;
    copy.dc = nullptr;
    if (copy.time == 0)
        copy.time = tickCount();
    desktop().posted.push_back(copy);
    return true;
}

bool postMessage(Hwnd window, MessageId id, std::intptr_t wParam, std::intptr_t lParam) {
    return postMessage(makeMessage(window, id, wParam, lParam));
}

// Only sets a flag. Repeated calls keep just the last exit code, and one quit is delivered however
// many calls there were.
void postQuitMessage(int exitCode) {
    Desktop& d = desktop();
    d.quitPosted = true;
    d.quitCode = exitCode;
}

// ---- The loop ---------------------------------------------------------------------------------

bool getMessage(Message& message) {
    // With wait true, fetch only returns after filling message, so its answer is not needed.
    fetch(message, true, true);
    return message.id != MessageId::Quit;
}

bool peekMessage(Message& message, bool remove) {
    return fetch(message, remove, false);
}

// Only a keyDown with a non-zero character yields a char message. It is posted behind whatever is
// already queued and keeps the key, modifiers and time of the keyDown.
bool translateMessage(const Message& message) {
    if (message.id != MessageId::KeyDown || message.character == 0 || !find(message.window))
        return false;
    Message c = makeMessage(message.window, MessageId::Char);
    c.character = message.character;
    c.key = message.key;
    c.modifiers = message.modifiers;
    c.time = message.time;
    return postMessage(c);
}

MessageResult dispatchMessage(const Message& message) {
    if (message.id == MessageId::Quit)
        return 0;
    WindowData* w = find(message.window);
    if (!w)
        return 0;
    // Paint goes through sendPaint, which clears the invalid region itself when the procedure
    // neither painted nor validated.
    if (message.id == MessageId::Paint) {
        sendPaint(*w);
        return 0;
    }
    return sendMessage(message);
}

int runMessageLoop() {
    Message m;
    while (getMessage(m)) {
        translateMessage(m);
        dispatchMessage(m);
    }
    // m is the quit message here; its wParam is the exit code, which is -1 when fetch found no
    // backend.
    return static_cast<int>(m.wParam);
}

MessageResult defWindowProc(const Message& m) {
    Desktop& d = desktop();
    WindowData* w = find(m.window);
    if (!w)
        return 0;
    Hwnd h = m.window;
    switch (m.id) {
    case MessageId::Close:
        destroyWindow(h);
        return 0;
    case MessageId::MouseWheel:
        // Each parent's default processing forwards again, so the wheel climbs until a procedure
        // handles it or a top-level is reached.
        if (!w->isTopLevel() && find(w->parent)) {
            Message up = m;
            up.window = w->parent;
            return sendMessage(up);
        }
        return 0;
    case MessageId::NcHitTest: {
        Point p{m.x, m.y};
        Rect wr = getWindowRect(h);
        if (!wr.contains(p))
            return HTNOWHERE;
        if (clientRectOf(*w).contains(screenToClient(h, p)))
            return HTCLIENT;
        // The outer 4 pixels form the edge bands, and within 16 pixels of a corner the corner code
        // wins. With wr.left=100 and wr.top=50, point (102,60) is inLeft and within 16 pixels of
        // the top, giving HTTOPLEFT; point (102,200) is only inLeft, giving HTLEFT.
        if (w->isTopLevel() && (w->style & WS_THICKFRAME)) {
            constexpr int corner = 16;
            bool left = p.x < wr.left + corner, right = p.x >= wr.right - corner;
            bool topEdge = p.y < wr.top + corner, bottom = p.y >= wr.bottom - corner;
            bool inLeft = p.x < wr.left + 4, inRight = p.x >= wr.right - 4;
            bool inTop = p.y < wr.top + 4, inBottom = p.y >= wr.bottom - 4;
            if ((inTop && left) || (inLeft && topEdge))
                return HTTOPLEFT;
            if ((inTop && right) || (inRight && topEdge))
                return HTTOPRIGHT;
            if ((inBottom && left) || (inLeft && bottom))
                return HTBOTTOMLEFT;
            if ((inBottom && right) || (inRight && bottom))
                return HTBOTTOMRIGHT;
            if (inLeft)
                return HTLEFT;
            if (inRight)
                return HTRIGHT;
            if (inTop)
                return HTTOP;
            return HTBOTTOM;
        }
        return HTBORDER;
    }
    case MessageId::NcLButtonDown:
        // Any code from HTLEFT to HTBOTTOMRIGHT, or HTCAPTION, starts beginSizing with that code
        // and the screen point.
        if (w->isTopLevel() && ((m.key >= HTLEFT && m.key <= HTBOTTOMRIGHT) || m.key == HTCAPTION))
            beginSizing(*w, m.key, {m.x, m.y});
        return 0;
    case MessageId::Paint: {
        PaintStruct ps;
        // beginPaint takes and clears the invalid region, so pairing it with endPaint validates
        // without drawing.
        beginPaint(h, ps);
        endPaint(h, ps);
        return 0;
    }
    case MessageId::SetText:
        // A null text stores the empty string. The title is passed on to the backend only for a
        // top-level that has a surface.
        w->text = m.text ? *m.text : std::wstring{};
        if (w->isTopLevel() && w->surface)
            if (Backend* b = backendOrNull())
                b->setSurfaceTitle(w->surface, w->text);
        return 1;
    case MessageId::GetText:
        if (m.textOut)
            *m.textOut = w->text;
        // The length counts wchar_t units of the stored text.
        return static_cast<MessageResult>(w->text.size());
    case MessageId::GetTextLength:
        return static_cast<MessageResult>(w->text.size());
    case MessageId::SetFont:
        w->font = m.font ? *m.font : Font();
        if (m.redraw)
            invalidateRect(h, nullptr, false);
        return 0;
    case MessageId::GetFont:
        if (m.fontOut)
            *m.fontOut = w->font;
        return 0;
    case MessageId::Activate:
        if (m.active && w->isTopLevel()) {
            // A pending focus request for this window or one of its descendants takes precedence,
            // so restoreFocus is not run over it.
            if (d.focusRequest && (d.focusRequest == h || isChild(h, d.focusRequest)))
                return 0;
            restoreFocus(*w);
        }
        return 0;
    case MessageId::SetCursor: {
        // m.key holds the hit-test code: the client area gets the class cursor, other areas the
        // shape for that code.
        CursorShape shape = m.key == HTCLIENT ? w->cls->cursor : cursorForHit(m.key);
        setCursorShapeFor(*w, shape);
        return 1;
    }
    default:
        return 0;
    }
}

// ---- Timers -----------------------------------------------------------------------------------

std::uintptr_t setTimer(Hwnd window, std::uintptr_t id, unsigned periodMs) {
    // Id 0 is refused because 0 is the failure answer.
    if (!find(window) || id == 0)
        return 0;
    // The period is raised to at least 10 ms. For example, setTimer(w, 5, 0) gets period 10 and is
    // first due at now+10. The same window and id restart the existing entry instead of adding a
    // second one.
    unsigned period = std::max(periodMs, 10u);
    std::uint64_t due = tickCount() + period;
    for (Timer& t : desktop().timers) {
        if (t.window == window && t.id == id) {
            t.period = period;
            t.due = due;
            return id;
        }
    }
    desktop().timers.push_back({window, id, period, due});
    return id;
}

bool killTimer(Hwnd window, std::uintptr_t id) {
    auto& timers = desktop().timers;
    // Matches the exact window and id pair; false when there is none.
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == timers.end())
        return false;
    timers.erase(it);
    return true;
}

// ---- Modal loops and dialog boxes ---------------------------------------------------------------

int runModalLoop(Hwnd window) {
    WindowData* w = find(window);
    if (!w)
        return -1;
    // The owner of the window's top-level is the one disabled, not the window's direct parent.
    Hwnd ownerTop = top(*w).owner;
    Hwnd disabled = disableOwner(ownerTop);
    if (!w->visibleFlag())
        showWindow(window, SW_SHOW);
    ModalLoop loop;
    loop.window = window;
    // showWindow can run procedures, so the window is looked up again.
    if (WindowData* again = find(window)) {
        // Clears a dialogEnded left over from an earlier loop, which runLoopFor would otherwise
        // take as an immediate end.
        again->dialogEnded = false;
    }
    int result = runLoopFor(loop);
    reenableOwner(disabled, ownerTop);
    return result;
}

bool endModalLoop(Hwnd window, int result) {
    WindowData* w = find(window);
    if (!w)
        return false;
    // Marking the window as well ends a loop that has not started yet. The wake flag makes a
    // waiting fetch return a null message so the loop notices without further input.
    w->dialogEnded = true;
    w->dialogResult = result;
    if (ModalLoop* l = loopFor(window)) {
        l->ended = true;
        l->wake = true;
        l->result = result;
    }
    return true;
}

int modalDepth() {
    // Counts every loop on the stack, including those started through runNestedLoop.
    return static_cast<int>(desktop().modalLoops.size());
}

int dialogBox(Hwnd owner, const DialogBoxParams& params, DialogProc procedure,
              std::intptr_t param) {
    WindowData* o = find(owner);
    if (!o)
        return -1;
    Hwnd ownerTop = top(*o).handle;
    // Forces WS_POPUP and drops WS_VISIBLE and WS_CHILD, so the box is a hidden top-level while
    // initDialog runs.
    std::uint32_t style = (params.style | WS_POPUP) & ~(WS_VISIBLE | WS_CHILD);
    const Rect& b = params.bounds;
    Hwnd h = createWindow(params.exStyle, kDialogClass, params.title, style, b.left, b.top,
                          b.width(), b.height(), ownerTop);
    if (!h)
        return -1;
    find(h)->dialogProc = procedure;
    Message init = makeMessage(h, MessageId::InitDialog, 0, param);
    init.time = tickCount();
    // With no procedure, the default focus applies.
    bool defaultFocus = procedure ? procedure(init) : true;
    // When the default focus applies and no valid lastFocus was set, the first tab stop becomes
    // lastFocus. Activation then puts the focus there through restoreFocus.
    if (WindowData* w = find(h); w && defaultFocus && !find(w->lastFocus))
        w->lastFocus = getNextDlgTabItem(h, {}, false);

    int result = -1;
    Hwnd disabled;
    if (WindowData* w = find(h)) {
        // An endDialog called during initDialog means no loop runs, the owner is not disabled and
        // the box is never shown.
        if (w->dialogEnded) {
            result = w->dialogResult;
        } else {
            disabled = disableOwner(ownerTop);
            showWindow(h, SW_SHOW);
            ModalLoop loop;
            loop.window = h;
            loop.dialog = true;
            result = runLoopFor(loop);
        }
    }
    // The owner comes back first, so it takes the activation when the box goes.
    if (disabled)
        enableWindow(disabled, true);
    // The box may already have been destroyed during the loop.
    if (find(h))
        destroyWindow(h);
    // A null handle is passed because the owner was already re-enabled above.
    reenableOwner({}, ownerTop);
    return result;
}

bool endDialog(Hwnd dialog, int result) {
    return endModalLoop(dialog, result);
}

bool isDialogMessage(Hwnd dialog, const Message& m) {
    // Only keyDown messages for Tab, Esc or Enter aimed at the dialog or one of its descendants
    // are considered; everything else passes through.
    if (!find(dialog) || m.id != MessageId::KeyDown)
        return false;
    if (m.window != dialog && !isChild(dialog, m.window))
        return false;
    if (m.key != VK_TAB && m.key != VK_ESCAPE && m.key != VK_RETURN)
        return false;
    Message ask = makeMessage(m.window, MessageId::GetDlgCode);
    ask.key = m.key;
    // The window the key is aimed at is asked through getDlgCode, with the key, whether it wants
    // to keep it.
    auto code = static_cast<unsigned>(sendMessage(ask));
    if (code & DLGC_WANTALLKEYS)
        return false;
    switch (m.key) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return false;
        // Shift reverses the direction. When no tab item is found the focus stays put, but the key
        // is still consumed.
        Hwnd next = getNextDlgTabItem(dialog, getFocus(), m.modifiers & kModShift);
        if (next)
            setFocus(next);
        return true;
    }
    case VK_ESCAPE:
    case VK_RETURN: {
        Message cmd = makeMessage(dialog, MessageId::Command);
        cmd.commandId = m.key == VK_ESCAPE ? IDCANCEL : IDOK;
        // Sent rather than posted, so the dialog's command handling runs before the key is
        // reported as consumed.
        sendMessage(cmd);
        return true;
    }
    default:
        return false;
    }
}

bool filterModalMessage(const Message& message) {
    auto& loops = desktop().modalLoops;
    // Only the innermost loop filters, and only when it belongs to a dialog box.
    if (loops.empty() || !loops.back()->dialog)
        return false;
    return isDialogMessage(loops.back()->window, message);
}

MessageResult defDialogProc(const Message& m) {
    WindowData* w = find(m.window);
    if (!w)
        return 0;
    switch (m.id) {
    case MessageId::Close: {
        Message cmd = makeMessage(m.window, MessageId::Command);
        cmd.commandId = IDCANCEL;
        // Close becomes an IDCANCEL command instead of a destroy, so the box ends through its
        // procedure's command handling. Posting makes it run after the close handling returns.
        postMessage(cmd);
        return 0;
    }
    case MessageId::Activate:
        if (m.active)
            restoreFocus(*w);
        return 0;
    case MessageId::Paint: {
        PaintStruct ps;
        Dc& dc = beginPaint(m.window, ps);
        // The painted clip is filled whether or not an erase was requested; a class without a
        // background draws nothing here.
        if (w->cls->background)
            dc.fillRect(getClientRect(m.window), *w->cls->background);
        endPaint(m.window, ps);
        return 0;
    }
    default:
        return defWindowProc(m);
    }
}

} // namespace tv::platform
