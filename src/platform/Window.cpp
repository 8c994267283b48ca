// The window tree: creation, destruction, geometry, state, focus, capture, activation, tab order.

#include "platform/Desktop.h"

#include "platform/Paint.h"
#include "platform/System.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace tv::platform {

namespace detail {

WindowData& top(WindowData& w) {
    WindowData* cur = &w;
    while (!cur->isTopLevel()) {
        WindowData* p = find(cur->parent);
        if (!p)
            break;
        cur = p;
    }
    return *cur;
}

// Answers the frame thickness on each side. Top-level windows that have every WS_CAPTION bit get
// 0. For others the checks run in order, and the first match wins: thick frame 4, dialog frame 3,
// border 1, none 0.
int frameWidth(const WindowData& w) {
    if (w.isTopLevel() && (w.style & WS_CAPTION) == WS_CAPTION)
        return 0; // the host draws caption and border outside the window
    if (w.style & WS_THICKFRAME)
        return 4;
    if (w.style & WS_DLGFRAME)
        return 3;
    if (w.style & WS_BORDER)
        return 1;
    return 0;
}

// The client area in the window's own client coordinates: the frame comes off both sides, and the
// size is clamped at zero. Example: a 100x50 window with WS_THICKFRAME gives {0, 0, 92, 42}; a
// 6-pixel-wide one gives width 0.
Rect clientRectOf(const WindowData& w) {
    int f = frameWidth(w);
    return {0, 0, std::max(0, w.rect.width() - 2 * f), std::max(0, w.rect.height() - 2 * f)};
}

// Recurses up the parent chain, measuring from the top-level's window corner. A child's rect is in
// its parent's client coordinates, so its origin is the parent's client origin plus its rect
// corner plus its own frame. Example: a frameless top-level holding a child at (10, 20) with
// WS_BORDER gives (11, 21). A parent that no longer resolves counts as origin (0, 0).
Point clientOriginInTop(const WindowData& w) {
    int f = frameWidth(w);
    if (w.isTopLevel())
        return {f, f};
    const WindowData* p = find(w.parent);
    Point base = p ? clientOriginInTop(*p) : Point{};
    return {base.x + w.rect.left + f, base.y + w.rect.top + f};
}

// A top-level's window rect is placed at (0, 0) here, because top coordinates start at its own
// window corner.
Rect windowRectInTop(const WindowData& w) {
    if (w.isTopLevel())
        return {0, 0, w.rect.width(), w.rect.height()};
    const WindowData* p = find(w.parent);
    Point base = p ? clientOriginInTop(*p) : Point{};
    return w.rect.offset(base.x, base.y);
}

Rect clientRectInTop(const WindowData& w) {
    Point o = clientOriginInTop(w);
    return clientRectOf(w).offset(o.x, o.y);
}

namespace {

// Whether `w`, each of its parents and its top-level all answer true to `flag`.
bool wholeChain(const WindowData& w, bool (WindowData::*flag)() const) {
    const WindowData* cur = &w;
    while (cur) {
        if (!(cur->*flag)())
            return false;
        if (cur->isTopLevel())
            return true;
        cur = find(cur->parent);
    }
    // The chain ended without reaching a top-level because a parent handle no longer resolves;
    // such a window counts as neither shown nor enabled.
    return false;
}

} // namespace

bool visibleChain(const WindowData& w) {
    return wholeChain(w, &WindowData::visibleFlag);
}

bool enabledChain(const WindowData& w) {
    return wholeChain(w, &WindowData::enabledFlag);
}

namespace {

// Cuts from `r` the shown windows among `windows`, children of a client area that starts at `base`
// (top coordinates), that touch `area`. Most do not touch it, and subtracting is dear.
void cutShown(Region& r, std::span<const Hwnd> windows, Point base, const Rect& area) {
    for (Hwnd h : windows) {
        const WindowData* c = find(h);
        if (!c || !c->visibleFlag())
            continue;
        // The child's rect is in the parent's client coordinates; adding `base` moves it into top
        // coordinates.
        const Rect shown = c->rect.offset(base.x, base.y);
        if (!shown.intersect(area).isEmpty())
            r.subtract(shown);
    }
}

// Cuts from `r` (top coordinates) the ancestors' client limits and the siblings above `w` and
// above each of its ancestors.
void clipByAncestorsAndSiblings(const WindowData& w, Region& r) {
    // `area` follows the bounds of what is left, so the climb stops once nothing remains, and
    // cutShown can skip siblings that no longer matter.
    Rect area = r.bounds();
    const WindowData* cur = &w;
    while (!cur->isTopLevel() && !area.isEmpty()) {
        const WindowData* p = find(cur->parent);
        if (!p)
            break;
        Rect client = clientRectInTop(*p);
        // Each ancestor's client area limits what a descendant can show.
        r.intersect(client);
        area = area.intersect(client);
        // Later entries in `children` lie above earlier ones: bringWindowToTop appends, and hit
        // testing scans from the back. So only the siblings after `cur` can cover it.
        const auto it = std::find(p->children.begin(), p->children.end(), cur->handle);
        if (it != p->children.end())
            cutShown(r, {std::next(it), p->children.end()}, clientOriginInTop(*p), area);
        cur = p;
    }
}

} // namespace

// Starts from the whole client area. It removes the window's own shown children, then clips by the
// ancestors and the siblings above.
Region visibleClientRegion(const WindowData& w) {
    Rect client = clientRectInTop(w);
    Region r(client);
    cutShown(r, w.children, clientOriginInTop(w), client);
    clipByAncestorsAndSiblings(w, r);
    return r;
}

// Frame only: the window rect minus the client rect. A frameless window gets an empty region here
// and skips the clipping walk.
Region visibleFrameRegion(const WindowData& w) {
    Region r(windowRectInTop(w));
    r.subtract(clientRectInTop(w));
    if (r.isEmpty())
        return r;
    clipByAncestorsAndSiblings(w, r);
    return r;
}

// Builds what the backend needs for a top-level's surface. Only a window with every caption bit is
// decorated and may get a close box. An undecorated window without WS_EX_APPWINDOW becomes a
// popup. The owner's surface is passed only when the owner still exists.
SurfaceParams surfaceParamsFor(const WindowData& w) {
    SurfaceParams p;
    p.bounds = w.rect;
    p.title = w.text;
    p.decorated = (w.style & WS_CAPTION) == WS_CAPTION;
    p.closeBox = p.decorated && (w.style & WS_SYSMENU);
    p.popup = !p.decorated && !(w.exStyle & WS_EX_APPWINDOW);
    p.topmost = w.exStyle & WS_EX_TOPMOST;
    p.noActivate = w.exStyle & WS_EX_NOACTIVATE;
    p.appWindow = w.exStyle & WS_EX_APPWINDOW;
    if (const WindowData* o = find(w.owner))
        p.owner = o->surface;
    return p;
}

// Top-levels that are app windows or carry a full caption; fitTopLevelsToWorkArea moves only
// these.
bool isDesktopWindow(const WindowData& w) {
    return w.isTopLevel() &&
           ((w.exStyle & WS_EX_APPWINDOW) || (w.style & WS_CAPTION) == WS_CAPTION);
}

void fitTopLevelsToWorkArea() {
    const Rect area = workArea();
    // Iterates over a copy, because setWindowPosInternal sends Size and Move messages, and their
    // handlers may create or destroy top-levels.
    const std::vector<Hwnd> tops = desktop().topLevels;
    for (Hwnd h : tops) {
        WindowData* w = find(h);
        // Hidden, minimized and desktop-maximized windows keep their place; the last are placed by
        // the desktop itself.
        if (!w || !isDesktopWindow(*w) || !w->visibleFlag() || w->minimized ||
            w->desktopMaximized)
            continue;
        const Rect fitted = fitInto(w->rect, area);
        if (fitted != w->rect)
            setWindowPosInternal(h, fitted, false);
    }
}

namespace {

// Pre-order: the root comes first, then each child's subtree in bottom-to-top order. destroyWindow
// relies on this to send Destroy to parents before their children.
void collectSubtree(Hwnd h, std::vector<Hwnd>& out) {
    WindowData* w = find(h);
    if (!w)
        return;
    out.push_back(h);
    std::vector<Hwnd> kids = w->children;
    for (Hwnd c : kids)
        collectSubtree(c, out);
}

bool inSubtree(Hwnd root, Hwnd h) {
    // A null handle is never in a subtree; the root itself is.
    return h && (h == root || isChild(root, h));
}

void removeFromStacking(Hwnd h) {
    std::erase(desktop().stacking, h);
}

// Takes a top-level off the desktop: out of the top-levels and the stacking order, its surface
// gone.
void unlistTopLevel(WindowData& w) {
    // The surface is destroyed but `w.surface` keeps its value; setParent resets it afterwards.
    std::erase(desktop().topLevels, w.handle);
    removeFromStacking(w.handle);
    if (Backend* b = backendOrNull(); b && w.surface)
        b->destroySurface(w.surface);
}

// Tells the window the size of its client area.
void sendSize(const WindowData& w) {
    // Sends the client size, not the window size. Example: a 100x50 window with WS_BORDER reports
    // 98x48.
    const Rect c = clientRectOf(w);
    Message m = makeMessage(w.handle, MessageId::Size);
    m.width = c.width();
    m.height = c.height();
    sendMessage(m);
}

// Tells the window, when it still exists, where its client area now starts.
void sendMoved(Hwnd h) {
    const WindowData* w = find(h);
    if (!w)
        return;
    const int f = frameWidth(*w);
    Message m = makeMessage(h, MessageId::Move);
    // The client origin in the parent's client coordinates, or on the screen for a top-level,
    // since its rect is in screen coordinates.
    m.x = w->rect.left + f;
    m.y = w->rect.top + f;
    sendMessage(m);
}

// The window, when it still exists; a null handle otherwise.
Hwnd alive(Hwnd h) {
    return find(h) ? h : Hwnd{};
}

// Tells `window`, when it still exists, that the focus or the capture (`id`) moved to `other`.
void tellMoved(Hwnd window, MessageId id, Hwnd other) {
    if (!find(window))
        return;
    Message m = makeMessage(window, id);
    m.control = other;
    sendMessage(m);
}

void raiseInStacking(Hwnd h) {
    // Erasing first keeps each handle in the stacking list once; the end of the list is the most
    // recently raised.
    removeFromStacking(h);
    desktop().stacking.push_back(h);
}

// Whether a top-level may become the active window.
bool activatable(const WindowData& w) {
    // Windows being destroyed, hidden, disabled or marked WS_EX_NOACTIVATE never become active.
    return w.isTopLevel() && !w.destroying && w.visibleFlag() && w.enabledFlag() &&
           !(w.exStyle & WS_EX_NOACTIVATE);
}

// After the active window went away: its owner, or the most recently raised other top-level.
void activateSuccessor(Hwnd owner) {
    // Callers clear `d.active` first. The owner is preferred; otherwise the stacking list is
    // scanned from its end. When nothing qualifies, no window is made active.
    WindowData* o = find(owner);
    if (o && activatable(*o)) {
        activateInternal(owner, false);
        return;
    }
    auto& s = desktop().stacking;
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        WindowData* w = find(*it);
        if (w && activatable(*w)) {
            activateInternal(*it, false);
            return;
        }
    }
    activateInternal({}, false);
}

// Converts the screen point into top coordinates using the top-level's screen rect. From `w`, it
// descends into the topmost visible, enabled child that contains the point, while the point lies
// in the current client area. A point on a frame stops at that window. Disabled and hidden
// children let the point fall through to their parent.
WindowData* deepestChildAt(WindowData& w, Point screen) {
    WindowData& t = top(w);
    Point pt{screen.x - t.rect.left, screen.y - t.rect.top}; // top-level coordinates
    WindowData* cur = &w;
    for (;;) {
        if (!clientRectInTop(*cur).contains(pt))
            return cur;
        Point base = clientOriginInTop(*cur);
        Point p{pt.x - base.x, pt.y - base.y};
        WindowData* found = nullptr;
        for (auto it = cur->children.rbegin(); it != cur->children.rend(); ++it) {
            WindowData* c = find(*it);
            // The child's rect is compared with `p`, the point in the current window's client
            // coordinates.
            if (c && c->visibleFlag() && c->enabledFlag() && c->rect.contains(p)) {
                found = c;
                break;
            }
        }
        if (!found)
            return cur;
        cur = found;
    }
}

} // namespace

