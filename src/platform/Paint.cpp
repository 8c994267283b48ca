// Invalidation, painting with clipping, non-client frames and presenting to the backend.

#include "platform/Paint.h"

#include "platform/Desktop.h"

#include <algorithm>

namespace tv::platform {

namespace detail {

namespace {

void setColor(cairo_t* cr, Colorref c) {
    // Scales each 0–255 channel to Cairo's 0–1 range.
    cairo_set_source_rgb(cr, redOf(c) / 255.0, greenOf(c) / 255.0, blueOf(c) / 255.0);
}

// Fills a region (surface coordinates) of an image with one colour, pixel-exact.
void fillRegion(cairo_surface_t* surface, const Region& region, Colorref color) {
    if (region.isEmpty())
        return;
    // Settles any deferred fill before drawing straight onto the surface.
    settleDeferredFill();
    CairoPtr cr(cairo_create(surface));
    // Antialiasing is off so each rectangle covers whole pixels and no blended edge shows.
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    setColor(cr.get(), color);
    for (const Rect& r : region.rects())
        cairo_rectangle(cr.get(), r.left, r.top, r.width(), r.height());
    cairo_fill(cr.get());
}

Colorref initialFill(const WindowData& w) {
    // Without a class background the new picture starts white.
    return w.cls && w.cls->background ? *w.cls->background : rgb(255, 255, 255);
}

Region toDcRegion(Region r, Point origin) {
    // Moves a region from top-level coordinates to the coordinates of a DC whose origin is
    // `origin`.
    r.offset(-origin.x, -origin.y);
    return r;
}

// Searches depth-first, the window before its children, for the first visible window whose invalid
// pixels actually show. Dirty frames are drawn along the way. A hidden window is skipped along
// with its whole subtree.
bool findPaintIn(WindowData& w, Message& out) {
    if (!w.visibleFlag())
        return false;
    if (w.ncDirty)
        drawFrame(w);
    if (!w.invalid.isEmpty()) {
        // Skip the message when every invalid pixel is hidden under children or siblings.
        Region shown = visibleClientRegion(w);
        Point o = clientOriginInTop(w);
        Region inv = w.invalid;
        inv.offset(o.x, o.y);
        shown.intersect(inv);
        if (shown.isEmpty()) {
            // Fully covered invalid areas are validated silently, and paintSerial is bumped as a
            // real paint would.
            w.invalid.clear();
            w.eraseRequested = false;
            ++w.paintSerial;
        } else {
            out = makeMessage(w.handle, MessageId::Paint);
            return true;
        }
    }
    std::vector<Hwnd> kids = w.children;
    for (Hwnd ch : kids)
        if (WindowData* c = find(ch); c && findPaintIn(*c, out))
            return true;
    return false;
}

// Children take part unless the window clips them (WS_CLIPCHILDREN) and they were not asked for.
bool includesChildren(const WindowData& w, unsigned flags) {
    if (flags & RDW_NOCHILDREN)
        return false;
    return (flags & RDW_ALLCHILDREN) || !(w.style & WS_CLIPCHILDREN);
}

// Adds `area` (client coordinates) to the invalid region and, unless the window clips its
// children, the parts of the children under it (their frames included), recursively.
void invalidateWithChildren(WindowData& w, const Rect& area, bool erase, bool allChildren) {
    // Clips to the client area first: area {-10,-10,50,50} on a 100x100 client becomes
    // {0,0,50,50}.
    Rect a = area.intersect(clientRectOf(w));
    if (a.isEmpty())
        return;
    w.invalid.unite(a);
    if (erase)
        w.eraseRequested = true;
    // Passing 0 leaves only the WS_CLIPCHILDREN rule.
    if (!includesChildren(w, allChildren ? RDW_ALLCHILDREN : 0))
        return;
    for (Hwnd ch : w.children) {
        WindowData* c = find(ch);
        if (!c || c->rect.intersect(a).isEmpty())
            continue;
        // The area reached this child's rectangle, so a child with a frame gets it redrawn as
        // well.
        int f = frameWidth(*c);
        if (f > 0)
            c->ncDirty = true;
        // Converts to the child's client coordinates. For a child whose rectangle starts at
        // (20,30) with frame 2, area {20,30,60,60} becomes {-2,-2,38,28}, which the recursive call
        // clips to the child's client area.
        invalidateWithChildren(*c, a.offset(-c->rect.left - f, -c->rect.top - f), erase,
                               allChildren);
    }
}

// Paints synchronously: the frame, then a paint message if anything is invalid, then, when
// allChildren is set, each child's subtree. A window with a hidden chain is skipped. The window is
// found again after painting because its procedure may destroy it.
void updateTree(Hwnd h, bool allChildren) {
    WindowData* w = find(h);
    if (!w || !visibleChain(*w))
        return;
    if (w->ncDirty)
        drawFrame(*w);
    if (!w->invalid.isEmpty())
        sendPaint(*w);
    if (!allChildren)
        return;
    w = find(h);
    if (!w)
        return;
    std::vector<Hwnd> kids = w->children;
    for (Hwnd c : kids)
        updateTree(c, true);
}

// RDW_INVALIDATE adds the area (RDW_FRAME also marks the frame; RDW_NOCHILDREN keeps it to this
// window). RDW_VALIDATE removes it and recurses into overlapping children with the invalidate bit
// cleared.
void redrawTree(WindowData& w, const Rect* rect, unsigned flags) {
    Rect area = rect ? *rect : clientRectOf(w);
    if (flags & RDW_INVALIDATE) {
        if ((flags & RDW_FRAME) && frameWidth(w) > 0)
            w.ncDirty = true;
        if (flags & RDW_NOCHILDREN) {
            Rect a = area.intersect(clientRectOf(w));
            w.invalid.unite(a);
            if ((flags & RDW_ERASE) && !a.isEmpty())
                w.eraseRequested = true;
        } else
            invalidateWithChildren(w, area, flags & RDW_ERASE, flags & RDW_ALLCHILDREN);
    }
    if (flags & RDW_VALIDATE) {
        // Gets the caller's rect, where null means the whole window.
        validateRect(w.handle, rect);
        if (includesChildren(w, flags)) {
            for (Hwnd ch : w.children) {
                WindowData* c = find(ch);
                if (!c)
                    continue;
                int f = frameWidth(*c);
                Rect inChild = area.offset(-c->rect.left - f, -c->rect.top - f);
                if (!area.intersect(c->rect).isEmpty())
                    redrawTree(*c, &inChild, flags & ~RDW_INVALIDATE);
            }
        }
    }
}

} // namespace

// Marks the whole client area and frame of w and every descendant, regardless of visibility or
// WS_CLIPCHILDREN.
void invalidateWindowTree(WindowData& w) {
    w.invalid.unite(clientRectOf(w));
    if (frameWidth(w) > 0)
        w.ncDirty = true;
    for (Hwnd ch : w.children)
        if (WindowData* c = find(ch))
            invalidateWindowTree(*c);
}

// Always descends into visible overlapping children, skips `except`, and never requests an erase.
void invalidateArea(WindowData& p, const Rect& area, Hwnd except) {
    Rect a = area.intersect(clientRectOf(p));
    if (a.isEmpty())
        return;
    p.invalid.unite(a);
    for (Hwnd ch : p.children) {
        if (ch == except)
            continue;
        WindowData* c = find(ch);
        if (!c || !c->visibleFlag() || c->rect.intersect(a).isEmpty())
            continue;
        int f = frameWidth(*c);
        if (f > 0)
            c->ncDirty = true;
        invalidateArea(*c, a.offset(-c->rect.left - f, -c->rect.top - f), {});
    }
}

namespace {

// A backing picture of w x h for the top-level: the backend's kind when it has one, else an
// image of our own.
SurfacePtr newBacking(WindowData& t, int w, int h) {
    SurfacePtr made;
    if (Backend* b = backendOrNull(); b && t.surface)
        made.reset(b->createBacking(t.surface, w, h));
    // Falls back to an image of its own when the backend gave nothing or a surface in an error
    // state.
    if (!made || cairo_surface_status(made.get()) != CAIRO_STATUS_SUCCESS) {
        Backend* b = backendOrNull();
        made.reset(createScaledImage(w, h, b ? b->scale() : 1));
    }
    // Records the size so that ensureBacking can tell when the picture must be remade.
    t.backingWidth = w;
    t.backingHeight = h;
    return made;
}

} // namespace

} // namespace detail

// The default backend ignores the surface and makes a plain image at its scale.
cairo_surface_t* Backend::createBacking(SurfaceId /*surface*/, int width, int height) {
    return createScaledImage(width, height, scale());
}

namespace detail {

void ensureBacking(WindowData& t) {
    // Even an empty rectangle gets at least a 1x1 picture.
    int w = std::max(1, t.rect.width());
    int h = std::max(1, t.rect.height());
    if (t.backing && t.backingWidth == w && t.backingHeight == h)
        return;
    if (t.backing) {
        resizeBacking(t);
        return;
    }
    t.backing = newBacking(t, w, h);
    fillRegion(t.backing.get(), Region(Rect{0, 0, w, h}), initialFill(t));
    // A display that keeps the picture makes and fills it while the window's content is built,
    // instead of when the next request that needs an answer finds it still to do.
    if (Backend* b = backendOrNull())
        b->flush();
}

// The new picture is filled with the initial colour and then the old one is copied in at the
// origin. The pending present region is clipped to the new size.
void resizeBacking(WindowData& t) {
    settleDeferredFill();
    int w = std::max(1, t.rect.width());
    int h = std::max(1, t.rect.height());
    SurfacePtr next = newBacking(t, w, h);
    fillRegion(next.get(), Region(Rect{0, 0, w, h}), initialFill(t));
    if (t.backing) {
        // Keep the old picture until the repaint arrives, so nothing flashes.
        CairoPtr cr(cairo_create(next.get()));
        cairo_set_source_surface(cr.get(), t.backing.get(), 0, 0);
        cairo_paint(cr.get());
    }
    t.backing = std::move(next);
    t.present.intersect(Rect{0, 0, w, h});
}

void drawFrame(WindowData& w) {
    // Cleared before the early return, so a hidden or frameless window does not keep being found
    // dirty.
    w.ncDirty = false;
    if (frameWidth(w) == 0 || !visibleChain(w))
        return;
    WindowData& t = top(w);
    ensureBacking(t);
    Region area = visibleFrameRegion(w);
    // The frame is painted in the desktop's frame colour on the top-level's picture, and the
    // painted area is added to what is to be presented.
    fillRegion(t.backing.get(), area, desktop().frameColor);
    t.present.unite(area);
}

// Sends each top-level's accumulated present region, clipped to its size, to the backend and
// empties it. A hidden top-level or one without a picture just drops its region.
void flushPresents() {
    settleDeferredFill();
    Desktop& d = desktop();
    Backend* b = backendOrNull();
    for (Hwnd h : d.topLevels) {
        WindowData* t = find(h);
        if (!t || t->present.isEmpty())
            continue;
        if (!t->visibleFlag() || !t->backing) {
            t->present.clear();
            continue;
        }
        t->present.intersect(Rect{0, 0, t->rect.width(), t->rect.height()});
        if (b && t->surface && !t->present.isEmpty())
            b->present(t->surface, t->backing.get(), t->present.rects());
        t->present.clear();
    }
}

// Presents one area at once, leaving the accumulated present region untouched.
void presentArea(WindowData& t, const Rect& area) {
    settleDeferredFill();
    Backend* b = backendOrNull();
    if (!b || !t.surface || !t.backing || !t.visibleFlag())
        return;
    Rect r = area.intersect(Rect{0, 0, t.rect.width(), t.rect.height()});
    if (!r.isEmpty())
        b->present(t.surface, t.backing.get(), {r});
}

bool findPaint(Message& out) {
    Desktop& d = desktop();
    // Painting goes through the tree in order, so the next window to paint usually follows the
    // last one: look there first (its subtree, then what follows it), then from the start.
    if (WindowData* hint = find(d.paintHint); hint && visibleChain(*hint)) {
        WindowData* cur = hint;
        bool found = findPaintIn(*cur, out);
        // Climbs from the hint towards the top-level, trying the later siblings at each level, so
        // the search continues in tree order after the hint.
        while (!found && !cur->isTopLevel()) {
            WindowData* p = find(cur->parent);
            if (!p)
                break;
            std::vector<Hwnd> kids = p->children;
            auto it = std::find(kids.begin(), kids.end(), cur->handle);
            for (++it; !found && it < kids.end(); ++it)
                if (WindowData* c = find(*it))
                    found = findPaintIn(*c, out);
            cur = p;
        }
        if (found) {
            d.paintHint = out.window;
            return true;
        }
    }
    std::vector<Hwnd> tops = d.topLevels;
    for (Hwnd h : tops) {
        WindowData* t = find(h);
        if (t && t->visibleFlag() && findPaintIn(*t, out)) {
            d.paintHint = out.window;
            return true;
        }
    }
    // Resets the hint when nothing is left to paint.
    d.paintHint = {};
    return false;
}

void sendPaint(WindowData& w) {
    Hwnd h = w.handle;
    if (w.invalid.isEmpty())
        return;
    // Every validation or beginPaint bumps paintSerial, so an unchanged serial means the procedure
    // did neither.
    std::uint64_t serial = w.paintSerial;
    sendMessage(makeMessage(h, MessageId::Paint));
    // A procedure that neither painted nor validated would get paint messages for ever.
    if (WindowData* again = find(h); again && again->paintSerial == serial) {
        again->invalid.clear();
        again->eraseRequested = false;
        ++again->paintSerial;
    }
}

} // namespace detail

using namespace detail;

bool invalidateRect(Hwnd h, const Rect* rect, bool erase) {
    WindowData* w = find(h);
    if (!w)
        return false;
    // Without a rect the whole client area is invalidated. Children take part per the
    // WS_CLIPCHILDREN rule.
    invalidateWithChildren(*w, rect ? *rect : clientRectOf(*w), erase, false);
    return true;
}

bool validateRect(Hwnd h, const Rect* rect) {
    WindowData* w = find(h);
    if (!w)
        return false;
    if (rect)
        w->invalid.subtract(*rect);
    else
        w->invalid.clear();
    // The erase request is dropped only once nothing is left. The serial is bumped even for an
    // empty rect, so sendPaint counts it as validated.
    if (w->invalid.isEmpty())
        w->eraseRequested = false;
    ++w->paintSerial;
    return true;
}

bool getUpdateRect(Hwnd h, Rect* bounds) {
    WindowData* w = find(h);
    if (!w || w->invalid.isEmpty()) {
        if (bounds)
            *bounds = {};
        return false;
    }
    if (bounds)
        *bounds = w->invalid.bounds();
    return true;
}

bool updateWindow(Hwnd h) {
    WindowData* w = find(h);
    if (!w)
        return false;
    // Paints the window and every descendant now, then presents the result.
    updateTree(h, true);
    flushPresents();
    return true;
}

bool redrawWindow(Hwnd h, const Rect* rect, unsigned flags) {
    WindowData* w = find(h);
    if (!w)
        return false;
    redrawTree(*w, rect, flags);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        // Paints immediately only for RDW_UPDATENOW or RDW_ERASENOW, descending into children
        // under the same rule that decided invalidation.
        updateTree(h, includesChildren(*w, flags));
        flushPresents();
    }
    return true;
}