WindowData* hitTestTop(WindowData& topLevel, Point screen) {
    return deepestChildAt(topLevel, screen);
}

Hwnd enabledModalFor(WindowData& topLevel) {
    // The most recently created enabled, visible top-level owned (at any depth) by this one.
    auto& tops = desktop().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        WindowData* w = find(*it);
        if (!w || w->handle == topLevel.handle || !w->visibleFlag())
            continue;
        // Follows the owner chain upward, so a dialog owned by a dialog owned by `topLevel` also
        // counts.
        for (WindowData* o = find(w->owner); o; o = find(o->owner)) {
            if (o->handle == topLevel.handle) {
                if (w->enabledFlag() && !(w->exStyle & WS_EX_NOACTIVATE))
                    return w->handle;
                // The window belongs to `topLevel` but is disabled or not activatable; the search
                // goes on with older top-levels.
                break;
            }
        }
    }
    return {};
}

// Clamps the rect to a non-negative size. Example: left 10 and right 5 become right 10, width 0.
// An unchanged rect answers true with no messages. `fromBackend` keeps a bounds change that came
// from the backend from being sent back to it. Size is sent before Move, and each only when that
// part changed.
bool setWindowPosInternal(Hwnd h, Rect newRect, bool fromBackend) {
    WindowData* w = find(h);
    if (!w)
        return false;
    newRect.right = std::max(newRect.right, newRect.left);
    newRect.bottom = std::max(newRect.bottom, newRect.top);
    Rect old = w->rect;
    if (old == newRect)
        return true;
    bool moved = old.left != newRect.left || old.top != newRect.top;
    bool sized = old.width() != newRect.width() || old.height() != newRect.height();
    w->rect = newRect;
    if (w->isTopLevel()) {
        // The backing picture must match the new size before anything is repainted into it.
        if (sized)
            resizeBacking(*w);
        Backend* b = backendOrNull();
        if (!fromBackend && b && w->surface)
            b->setSurfaceBounds(w->surface, newRect);
        if (sized)
            invalidateWindowTree(*w);
    } else if (w->visibleFlag()) {
        if (WindowData* p = find(w->parent))
            invalidateArea(*p, old, h);
        invalidateWindowTree(*w);
    }
    if (sized)
        sendSize(*w);
    if (moved)
        sendMoved(h);
    return true;
}

void activateInternal(Hwnd topLevel, bool fromBackend) {
    Desktop& d = desktop();
    WindowData* t = find(topLevel);
    // A child handle activates its top-level.
    if (t && !t->isTopLevel())
        t = &top(*t);
    Hwnd newActive = t ? t->handle : Hwnd{};
    Hwnd old = d.active;
    if (old == newActive)
        return;
    // The new state is set before any message, so handlers that query or change activation see the
    // new active window.
    d.active = newActive;
    if (t) {
        raiseInStacking(newActive);
        Backend* b = backendOrNull();
        if (!fromBackend && b && t->surface && t->visibleFlag())
            b->activateSurface(t->surface);
    }
    // The deactivation message goes only to an old window that still exists, and names the window
    // taking over.
    if (find(old)) {
        Message m = makeMessage(old, MessageId::Activate);
        m.active = false;
        m.control = newActive;
        sendMessage(m);
    }
    // Skipped when the old window's handler already activated something else, so a stale
    // activation is not announced.
    if (newActive && find(newActive) && d.active == newActive) {
        Message m = makeMessage(newActive, MessageId::Activate);
        m.active = true;
        m.control = old;
        sendMessage(m);
        // Keyboard input must not keep going to a window of an inactive top-level.
        if (d.active == newActive && d.focus && !inSubtree(newActive, d.focus))
            setFocus(newActive);
    } else if (!newActive && d.focus) {
        setFocus({});
    }
}

void deactivateAll() {
    // Passing `fromBackend` as true keeps the backend from being told, since the backend reported
    // the deactivation.
    activateInternal({}, true);
}

// Drops every window at once: surfaces are destroyed and the lists emptied. No Destroy messages
// are sent.
void forgetAllWindows() {
    Desktop& d = desktop();
    Backend* b = backendOrNull();
    if (b) {
        for (auto& [id, w] : d.windows)
            if (w->surface)
                b->destroySurface(w->surface);
    }
    d.windows.clear();
    d.topLevels.clear();
    d.stacking.clear();
}

} // namespace detail

using namespace detail;

// ---- Creation and destruction ---------------------------------------------------------------