void updateAllWindows() {
    // One pass in paint order, then again while painting made more to paint.
    Message m;
    // findPaint clears covered areas on the way, so the loop stops once nothing visible is left to
    // paint.
    while (findPaint(m)) {
        std::vector<Hwnd> tops = desktop().topLevels;
        for (Hwnd t : tops)
            updateTree(t, true);
    }
    flushPresents();
}

Dc& beginPaint(Hwnd h, PaintStruct& ps) {
    ps.dc = Dc();
    ps.paintRect = {};
    ps.erase = false;
    WindowData* w = find(h);
    if (!w)
        return ps.dc;
    // Takes the invalid region and erase flag, so the window counts as validated even when it
    // turns out hidden and the DC stays empty.
    Region inv = std::move(w->invalid);
    w->invalid.clear();
    bool erase = w->eraseRequested;
    w->eraseRequested = false;
    ++w->paintSerial;
    if (!visibleChain(*w))
        return ps.dc;
    WindowData& t = top(*w);
    ensureBacking(t);
    if (w->ncDirty)
        drawFrame(*w);

    Point o = clientOriginInTop(*w);
    inv.intersect(clientRectOf(*w));
    Region clip = visibleClientRegion(*w);
    inv.offset(o.x, o.y);
    clip.intersect(inv);
    // Only what shows: a panel covered by its children has little or nothing of its own to paint.
    ps.paintRect = clip.isEmpty() ? Rect{} : clip.bounds().offset(-o.x, -o.y);
    if (erase && w->cls->background)
        fillRegion(t.backing.get(), clip, *w->cls->background);
    ps.erase = erase;

    Dc::Target target;
    target.surface = t.backing.get();
    target.origin = o;
    target.clip = toDcRegion(clip, o);
    ps.dc = Dc(target);
    // The painted area is queued for the next flushPresents.
    t.present.unite(clip);
    return ps.dc;
}

void endPaint(Hwnd, PaintStruct& ps) {
    // Only drops the DC; presenting happens at the next flushPresents.
    ps.dc = Dc();
}

// Clips to the whole visible client area rather than to an invalid region, and validates nothing.
// A window whose chain is hidden gets an empty clip.
Dc getDc(Hwnd h) {
    WindowData* w = find(h);
    if (!w)
        return Dc();
    WindowData& t = top(*w);
    ensureBacking(t);
    Point o = clientOriginInTop(*w);
    Region clip = visibleChain(*w) ? visibleClientRegion(*w) : Region();
    Dc::Target target;
    target.surface = t.backing.get();
    target.origin = o;
    target.clip = toDcRegion(clip, o);
    return Dc(target);
}

void releaseDc(Hwnd h, Dc& dc) {
    dc = Dc();
    WindowData* w = find(h);
    if (!w || !visibleChain(*w))
        return;
    // The whole visible client area is queued for presenting, because what was drawn through the
    // DC is not tracked.
    top(*w).present.unite(visibleClientRegion(*w));
}

} // namespace tv::platform