Hwnd createWindow(std::uint32_t exStyle, std::wstring_view className, std::wstring_view text,
                  std::uint32_t style, int x, int y, int width, int height, Hwnd parent,
                  std::intptr_t createParam) {
    Desktop& d = desktop();
    // An unregistered class yields a null handle.
    auto it = d.classes.find(className);
    if (it == d.classes.end())
        return {};
    WindowData* p = find(parent);
    // Nothing may be created under a window that is being destroyed.
    if (p && p->destroying)
        return {};
    bool child = style & WS_CHILD;
    if (child && !p)
        return {};

    auto w = std::make_unique<WindowData>();
    // The counter skips 0 when it wraps, so the null handle is never given out.
    Hwnd h{d.nextHandle++};
    if (d.nextHandle == 0)
        d.nextHandle = 1;
    w->handle = h;
    w->cls = it->second;
    bool wantVisible = style & WS_VISIBLE;
    // WS_VISIBLE is held back and applied through showWindow after Create, so the window is never
    // shown before its handler set it up.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->rect = Rect::fromSize(x, y, std::max(0, width), std::max(0, height));
    w->text = std::wstring(text);
    w->proc = w->cls->procedure;
    // The reference stays valid after the move into the map, because the WindowData lives on the
    // heap behind the unique_ptr.
    WindowData& ref = *w;
    d.windows.emplace(h.value, std::move(w));

    if (child) {
        ref.parent = parent;
        p->children.push_back(h);
    } else {
        if (p)
            ref.owner = top(*p).handle;
        d.topLevels.push_back(h);
        d.stacking.push_back(h);
        // The surface first: the backend makes the backing picture to suit it.
        if (Backend* b = backendOrNull())
            ref.surface = b->createSurface(surfaceParamsFor(ref));
        ensureBacking(ref);
    }

    Message create = makeMessage(h, MessageId::Create, 0, createParam);
    // A Create handler answering -1 refuses the window, and it is torn down again.
    if (sendMessage(create) == -1) {
        destroyWindow(h);
        return {};
    }
    // The Create handler may itself have destroyed the window, so it is looked up again after each
    // round of messages.
    if (!find(h))
        return {};
    sendSize(*find(h));
    sendMoved(h);
    if (!find(h))
        return {};
    if (wantVisible)
        showWindow(h, SW_SHOW);
    // showWindow sends messages that may destroy the window; a null handle is returned then.
    return alive(h);
}

bool destroyWindow(Hwnd h) {
    Desktop& d = desktop();
    WindowData* w = find(h);
    if (!w || w->destroying)
        return false;

    // Owned windows first: a dialog's popups go with it.
    std::vector<Hwnd> owned;
    // The list is gathered first, because each destroyWindow call erases from `topLevels`.
    for (Hwnd t : d.topLevels)
        if (WindowData* tw = find(t); tw && tw->owner == h)
            owned.push_back(t);
    for (Hwnd o : owned)
        destroyWindow(o);
    // Destroying an owned window may have destroyed this one through its handlers.
    w = find(h);
    if (!w || w->destroying)
        return false;

    std::vector<Hwnd> subtree;
    collectSubtree(h, subtree);
    // Marked before any message: setFocus, createWindow and activatable then refuse these windows
    // while their Destroy handlers run.
    for (Hwnd s : subtree)
        find(s)->destroying = true;

    if (d.sizing.active && inSubtree(h, d.sizing.window))
        d.sizing = {};
    if (inSubtree(h, d.capture))
        releaseCapture();
    // Focus inside the dying subtree moves to the parent when that parent survives; otherwise no
    // window keeps the focus.
    if (inSubtree(h, d.focus)) {
        WindowData* cur = find(h);
        WindowData* parentWindow = cur && !cur->isTopLevel() ? find(cur->parent) : nullptr;
        setFocus(parentWindow && !parentWindow->destroying ? parentWindow->handle : Hwnd{});
    }
    // Computed before the messages, because `d.active` may change while they run.
    bool wasActive = inSubtree(h, d.active);
    Hwnd owner;
    if ((w = find(h))) {
        owner = w->owner;
        if (w->visibleFlag()) {
            w->style &= ~WS_VISIBLE;
            if (w->isTopLevel()) {
                if (Backend* b = backendOrNull(); b && w->surface)
                    b->hideSurface(w->surface);
            } else if (WindowData* p = find(w->parent)) {
                invalidateArea(*p, w->rect, h);
            }
        }
    }

    // Destroy goes to each window, parents before children, skipping any that a handler already
    // removed.
    for (Hwnd s : subtree)
        if (find(s))
            sendMessage(makeMessage(s, MessageId::Destroy));

    // Windows created under the dying ones meanwhile go too, without messages.
    subtree.clear();
    collectSubtree(h, subtree);
    w = find(h);
    // A handler destroyed this window in a nested call, which already did the cleanup.
    if (!w)
        return true;
    if (w->isTopLevel())
        unlistTopLevel(*w);
    else if (WindowData* p = find(w->parent))
        std::erase(p->children, h);
    auto& timers = d.timers;
    // Timers of any window in the subtree would otherwise fire for handles that no longer exist.
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) {
                                    return std::find(subtree.begin(), subtree.end(), t.window) !=
                                           subtree.end();
                                }),
                 timers.end());
    for (Hwnd s : subtree)
        d.windows.erase(s.value);
    if (d.focus && !find(d.focus))
        d.focus = {};
    if (d.capture && !find(d.capture))
        d.capture = {};
    // `owner` was read before the messages, so the successor is chosen even if the owner record
    // changed meanwhile.
    if (wasActive || (d.active && !find(d.active))) {
        d.active = {};
        activateSuccessor(owner);
    }
    return true;
}

bool isWindow(Hwnd h) {
    return find(h) != nullptr;
}

// ---- Tree -----------------------------------------------------------------------------------

Hwnd getParent(Hwnd h) {
    WindowData* w = find(h);
    // Top-levels have no parent here, even when they have an owner.
    return w && !w->isTopLevel() ? w->parent : Hwnd{};
}

Hwnd getOwner(Hwnd h) {
    WindowData* w = find(h);
    // Only a top-level has an owner, and it is answered only while that owner still exists.
    return w && w->isTopLevel() && find(w->owner) ? w->owner : Hwnd{};
}

Hwnd getTopLevel(Hwnd h) {
    WindowData* w = find(h);
    return w ? top(*w).handle : Hwnd{};
}

// True only for strict descendants: a window is not its own child. A broken parent link ends the
// walk with false.
bool isChild(Hwnd ancestor, Hwnd h) {
    WindowData* w = find(h);
    if (!w || !ancestor)
        return false;
    while (!w->isTopLevel()) {
        if (w->parent == ancestor)
            return true;
        w = find(w->parent);
        if (!w)
            return false;
    }
    return false;
}

// Returns the old parent, which is null when the window was top-level, or null on failure. Moving
// a window under itself or under one of its descendants is refused, since that would make a cycle.
Hwnd setParent(Hwnd child, Hwnd newParent) {
    Desktop& d = desktop();
    WindowData* w = find(child);
    if (!w)
        return {};
    WindowData* np = find(newParent);
    if (newParent && (!np || newParent == child || isChild(child, newParent)))
        return {};
    Hwnd old = w->isTopLevel() ? Hwnd{} : w->parent;
    // Same parent: nothing changes. A top-level given a null parent is not caught here; it is
    // unlisted and listed again with a fresh surface.
    if (old == newParent && !w->isTopLevel())
        return old;
    if (w->isTopLevel()) {
        unlistTopLevel(*w);
        // A child has no surface, backing or pending presentation. Activation is dropped without
        // any Activate message.
        w->surface = 0;
        w->backing.reset();
        w->present.clear();
        if (d.active == child)
            d.active = {};
    } else if (WindowData* p = find(w->parent)) {
        if (w->visibleFlag())
            invalidateArea(*p, w->rect, child);
        std::erase(p->children, child);
    }
    if (np) {
        // Becoming a child clears WS_POPUP and the owner, and puts the window on top of its new
        // siblings.
        w->style = (w->style | WS_CHILD) & ~WS_POPUP;
        w->parent = newParent;
        w->owner = {};
        np->children.push_back(child);
    } else {
        // Becoming top-level creates the surface before the backing, the same order as in
        // createWindow.
        w->style &= ~WS_CHILD;
        w->parent = {};
        d.topLevels.push_back(child);
        d.stacking.push_back(child);
        Backend* b = backendOrNull();
        if (b)
            w->surface = b->createSurface(surfaceParamsFor(*w));
        ensureBacking(*w);
        if (b && w->visibleFlag())
            b->showSurface(w->surface, false);
    }
    invalidateWindowTree(*w);
    return old;
}

std::vector<Hwnd> getChildren(Hwnd h) {
    WindowData* w = find(h);
    // A copy, ordered from bottom to top.
    return w ? w->children : std::vector<Hwnd>{};
}

std::vector<Hwnd> enumTopLevelWindows() {
    return desktop().topLevels;
}

std::wstring getClassName(Hwnd h) {
    WindowData* w = find(h);
    return w ? w->cls->name : std::wstring{};
}

std::uint32_t getStyle(Hwnd h) {
    WindowData* w = find(h);
    return w ? w->style : 0;
}

void setStyle(Hwnd h, std::uint32_t style) {
    WindowData* w = find(h);
    if (!w)
        return;
    // The visible, disabled and child bits keep their current values. Showing, enabling and
    // reparenting therefore go only through showWindow, enableWindow and setParent. Example:
    // passing WS_VISIBLE to a hidden window leaves it hidden.
    constexpr std::uint32_t state = WS_VISIBLE | WS_DISABLED | WS_CHILD;
    w->style = (w->style & state) | (style & ~state);
    invalidateWindowTree(*w);
}

std::uint32_t getExStyle(Hwnd h) {
    WindowData* w = find(h);
    return w ? w->exStyle : 0;
}

void setExStyle(Hwnd h, std::uint32_t exStyle) {
    // Only stored: nothing is repainted and the backend's surface is not updated.
    if (WindowData* w = find(h))
        w->exStyle = exStyle;
}

// ---- Geometry -------------------------------------------------------------------------------

Rect getWindowRect(Hwnd h) {
    WindowData* w = find(h);
    if (!w)
        return {};
    // A top-level's rect is already in screen coordinates.
    if (w->isTopLevel())
        return w->rect;
    WindowData& t = top(*w);
    Rect r = windowRectInTop(*w);
    // A child's rect in top coordinates, moved by the top-level's screen corner.
    return r.offset(t.rect.left, t.rect.top);
}

Rect getClientRect(Hwnd h) {
    WindowData* w = find(h);
    // Always starts at (0, 0).
    return w ? clientRectOf(*w) : Rect{};
}

bool moveWindow(Hwnd h, int x, int y, int width, int height, bool /*repaint*/) {
    return setWindowPosInternal(h, Rect::fromSize(x, y, std::max(0, width), std::max(0, height)),
                                false);
}

namespace {

// Non-top-level windows, or windows without a backend or surface, are simply moved. Otherwise the
// rect is set with `fromBackend` true, so bounds are not pushed to the backend twice; then the
// surface is maximized or restored. `desktopMaximized` is true only when the backend accepted the
// maximize, and it keeps fitTopLevelsToWorkArea from moving that window.
bool placeTopLevel(Hwnd h, const Rect& bounds, bool maximize) {
    WindowData* w = find(h);
    if (!w)
        return false;
    Backend* b = backendOrNull();
    if (!w->isTopLevel() || !b || !w->surface)
        return setWindowPosInternal(h, bounds, false);
    // Read before setWindowPosInternal, whose messages may destroy the window.
    const SurfaceId surface = w->surface;
    // The layer takes the bounds now; the desktop's own placement, where it differs, follows.
    if (!setWindowPosInternal(h, bounds, true))
        return false;
    const bool byDesktop = maximize && b->maximizeSurface(surface, bounds);
    if (!maximize)
        b->restoreSurface(surface, bounds);
    if (WindowData* again = find(h))
        again->desktopMaximized = byDesktop;
    return true;
}

} // namespace

bool maximizeWindow(Hwnd h, const Rect& bounds) {
    return placeTopLevel(h, bounds, true);
}

bool restoreWindow(Hwnd h, const Rect& bounds) {
    return placeTopLevel(h, bounds, false);
}

bool setWindowPos(Hwnd h, int x, int y, int width, int height, unsigned flags) {
    WindowData* w = find(h);
    if (!w)
        return false;
    Rect r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        // Moves while keeping the size. Example: rect (10, 10, 110, 60) with x 20, y 30 becomes
        // (20, 30, 120, 80).
        r = r.offset(x - r.left, y - r.top);
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, width);
        r.bottom = r.top + std::max(0, height);
    }
    if (!setWindowPosInternal(h, r, false))
        return false;
    // Only children are reordered here. Raising a top-level would also activate it, which
    // SWP_NOACTIVATE is meant to control.
    if (!(flags & SWP_NOZORDER) && find(h) && !find(h)->isTopLevel())
        bringWindowToTop(h);
    // With both flags set, the window is hidden and then shown again.
    if (flags & SWP_HIDEWINDOW)
        showWindow(h, SW_HIDE);
    if (flags & SWP_SHOWWINDOW)
        showWindow(h, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    return true;
}

bool bringWindowToTop(Hwnd h) {
    WindowData* w = find(h);
    if (!w)
        return false;
    // An activatable top-level is raised through activation. Others are raised in the stacking
    // list and shown without activation.
    if (w->isTopLevel()) {
        if (activatable(*w)) {
            activateInternal(h, false);
        } else {
            raiseInStacking(h);
            if (Backend* b = backendOrNull(); b && w->surface && w->visibleFlag())
                b->showSurface(w->surface, false);
        }
        return true;
    }
    WindowData* p = find(w->parent);
    if (!p)
        return false;
    auto& kids = p->children;
    // Already the last child, and so already on top: nothing to repaint.
    if (!kids.empty() && kids.back() == h)
        return true;
    kids.erase(std::remove(kids.begin(), kids.end(), h), kids.end());
    kids.push_back(h);
    if (w->visibleFlag())
        invalidateWindowTree(*w);
    return true;
}

namespace {

// Where the window's client area starts on the screen; (0, 0) for an invalid handle, so the
// conversions below leave a point for it unchanged.
Point clientOriginOnScreen(Hwnd h) {
    WindowData* w = find(h);
    if (!w)
        return {};
    const WindowData& t = top(*w);
    const Point o = clientOriginInTop(*w);
    return {o.x + t.rect.left, o.y + t.rect.top};
}

} // namespace

Point clientToScreen(Hwnd h, Point p) {
    const Point o = clientOriginOnScreen(h);
    return {p.x + o.x, p.y + o.y};
}

Point screenToClient(Hwnd h, Point p) {
    const Point o = clientOriginOnScreen(h);
    return {p.x - o.x, p.y - o.y};
}

Hwnd windowFromPoint(Point screen) {
    Desktop& d = desktop();
    // Topmost windows first, then the others, each from the most recently raised.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = d.stacking.rbegin(); it != d.stacking.rend(); ++it) {
            WindowData* w = find(*it);
            if (!w || !w->visibleFlag() || w->minimized)
                continue;
            bool topmost = w->exStyle & WS_EX_TOPMOST;
            if ((pass == 0) != topmost)
                continue;
            // A top-level's rect is in screen coordinates, so it is compared directly; the answer
            // is the deepest child under the point.
            if (w->rect.contains(screen))
                return deepestChildAt(*w, screen)->handle;
        }
    }
    return {};
}

// ---- Text, font, user data, procedure -------------------------------------------------------

bool setWindowText(Hwnd h, std::wstring_view text) {
    if (!find(h))
        return false;
    // The handler gets a pointer to this copy, which is valid only during sendMessage. The
    // window's stored text changes only if the handler changes it.
    std::wstring copy(text);
    Message m = makeMessage(h, MessageId::SetText);
    m.text = &copy;
    sendMessage(m);
    return true;
}

namespace {

// What the window answers to `id` through the message's `slot`; an empty answer for an invalid
// handle.
template <class T> T answerOf(Hwnd h, MessageId id, T* Message::*slot) {
    // `out` starts default-constructed. The handler fills it through the pointer placed in the
    // message member that `slot` names.
    T out{};
    if (!find(h))
        return out;
    Message m = makeMessage(h, id);
    m.*slot = &out;
    sendMessage(m);
    return out;
}

} // namespace

std::wstring getWindowText(Hwnd h) {
    return answerOf(h, MessageId::GetText, &Message::textOut);
}

int getWindowTextLength(Hwnd h) {
    if (!find(h))
        return 0;
    // The handler's answer, narrowed to int.
    return static_cast<int>(sendMessage(makeMessage(h, MessageId::GetTextLength)));
}

void setWindowFont(Hwnd h, const Font& font, bool redraw) {
    if (!find(h))
        return;
    Message m = makeMessage(h, MessageId::SetFont);
    // The font is passed by pointer and is valid only while the message is handled.
    m.font = &font;
    m.redraw = redraw;
    sendMessage(m);
}

Font getWindowFont(Hwnd h) {
    return answerOf(h, MessageId::GetFont, &Message::fontOut);
}

std::intptr_t setWindowUserData(Hwnd h, std::intptr_t value) {
    WindowData* w = find(h);
    if (!w)
        return 0;
    std::intptr_t old = w->userData;
    w->userData = value;
    return old;
}

std::intptr_t getWindowUserData(Hwnd h) {
    WindowData* w = find(h);
    return w ? w->userData : 0;
}

WindowProc setWindowProc(Hwnd h, WindowProc procedure) {
    WindowData* w = find(h);
    // A null procedure is refused. The answer is then null, the same as for an invalid handle.
    if (!w || !procedure)
        return nullptr;
    WindowProc old = w->proc;
    w->proc = procedure;
    return old;
}

WindowProc getWindowProc(Hwnd h) {
    WindowData* w = find(h);
    return w ? w->proc : nullptr;
}

MessageResult callWindowProc(WindowProc procedure, const Message& message) {
    // A null window is allowed, so messages not tied to a window can pass through; a handle that
    // no longer exists gets 0.
    if (!find(message.window) && message.window)
        return 0;
    return procedure ? procedure(message) : defWindowProc(message);
}

// ---- Visibility and enabled state -----------------------------------------------------------

bool showWindow(Hwnd h, int command) {
    Desktop& d = desktop();
    WindowData* w = find(h);
    if (!w)
        return false;
    bool wasVisible = w->visibleFlag();
    Backend* b = backendOrNull();

    // Answers the previous visibility; hiding a window that is already hidden answers false at
    // once.
    if (command == SW_HIDE) {
        if (!wasVisible)
            return false;
        if (d.sizing.active && inSubtree(h, d.sizing.window))
            d.sizing = {};
        if (inSubtree(h, d.capture))
            releaseCapture();
        // Show(false) is sent while the window still counts as visible. Its handler may destroy or
        // hide the window, so it is looked up again.
        Message m = makeMessage(h, MessageId::Show);
        m.shown = false;
        sendMessage(m);
        w = find(h);
        if (!w || !w->visibleFlag())
            return wasVisible;
        w->style &= ~WS_VISIBLE;
        if (w->isTopLevel()) {
            if (b && w->surface)
                b->hideSurface(w->surface);
            if (inSubtree(h, d.focus))
                setFocus({});
            // The active top-level is deactivated with its owner read first. The active window is
            // cleared before the message, so activateSuccessor starts from no active window.
            if (d.active == h) {
                Hwnd owner = w->owner;
                d.active = {};
                Message a = makeMessage(h, MessageId::Activate);
                a.active = false;
                sendMessage(a);
                activateSuccessor(owner);
            }
        } else {
            if (WindowData* p = find(w->parent))
                invalidateArea(*p, w->rect, h);
            // Focus inside a hidden child moves to its parent.
            if (inSubtree(h, d.focus)) {
                WindowData* p = find(w->parent);
                setFocus(p ? p->handle : Hwnd{});
            }
        }
        return wasVisible;
    }

    bool minimize = command == SW_SHOWMINIMIZED || command == SW_MINIMIZE;
    // Show(true) is sent before the flag is set. An already visible window gets no Show message,
    // but a top-level still goes on to be minimized, restored or activated below.
    if (!wasVisible) {
        Message m = makeMessage(h, MessageId::Show);
        m.shown = true;
        sendMessage(m);
        w = find(h);
        if (!w)
            return wasVisible;
        w->style |= WS_VISIBLE;
        invalidateWindowTree(*w);
        if (w->isTopLevel()) {
            if (w->surface && b)
                b->showSurface(w->surface, false);
            raiseInStacking(h);
        }
    }
    // Minimize and activation concern top-levels only.
    if (!w->isTopLevel())
        return wasVisible;
    if (minimize) {
        w->minimized = true;
        if (b && w->surface)
            b->minimizeSurface(w->surface);
        return wasVisible;
    }
    // Any show command other than a minimize brings a minimized top-level back.
    if (w->minimized) {
        w->minimized = false;
        if (b && w->surface)
            b->showSurface(w->surface, false);
    }
    bool noActivate = command == SW_SHOWNA || command == SW_SHOWNOACTIVATE;
    // SW_SHOWNA and SW_SHOWNOACTIVATE leave activation alone, and so does a window that cannot be
    // activated.
    if (!noActivate && activatable(*w))
        activateInternal(h, false);
    return wasVisible;
}

bool isWindowVisible(Hwnd h) {
    WindowData* w = find(h);
    return w && visibleChain(*w);
}

bool isWindowEnabled(Hwnd h) {
    WindowData* w = find(h);
    // Only the window's own flag, unlike isWindowVisible, which checks the whole chain.
    return w && w->enabledFlag();
}

bool isIconic(Hwnd h) {
    WindowData* w = find(h);
    return w && w->minimized;
}

bool enableWindow(Hwnd h, bool enable) {
    Desktop& d = desktop();
    WindowData* w = find(h);
    if (!w)
        return false;
    bool wasDisabled = !w->enabledFlag();
    // Answers the previous disabled state. No change means no message and no repaint.
    if (wasDisabled == !enable)
        return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window loses any sizing drag, capture or focus inside its subtree.
        if (d.sizing.active && inSubtree(h, d.sizing.window))
            d.sizing = {};
        if (inSubtree(h, d.capture))
            releaseCapture();
        if (inSubtree(h, d.focus))
            setFocus({});
    }
    Message m = makeMessage(h, MessageId::Enable);
    m.enabled = enable;
    sendMessage(m);
    // Controls look different when disabled; top-levels keep their pixels (a modal owner).
    if (WindowData* again = find(h); again && !again->isTopLevel())
        invalidateWindowTree(*again);
    return wasDisabled;
}

// ---- Focus, capture, activation --------------------------------------------------------------

Hwnd setFocus(Hwnd h) {
    Desktop& d = desktop();
    // A window that does not exist or is being destroyed is refused with a null answer.
    if (h) {
        WindowData* w = find(h);
        if (!w || w->destroying)
            return {};
        WindowData& t = top(*w);
        // Focusing into an inactive top-level activates it first. `d.focusRequest` names the
        // target only while that activation runs. A top-level that cannot be activated still
        // receives the focus, without activation.
        if (d.active != t.handle && activatable(t)) {
            d.focusRequest = h;
            activateInternal(t.handle, false);
            d.focusRequest = {};
        }
        // The activation's handlers may have destroyed the target.
        if (!find(h))
            return {};
    }
    Hwnd old = d.focus;
    if (old == h)
        return old;
    d.focus = h;
    // Each top-level records the last window focused inside it.
    if (WindowData* w = find(h))
        top(*w).lastFocus = h;
    tellMoved(old, MessageId::KillFocus, h);
    // SetFocus is skipped when the KillFocus handler already moved the focus elsewhere.
    if (h && d.focus == h)
        tellMoved(h, MessageId::SetFocus, alive(old));
    return old;
}

Hwnd getFocus() {
    return alive(desktop().focus);
}

Hwnd setCapture(Hwnd h) {
    Desktop& d = desktop();
    WindowData* w = find(h);
    if (!w)
        return {};
    Hwnd old = d.capture;
    if (old == h)
        return old;
    d.capture = h;
    if (Backend* b = backendOrNull())
        b->setPointerCapture(top(*w).surface);
    tellMoved(old, MessageId::CaptureChanged, h);
    return alive(old);
}

bool releaseCapture() {
    Desktop& d = desktop();
    Hwnd old = d.capture;
    if (!old)
        return true;
    d.capture = {};
    // During a sizing drag the backend keeps the pointer capture, and only the window-level
    // capture is dropped.
    if (Backend* b = backendOrNull(); b && !d.sizing.active)
        b->setPointerCapture(0);
    tellMoved(old, MessageId::CaptureChanged, {});
    return true;
}

Hwnd getCapture() {
    return alive(desktop().capture);
}

Hwnd setActiveWindow(Hwnd h) {
    // The answer is the previous active window, even when nothing changes.
    Hwnd old = alive(desktop().active);
    WindowData* w = find(h);
    if (h && !w)
        return {};
    // A child handle stands for its top-level. A top-level that cannot be activated leaves
    // activation as it was; a null handle deactivates.
    if (w && !activatable(top(*w)))
        return old;
    activateInternal(w ? top(*w).handle : Hwnd{}, false);
    return old;
}

Hwnd getActiveWindow() {
    return alive(desktop().active);
}

void setTextInputRect(Hwnd h, const Rect& caret) {
    WindowData* w = find(h);
    Backend* b = backendOrNull();
    if (!w || !b)
        return;
    WindowData& t = top(*w);
    Point o = clientOriginInTop(*w);
    // The caret comes in client coordinates and is moved into top coordinates for the surface.
    if (t.surface)
        b->setTextInputRect(t.surface, caret.offset(o.x, o.y));
}

void setTextInputPurpose(Hwnd h, TextInputPurpose purpose) {
    WindowData* w = find(h);
    Backend* b = backendOrNull();
    if (!w || !b)
        return;
    WindowData& t = top(*w);
    if (t.surface)
        b->setTextInputPurpose(t.surface, purpose);
}

// ---- Tab order ------------------------------------------------------------------------------

namespace {

// Pre-order walk of the windows Tab may reach under `root`. `all` gets every reachable window
// (to find where `control` stands), `stops` marks those that are tab stops.
void collectTabWalk(const WindowData& root, std::vector<Hwnd>& all, std::vector<bool>& stops) {
    for (Hwnd ch : root.children) {
        const WindowData* c = find(ch);
        if (!c)
            continue;
        // Hidden or disabled windows stay in `all`, so a control inside them can still be located,
        // but they are not stops and their children are not walked.
        bool usable = c->visibleFlag() && c->enabledFlag();
        all.push_back(ch);
        stops.push_back(usable && (c->style & WS_TABSTOP));
        if (usable && (c->exStyle & WS_EX_CONTROLPARENT))
            collectTabWalk(*c, all, stops);
    }
}

} // namespace

Hwnd getNextDlgTabItem(Hwnd rootHandle, Hwnd control, bool previous) {
    WindowData* root = find(rootHandle);
    if (!root)
        return {};
    // Climbs while both the root and its parent are control parents, so Tab runs through nested
    // control parents as one sequence.
    while ((root->exStyle & WS_EX_CONTROLPARENT) && !root->isTopLevel()) {
        WindowData* p = find(root->parent);
        if (!p || !(p->exStyle & WS_EX_CONTROLPARENT))
            break;
        root = p;
    }
    std::vector<Hwnd> all;
    std::vector<bool> stops;
    collectTabWalk(*root, all, stops);
    const int n = static_cast<int>(all.size());
    if (std::find(stops.begin(), stops.end(), true) == stops.end())
        return {};

    // Where the control stands: itself, or its nearest ancestor the walk reaches.
    int start = -1;
    // Searches from the control itself up through its ancestors; the nearest one in the walk gives
    // the starting place.
    for (WindowData* c = find(control); c && start < 0;
         c = c->isTopLevel() ? nullptr : find(c->parent)) {
        auto it = std::find(all.begin(), all.end(), c->handle);
        if (it != all.end())
            start = static_cast<int>(it - all.begin());
    }
    if (start < 0) {
        // From outside: the first stop (the last one when going back).
        if (!previous) {
            for (int i = 0; i < n; ++i)
                if (stops[i])
                    return all[i];
        } else {
            for (int i = n - 1; i >= 0; --i)
                if (stops[i])
                    return all[i];
        }
        return {};
    }
    if (!previous) {
        // Wraps around the walk. With k reaching n, the control itself is answered when it is the
        // only stop.
        for (int k = 1; k <= n; ++k) {
            int i = (start + k) % n;
            if (stops[i])
                return all[i];
        }
    } else {
        // Standing on an ancestor means standing before its descendants: the previous stop is
        // the last one before the ancestor.
        for (int k = 1; k <= n; ++k) {
            // The double modulo keeps the index non-negative, since C++ `%` may yield a negative
            // value. Example: n 4, start 0, k 1 gives ((-1 % 4) + 4) % 4 = 3.
            int i = ((start - k) % n + n) % n;
            if (stops[i])
                return all[i];
        }
    }
    return {};
}

// ---- Frame colour ---------------------------------------------------------------------------

void setFrameColor(Colorref color) {
    desktop().frameColor = color;
    // Every window with a frame must redraw its non-client part; frameless windows are untouched.
    for (auto& [id, w] : desktop().windows)
        if (frameWidth(*w) > 0)
            w->ncDirty = true;
}

Colorref frameColor() {
    return desktop().frameColor;
}

} // namespace tv::platform
