// The gtk backend: one native GTK 3 window on X11 per top-level surface, painted from the
// layer's backing image, with raw input turned into the layer's events.
#include "platform/backends/gtk/GtkBackend.h"

#include "base/Text.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/WheelNotches.h"
#include "platform/backends/gtk/GtkInternal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>

namespace tv::platform {

namespace gtkb {

std::string utf8(std::wstring_view text) {
    return tv::toUtf8(text);
}

void focusWhenMapped(GtkWidget* window) {
    g_signal_connect(window, "map-event",
                     G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) -> gboolean {
                         gtk_window_present_with_time(GTK_WINDOW(w), GDK_CURRENT_TIME);
                         return FALSE;
                     }),
                     nullptr);
}

namespace {

class GtkBackendImpl;

// One native window and what the backend knows about it.
struct Surface {
    GtkBackendImpl* backend = nullptr;
    SurfaceId id = 0;
    SurfaceParams params;
    // Where the layer believes the surface is: what it last asked for or was last told. Pointer
    // positions are reported relative to this, so they agree with the layer's own geometry.
    Rect layerBounds;
    // Bounds asked of the X server whose echo has not come back yet; echoes are not news.
    std::deque<Rect> pendingBounds;
    SurfacePtr image; // the backing image last presented (a reference)
    // What GDK asked to be drawn since the last draw (the areas presented, or uncovered on
    // the screen): the draw copies only that. GTK hands a window that paints without its
    // double buffer a context clipped to the whole window, and a copy of the whole window
    // for a blinking caret would have the display (and a compositor) redo it all.
    Owned<cairo_region_t, cairo_region_destroy> exposed;
    bool wantFocus = false; // activate as soon as the X server has mapped the window
    // Shown by the layer, not yet asked of the X server: the map waits for the window's first
    // picture (or for the loop to wait), so that the title the program gives it while it builds
    // the content is there before the window maps, and the map shows the content at once.
    bool showPending = false;
    bool mapped = false; // the X server has mapped it (map-event seen, no unmap since)
    bool dying = false;
    bool maximized = false; // asked of the desktop, until the program restores it
    WheelNotches wheel;     // smooth scrolling not yet worth a whole notch
    GObjectPtr<GtkIMContext> im;
    TopLevelPtr window; // last member: destroyed first, while the rest is still there
};

GtkWindow* asWindow(const Surface& s) {
    return GTK_WINDOW(s.window.get());
}

// What the desktop calls a window: its own title, or the program's name for one without (a
// drop-down list, a tool tip), so that no window of ours is ever listed untitled.
std::string windowTitle(const std::wstring& title) {
    if (!title.empty())
        return utf8(title);
    const char* name = g_get_application_name();
    return name ? name : "";
}

class GtkBackendImpl final : public Backend {
public:
    explicit GtkBackendImpl(GdkDisplay* display);
    ~GtkBackendImpl() override;

    SurfaceId createSurface(const SurfaceParams& params) override;
    void destroySurface(SurfaceId surface) override;
    void showSurface(SurfaceId surface, bool activate) override;
    void hideSurface(SurfaceId surface) override;
    void minimizeSurface(SurfaceId surface) override;
    void setSurfaceBounds(SurfaceId surface, const Rect& screenBounds) override;
    bool maximizeSurface(SurfaceId surface, const Rect& screenBounds) override;
    void restoreSurface(SurfaceId surface, const Rect& screenBounds) override;
    void setSurfaceTitle(SurfaceId surface, const std::wstring& title) override;
    void activateSurface(SurfaceId surface) override;
    void setPointerCapture(SurfaceId surface) override;
    void setCursorShape(SurfaceId surface, CursorShape shape) override;
    void setTextInputRect(SurfaceId surface, const Rect& rect) override;
    void setTextInputPurpose(SurfaceId surface, TextInputPurpose purpose) override;
    cairo_surface_t* createBacking(SurfaceId surface, int width, int height) override;
    void present(SurfaceId surface, cairo_surface_t* image,
                 const std::vector<Rect>& rects) override;
    void flush() override { gdk_display_flush(display_); }
    std::optional<InputEvent> waitEvent(int timeoutMs) override;
    int scale() override;
    Size screenSize() override;
    Rect workArea() override;
    Point cursorPosition() override;
    void beep(std::uint32_t type) override;
    int messageBox(SurfaceId owner, const MessageBoxRequest& request) override;
    PrintOutcome print(SurfaceId owner, const PrintRequest& request) override;
    std::string proposedFileFolder() override { return printFolder(printMemory_); }
    std::wstring clipboardText() override;
    bool setClipboardText(const std::wstring& text) override;
    bool setClipboardSecret(const std::wstring& text, unsigned lifetimeMs) override;
    void clearClipboardSecret() override;
    void accessibleEvent(const AccessibleEvent& event) override { tellAccessible(event); }

    // ---- called by the signal handlers ----
    void push(InputEvent ev) { events_.push_back(std::move(ev)); }
    void keyEvent(Surface& s, GdkEventKey* e);
    void imCommit(Surface& s, const char* text);
    void configured(Surface& s, GdkEventConfigure* e);
    void displayClosed() {
        InputEvent ev;
        ev.kind = InputEvent::Kind::Terminate;
        push(ev);
    }
    GdkDisplay* display() const { return display_; }
    static void workAreaChanged(void* self) {
        auto* backend = static_cast<GtkBackendImpl*>(self);
        backend->workArea_.reset();
        InputEvent ev;
        ev.kind = InputEvent::Kind::WorkAreaChanged;
        backend->push(ev);
    }
    // An expose GDK is about to hand to GTK: note its area for the window's draw.
    void noteExpose(const GdkEventExpose& e);
    void focusChanged(const Surface& s, bool in) {
        if (in)
            focused_ = s.id;
        else if (focused_ == s.id)
            focused_ = 0;
    }

private:
    Surface* find(SurfaceId id) {
        auto it = surfaces_.find(id);
        return it == surfaces_.end() || it->second->dying ? nullptr : it->second.get();
    }
    GtkWindow* ownerWindow(SurfaceId id) {
        Surface* s = find(id);
        return s ? asWindow(*s) : nullptr;
    }
    void connectSignals(Surface& s);
    // Asks the X server to map a window whose show was held back.
    void mapNow(Surface& s);
    void mapPendingSurfaces();
    void applyBounds(Surface& s, const Rect& r);
    void releaseGrab();
    template <class F> auto runNativeDialog(SurfaceId owner, F&& run);
    GdkCursor* cursor(CursorShape shape);

    GdkDisplay* display_;
    std::map<SurfaceId, std::unique_ptr<Surface>> surfaces_;
    SurfaceId nextId_ = 1;
    std::deque<InputEvent> events_;
    SurfaceId grabbed_ = 0;
    SurfaceId focused_ = 0; // the surface with the X keyboard focus (0: none of ours)
    std::array<GObjectPtr<GdkCursor>, 8> cursors_;
    PrintMemory printMemory_;
    // While a key press is being filtered: what the input method committed for it.
    bool filteringKey_ = false;
    std::string committed_;
    gulong closedHandler_ = 0;
    // The one monitor's work area, as last read: asking the X server takes several round trips
    // (the pointer, the desktop's hints, the area), and it changes only when the desktop says so.
    std::optional<Rect> workArea_;
};

bool backendAlive = false;

// ---- signal handlers (user data: the Surface) ----

Surface* surfaceOf(gpointer data) {
    auto* s = static_cast<Surface*>(data);
    return s->dying ? nullptr : s;
}

Point screenPointOf(const Surface& s, double x, double y) {
    return {s.layerBounds.left + static_cast<int>(std::floor(x)),
            s.layerBounds.top + static_cast<int>(std::floor(y))};
}

// A pointer event on the surface at (x, y) (surface coordinates) with the modifiers of `state`.
InputEvent pointerEvent(const Surface& s, InputEvent::Kind kind, double x, double y, guint state) {
    InputEvent ev;
    ev.kind = kind;
    ev.surface = s.id;
    ev.screen = screenPointOf(s, x, y);
    ev.modifiers = modifiersFor(state);
    return ev;
}

gboolean onButton(GtkWidget*, GdkEventButton* e, gpointer data) {
    Surface* s = surfaceOf(data);
    // GDK's own double and triple clicks are ignored: the layer makes double clicks itself.
    if (!s || (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE))
        return TRUE;
    InputEvent ev = pointerEvent(
        *s, e->type == GDK_BUTTON_PRESS ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp,
        e->x, e->y, e->state);
    switch (e->button) {
    case 1:
        ev.button = MouseButton::Left;
        break;
    case 2:
        ev.button = MouseButton::Middle;
        break;
    case 3:
        ev.button = MouseButton::Right;
        break;
    default:
        return TRUE; // side buttons and the like: nothing the layer knows
    }
    s->backend->push(std::move(ev));
    return TRUE;
}

gboolean onMotion(GtkWidget*, GdkEventMotion* e, gpointer data) {
    Surface* s = surfaceOf(data);
    if (!s)
        return TRUE;
    s->backend->push(pointerEvent(*s, InputEvent::Kind::MouseMove, e->x, e->y, e->state));
    return TRUE;
}

gboolean onScroll(GtkWidget*, GdkEventScroll* e, gpointer data) {
    Surface* s = surfaceOf(data);
    if (!s)
        return TRUE;
    int notches = 0;
    switch (e->direction) {
    case GDK_SCROLL_UP:
        notches = 1;
        break;
    case GDK_SCROLL_DOWN:
        notches = -1;
        break;
    case GDK_SCROLL_SMOOTH:
        // Touchpads report fractions (positive towards the user); whole notches are handed on,
        // the rest waits.
        notches = s->wheel.add(static_cast<int>(
            std::lround(std::clamp(-e->delta_y, -1e6, 1e6) * WheelNotches::kPerNotch)));
        break;
    default:
        return TRUE; // sideways scrolling: the layer has no horizontal wheel
    }
    if (notches == 0)
        return TRUE;
    InputEvent ev = pointerEvent(*s, InputEvent::Kind::Wheel, e->x, e->y, e->state);
    ev.wheelDelta = notches * WheelNotches::kPerNotch;
    s->backend->push(std::move(ev));
    return TRUE;
}

gboolean onKey(GtkWidget*, GdkEventKey* e, gpointer data) {
    if (Surface* s = surfaceOf(data))
        s->backend->keyEvent(*s, e);
    return TRUE; // no GTK default handling (focus moves, mnemonics)
}

void onCommit(GtkIMContext*, const char* text, gpointer data) {
    if (Surface* s = surfaceOf(data))
        s->backend->imCommit(*s, text);
}

gboolean onFocus(GtkWidget*, GdkEventFocus* e, gpointer data) {
    Surface* s = surfaceOf(data);
    if (!s)
        return FALSE;
    InputEvent ev;
    ev.surface = s->id;
    if (e->in) {
        gtk_im_context_focus_in(s->im.get());
        ev.kind = InputEvent::Kind::FocusIn;
    } else {
        gtk_im_context_focus_out(s->im.get());
        ev.kind = InputEvent::Kind::FocusOut;
    }
    s->backend->focusChanged(*s, e->in);
    s->backend->push(std::move(ev));
    return FALSE;
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    if (Surface* s = surfaceOf(data)) {
        InputEvent ev;
        ev.kind = InputEvent::Kind::CloseRequest;
        ev.surface = s->id;
        s->backend->push(std::move(ev));
    }
    return TRUE; // the layer decides whether the window goes
}

gboolean onConfigure(GtkWidget*, GdkEventConfigure* e, gpointer data) {
    if (Surface* s = surfaceOf(data))
        s->backend->configured(*s, e);
    return FALSE;
}

gboolean onMap(GtkWidget* w, GdkEvent*, gpointer data) {
    Surface* s = surfaceOf(data);
    if (!s)
        return FALSE;
    s->mapped = true;
    // The main window is there: the desktop's launch feedback (a busy pointer, a spinner in the
    // dock) can end.
    if (s->params.appWindow)
        gdk_notify_startup_complete();
    if (s->wantFocus) {
        s->wantFocus = false;
        // A window can take the focus only once it is viewable: now.
        gtk_window_present_with_time(GTK_WINDOW(w), GDK_CURRENT_TIME);
    }
    return FALSE;
}

gboolean onUnmap(GtkWidget*, GdkEvent*, gpointer data) {
    if (Surface* s = surfaceOf(data))
        s->mapped = false;
    return FALSE;
}

gboolean onDraw(GtkWidget* w, cairo_t* cr, gpointer data) {
    Surface* s = surfaceOf(data);
    if (!s)
        return TRUE;
    if (s->exposed) {
        gdk_cairo_region(cr, s->exposed.get());
        cairo_clip(cr);
        s->exposed.reset();
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (s->image) {
        // The picture is opaque: copied as it is, once. Where the window is larger than the
        // picture (it was resized a moment ago and the new picture is still coming), a neutral
        // grey rather than garbage.
        int width = 0, height = 0;
        if (!pictureSize(s->image.get(), width, height) ||
            width < gtk_widget_get_allocated_width(w) ||
            height < gtk_widget_get_allocated_height(w)) {
            cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        cairo_set_source_surface(cr, s->image.get(), 0, 0);
        cairo_paint(cr);
        return TRUE;
    }
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_paint(cr);
    // No picture yet: ask the layer for one.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    InputEvent ev;
    ev.kind = InputEvent::Kind::Expose;
    ev.surface = s->id;
    ev.rect = {static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)),
               static_cast<int>(std::ceil(x2)), static_cast<int>(std::ceil(y2))};
    ev.rect = ev.rect.intersect(
        {0, 0, gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w)});
    if (!ev.rect.isEmpty())
        s->backend->push(std::move(ev));
    return TRUE;
}

// Every GDK event passes here on its way to GTK: exposes leave their area with their window.
void onGdkEvent(GdkEvent* event, gpointer self) {
    if (event->type == GDK_EXPOSE)
        static_cast<GtkBackendImpl*>(self)->noteExpose(event->expose);
    gtk_main_do_event(event);
}

// GTK's own handler, put back when the backend goes.
void toGtk(GdkEvent* event, gpointer) {
    gtk_main_do_event(event);
}

// ---- the backend ----

void GtkBackendImpl::noteExpose(const GdkEventExpose& e) {
    gpointer widget = nullptr;
    if (e.window)
        gdk_window_get_user_data(e.window, &widget);
    if (!widget || !e.region)
        return;
    const auto id =
        static_cast<SurfaceId>(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), "tv-surface")));
    Surface* s = find(id);
    if (!s || s->window.get() != widget)
        return;
    if (s->exposed)
        cairo_region_union(s->exposed.get(), e.region);
    else
        s->exposed.reset(cairo_region_copy(e.region));
}

GtkBackendImpl::GtkBackendImpl(GdkDisplay* display) : display_(display) {
    backendAlive = true;
    gdk_event_handler_set(onGdkEvent, this, nullptr);
    closedHandler_ =
        g_signal_connect(display_, "closed", G_CALLBACK(+[](GdkDisplay*, gboolean, gpointer self) {
                             static_cast<GtkBackendImpl*>(self)->displayClosed();
                         }),
                         this);
    watchWorkArea(display_, &GtkBackendImpl::workAreaChanged, this);
}

GtkBackendImpl::~GtkBackendImpl() {
    unwatchWorkArea(display_, &GtkBackendImpl::workAreaChanged, this);
    releaseGrab();
    for (auto& [id, s] : surfaces_) {
        s->dying = true;
        gtk_im_context_set_client_window(s->im.get(), nullptr);
        s->window.reset();
    }
    surfaces_.clear();
    // Let GTK finish what the destroyed windows left behind (unmap, pending X requests);
    // bounded, so a source that is always ready cannot keep the program from ending.
    for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    gdk_display_flush(display_);
    if (closedHandler_)
        g_signal_handler_disconnect(display_, closedHandler_);
    gdk_event_handler_set(toGtk, nullptr, nullptr);
    backendAlive = false;
}

void GtkBackendImpl::connectSignals(Surface& s) {
    GtkWidget* w = s.window.get();
    gtk_widget_add_events(w, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                 GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK |
                                 GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                 GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK |
                                 GDK_EXPOSURE_MASK);
    const struct {
        const char* signal;
        GCallback handler;
    } handlers[] = {
        {"button-press-event", G_CALLBACK(onButton)},
        {"button-release-event", G_CALLBACK(onButton)},
        {"motion-notify-event", G_CALLBACK(onMotion)},
        {"scroll-event", G_CALLBACK(onScroll)},
        {"key-press-event", G_CALLBACK(onKey)},
        {"key-release-event", G_CALLBACK(onKey)},
        {"focus-in-event", G_CALLBACK(onFocus)},
        {"focus-out-event", G_CALLBACK(onFocus)},
        {"delete-event", G_CALLBACK(onDelete)},
        {"configure-event", G_CALLBACK(onConfigure)},
        {"map-event", G_CALLBACK(onMap)},
        {"unmap-event", G_CALLBACK(onUnmap)},
        {"draw", G_CALLBACK(onDraw)},
    };
    for (const auto& h : handlers)
        g_signal_connect(w, h.signal, h.handler, &s);
}

SurfaceId GtkBackendImpl::createSurface(const SurfaceParams& params) {
    auto owned = std::make_unique<Surface>();
    Surface& s = *owned;
    s.backend = this;
    s.id = nextId_++;
    s.params = params;
    s.layerBounds = params.bounds;

    s.window.reset(newHostWindow(params.popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL, s.id));
    GtkWindow* w = asWindow(s);
    gtk_window_set_title(w, windowTitle(params.title).c_str());
    gtk_widget_set_app_paintable(s.window.get(), TRUE);
    // Our backing picture is complete before it is presented, and kept by the display server:
    // the draw handler copies it straight to the window. GTK's own double buffer would add a
    // full-window picture and a second copy to every draw.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_set_double_buffered(s.window.get(), FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    // Positions name the client area: a host's caption and border go around it.
    gtk_window_set_gravity(w, GDK_GRAVITY_STATIC);
    gtk_window_set_decorated(w, params.decorated && !params.popup);
    gtk_window_set_deletable(w, params.closeBox);
    if (params.popup)
        gtk_window_set_type_hint(w, params.noActivate ? GDK_WINDOW_TYPE_HINT_TOOLTIP
                                                      : GDK_WINDOW_TYPE_HINT_DROPDOWN_MENU);
    else if (params.decorated && params.owner)
        gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DIALOG);
    const bool inTaskBar = params.appWindow || (!params.popup && !params.owner);
    gtk_window_set_skip_taskbar_hint(w, !inTaskBar);
    gtk_window_set_skip_pager_hint(w, !inTaskBar);
    gtk_window_set_keep_above(w, params.topmost);
    gtk_window_set_accept_focus(w, !params.noActivate);
    gtk_window_set_focus_on_map(w, FALSE);
    if (GtkWindow* owner = ownerWindow(params.owner))
        gtk_window_set_transient_for(w, owner);
    connectSignals(s);
    applyBounds(s, params.bounds);
    s.pendingBounds.clear();
    gtk_widget_realize(s.window.get());
    // GTK gives the program's icons to every window it manages but an override-redirect one;
    // ours carry them all the same, set before the first map like the title and the class.
    if (params.popup) {
        const ListPtr icons(gtk_window_get_default_icon_list());
        if (icons)
            gdk_window_set_icon_list(gtk_widget_get_window(s.window.get()), icons.get());
    }

    s.im = adopt(gtk_im_multicontext_new());
    gtk_im_context_set_client_window(s.im.get(), gtk_widget_get_window(s.window.get()));
    // Pre-edit text is shown by the input method itself; the controls show committed text.
    gtk_im_context_set_use_preedit(s.im.get(), FALSE);
    g_signal_connect(s.im.get(), "commit", G_CALLBACK(onCommit), &s);

    surfaces_.emplace(s.id, std::move(owned));
    return s.id;
}

void GtkBackendImpl::destroySurface(SurfaceId id) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end())
        return;
    if (grabbed_ == id)
        releaseGrab();
    if (focused_ == id)
        focused_ = 0;
    Surface& s = *it->second;
    s.dying = true;
    gtk_im_context_set_client_window(s.im.get(), nullptr);
    s.window.reset();
    surfaces_.erase(it);
    // Input still queued for the window is nobody's now.
    std::erase_if(events_, [id](const InputEvent& ev) { return ev.surface == id; });
}

void GtkBackendImpl::applyBounds(Surface& s, const Rect& r) {
    GtkWindow* w = asWindow(s);
    const int width = std::max(1, r.width());
    const int height = std::max(1, r.height());
    if (s.params.decorated && !s.params.popup) {
        // Dialog boxes keep the size the program gives them; the host's border does not resize.
        GdkGeometry g{};
        g.min_width = g.max_width = width;
        g.min_height = g.max_height = height;
        gtk_window_set_geometry_hints(w, nullptr, &g,
                                      GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
    }
    gtk_window_move(w, r.left, r.top);
    gtk_window_resize(w, width, height);
    s.pendingBounds.push_back(Rect::fromSize(r.left, r.top, width, height));
    if (s.pendingBounds.size() > 16)
        s.pendingBounds.pop_front();
}

void GtkBackendImpl::showSurface(SurfaceId id, bool activate) {
    Surface* s = find(id);
    if (!s)
        return;
    const bool focus = activate && !s->params.noActivate;
    if (s->showPending) {
        s->wantFocus = s->wantFocus || focus;
        return;
    }
    if (gtk_widget_get_visible(s->window.get())) {
        if (focus)
            activateSurface(id);
        return;
    }
    s->wantFocus = focus;
    // Mapped with its first picture (present) or when the loop next waits, whichever comes
    // first: by then the program has named it, and the map shows its content, not a blank.
    s->showPending = true;
}

void GtkBackendImpl::mapNow(Surface& s) {
    if (!s.showPending)
        return;
    s.showPending = false;
    gtk_window_move(asWindow(s), s.layerBounds.left, s.layerBounds.top);
    gtk_widget_show(s.window.get());
    gdk_display_flush(display_);
}

void GtkBackendImpl::mapPendingSurfaces() {
    for (auto& [id, s] : surfaces_)
        if (!s->dying && s->showPending)
            mapNow(*s);
}

void GtkBackendImpl::hideSurface(SurfaceId id) {
    Surface* s = find(id);
    if (!s)
        return;
    if (grabbed_ == id)
        releaseGrab();
    s->wantFocus = false;
    if (s->showPending) {
        s->showPending = false;
        return;
    }
    gtk_widget_hide(s->window.get());
}

void GtkBackendImpl::minimizeSurface(SurfaceId id) {
    if (Surface* s = find(id)) {
        mapNow(*s);
        gtk_window_iconify(asWindow(*s));
    }
}

void GtkBackendImpl::setSurfaceBounds(SurfaceId id, const Rect& bounds) {
    Surface* s = find(id);
    if (!s)
        return;
    s->layerBounds = bounds;
    applyBounds(*s, bounds);
}

bool GtkBackendImpl::maximizeSurface(SurfaceId id, const Rect& bounds) {
    Surface* s = find(id);
    if (!s)
        return false;
    s->layerBounds = bounds;
    if (!gtkb::desktopMaximizes(display_)) {
        applyBounds(*s, bounds);
        return false;
    }
    // The desktop's own state: it knows its panels, and a compositor that keeps an X window
    // where it placed it (moves refused) still maximises it.
    s->maximized = true;
    gtk_window_maximize(asWindow(*s));
    return true;
}

void GtkBackendImpl::restoreSurface(SurfaceId id, const Rect& bounds) {
    Surface* s = find(id);
    if (!s)
        return;
    s->layerBounds = bounds;
    if (s->maximized) {
        s->maximized = false;
        gtk_window_unmaximize(asWindow(*s)); // the desktop puts it back where it was
    }
    applyBounds(*s, bounds);
}

void GtkBackendImpl::configured(Surface& s, GdkEventConfigure* e) {
    // Screen coordinates already: GDK translates the X server's position (relative to a
    // window manager's frame) itself, and a window manager's own notice gives the screen's.
    // Asking the server again would cost a round trip before the window is drawn.
    const Rect now = Rect::fromSize(e->x, e->y, e->width, e->height);
    if (now == s.layerBounds) {
        s.pendingBounds.clear();
        return;
    }
    // The echo of an earlier request of ours: the layer already has something newer.
    for (auto it = s.pendingBounds.begin(); it != s.pendingBounds.end(); ++it) {
        if (*it == now) {
            s.pendingBounds.erase(s.pendingBounds.begin(), it + 1);
            return;
        }
    }
    // The host moved or resized the window (a window manager's border, its placement rules).
    s.pendingBounds.clear();
    s.layerBounds = now;
    InputEvent ev;
    ev.kind = InputEvent::Kind::Configure;
    ev.surface = s.id;
    ev.rect = now;
    push(std::move(ev));
}

void GtkBackendImpl::setSurfaceTitle(SurfaceId id, const std::wstring& title) {
    if (Surface* s = find(id))
        gtk_window_set_title(asWindow(*s), windowTitle(title).c_str());
}

void GtkBackendImpl::activateSurface(SurfaceId id) {
    Surface* s = find(id);
    if (!s || s->params.noActivate)
        return;
    if (s->showPending || !gtk_widget_get_visible(s->window.get())) {
        s->wantFocus = true; // done when it is shown and mapped
        return;
    }
    if (!s->mapped) {
        s->wantFocus = true; // shown, but the X server has not mapped it yet
        return;
    }
    // Raises and focuses; with a window manager, through its activation request (GTK supplies
    // the last user time so focus-stealing prevention lets it through).
    gtk_window_present_with_time(asWindow(*s), GDK_CURRENT_TIME);
}

void GtkBackendImpl::releaseGrab() {
    if (!grabbed_)
        return;
    grabbed_ = 0;
    gdk_seat_ungrab(gdk_display_get_default_seat(display_));
}

void GtkBackendImpl::setPointerCapture(SurfaceId id) {
    if (id == grabbed_)
        return;
    releaseGrab();
    Surface* s = find(id);
    if (!s)
        return;
    mapNow(*s); // a grab needs a viewable window
    GdkWindow* g = gtk_widget_get_window(s->window.get());
    if (!g || !gdk_window_is_viewable(g))
        return;
    // Not owner-events: every pointer event comes to this window, wherever the pointer is.
    if (gdk_seat_grab(gdk_display_get_default_seat(display_), g, GDK_SEAT_CAPABILITY_ALL_POINTING,
                      FALSE, nullptr, nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS)
        grabbed_ = id;
}

GdkCursor* GtkBackendImpl::cursor(CursorShape shape) {
    static constexpr const char* names[] = {"default",   "text",      "pointer",     "wait",
                                            "ew-resize", "ns-resize", "nwse-resize", "nesw-resize"};
    const auto index = static_cast<std::size_t>(shape);
    if (index >= cursors_.size())
        return nullptr;
    if (!cursors_[index])
        cursors_[index] = adopt(gdk_cursor_new_from_name(display_, names[index]));
    return cursors_[index].get();
}

void GtkBackendImpl::setCursorShape(SurfaceId id, CursorShape shape) {
    Surface* s = find(id);
    if (!s)
        return;
    if (GdkWindow* g = gtk_widget_get_window(s->window.get()))
        gdk_window_set_cursor(g, shape == CursorShape::Arrow ? nullptr : cursor(shape));
}

void GtkBackendImpl::setTextInputRect(SurfaceId id, const Rect& rect) {
    Surface* s = find(id);
    if (!s)
        return;
    GdkRectangle r{rect.left, rect.top, rect.width(), rect.height()};
    gtk_im_context_set_cursor_location(s->im.get(), &r);
}

void GtkBackendImpl::setTextInputPurpose(SurfaceId id, TextInputPurpose purpose) {
    Surface* s = find(id);
    if (!s)
        return;
    // For a password: no spell-checking, emoji or word completion (and so no prediction), so that
    // input methods neither learn nor look up what is typed. The context is reset on every
    // change, so nothing typed before stays in its buffers.
    const bool secret = purpose == TextInputPurpose::Password;
    gtk_im_context_reset(s->im.get());
    g_object_set(s->im.get(), "input-purpose",
                 secret ? GTK_INPUT_PURPOSE_PASSWORD : GTK_INPUT_PURPOSE_FREE_FORM, "input-hints",
                 secret ? GtkInputHints(GTK_INPUT_HINT_NO_SPELLCHECK | GTK_INPUT_HINT_NO_EMOJI)
                        : GTK_INPUT_HINT_NONE,
                 nullptr);
}

cairo_surface_t* GtkBackendImpl::createBacking(SurfaceId id, int width, int height) {
    // A picture kept by the display server, like the ones GTK paints its own windows through:
    // a full-window image in our memory would cost megabytes per window, and be copied to the
    // server on every present besides.
    Surface* s = find(id);
    GdkWindow* window = s ? gtk_widget_get_window(s->window.get()) : nullptr;
    if (!window)
        return Backend::createBacking(id, width, height);
    return gdk_window_create_similar_surface(window, CAIRO_CONTENT_COLOR, width, height);
}

void GtkBackendImpl::present(SurfaceId id, cairo_surface_t* image, const std::vector<Rect>& rects) {
    Surface* s = find(id);
    if (!s || !image)
        return;
    if (s->image.get() != image)
        s->image = retainSurface(image);
    mapNow(*s); // its first picture is ready: the map shows it
    // The draw handler copies from the kept image when GTK paints next (in waitEvent).
    for (const Rect& r : rects) {
        if (!r.isEmpty())
            gtk_widget_queue_draw_area(s->window.get(), r.left, r.top, r.width(), r.height());
    }
}

void GtkBackendImpl::keyEvent(Surface& s, GdkEventKey* e) {
    const bool press = e->type == GDK_KEY_PRESS;
    unsigned modifiers = modifiersFor(e->state);
    if (press)
        modifiers |= modifierOfKey(e->keyval);
    else
        modifiers &= ~modifierOfKey(e->keyval);
    const int vk =
        virtualKeyFor(e->keyval, e->hardware_keycode, gdk_keymap_get_for_display(display_));

    // The input method sees every key first: dead keys and compose sequences end in a commit.
    filteringKey_ = true;
    committed_.clear();
    const bool filtered = gtk_im_context_filter_keypress(s.im.get(), e);
    filteringKey_ = false;
    std::wstring text = fromUtf8(committed_);
    committed_.clear();

    if (filtered && text.empty())
        return; // the input method keeps the key (a dead key, or it hands it back later)
    if (!press) {
        if (vk) {
            InputEvent ev;
            ev.kind = InputEvent::Kind::KeyUp;
            ev.surface = s.id;
            ev.key = vk;
            ev.modifiers = modifiers;
            push(std::move(ev));
        }
        return;
    }
    if (!filtered && !(modifiers & (kModControl | kModAlt))) {
        const gunichar c = gdk_keyval_to_unicode(e->keyval);
        if (c >= 0x20 && c != 0x7F)
            text.assign(1, static_cast<wchar_t>(c));
    }
    InputEvent ev;
    ev.surface = s.id;
    ev.modifiers = modifiers;
    ev.text = std::move(text);
    if (vk && ev.text.size() <= 1) {
        ev.kind = InputEvent::Kind::KeyDown;
        ev.key = vk;
    } else if (!ev.text.empty()) {
        ev.kind = InputEvent::Kind::Text; // a key with no virtual key, or several characters
    } else {
        return;
    }
    push(std::move(ev));
}

void GtkBackendImpl::imCommit(Surface& s, const char* text) {
    if (!text || !*text)
        return;
    if (filteringKey_) {
        committed_ += text;
        return;
    }
    // Committed on its own (an input method that works asynchronously, a character picker).
    InputEvent ev;
    ev.kind = InputEvent::Kind::Text;
    ev.surface = s.id;
    ev.text = fromUtf8(text);
    push(std::move(ev));
}

std::optional<InputEvent> GtkBackendImpl::waitEvent(int timeoutMs) {
    // Whatever was shown and not yet presented maps now, painted or not.
    mapPendingSurfaces();
    auto take = [this]() -> std::optional<InputEvent> {
        if (events_.empty())
            return std::nullopt;
        InputEvent ev = std::move(events_.front());
        events_.pop_front();
        return ev;
    };
    if (!events_.empty())
        return take();
    if (timeoutMs == 0) {
        // Only what is ready now; bounded so a busy source cannot hold the layer here.
        for (int i = 0; i < 64 && events_.empty(); ++i) {
            if (!g_main_context_iteration(nullptr, FALSE))
                break;
        }
        return take();
    }
    bool timedOut = false;
    SourceGuard timer;
    if (timeoutMs > 0) {
        auto expire = +[](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        };
        timer.reset(g_timeout_add(static_cast<guint>(timeoutMs), expire, &timedOut));
    }
    // Blocks in poll() until X, a GLib source or the timeout wakes the context.
    // An action asked for by assistive technology was posted: the layer runs it.
    while (events_.empty() && !timedOut && !takeAccessibleWake())
        g_main_context_iteration(nullptr, TRUE);
    if (timedOut)
        timer.release();
    return take();
}

int GtkBackendImpl::scale() {
    // One scale for the whole display on X11 (GDK_SCALE, the desktop's setting or --scale).
    GdkMonitor* m = gdk_display_get_primary_monitor(display_);
    if (!m && gdk_display_get_n_monitors(display_) > 0)
        m = gdk_display_get_monitor(display_, 0);
    return m ? std::max(1, gdk_monitor_get_scale_factor(m)) : 1;
}

Size GtkBackendImpl::screenSize() {
    GdkMonitor* m = gdk_display_get_primary_monitor(display_);
    if (!m && gdk_display_get_n_monitors(display_) > 0)
        m = gdk_display_get_monitor(display_, 0);
    if (!m)
        return {1024, 768};
    GdkRectangle r{};
    gdk_monitor_get_geometry(m, &r);
    return {r.width, r.height};
}

Rect GtkBackendImpl::workArea() {
    // With several monitors the answer depends on where the pointer is: asked every time.
    if (gdk_display_get_n_monitors(display_) != 1)
        return gtkb::workAreaAt(display_, cursorPosition());
    if (!workArea_)
        workArea_ = gtkb::workAreaAt(display_, {0, 0});
    return *workArea_;
}

Point GtkBackendImpl::cursorPosition() {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display_));
    int x = 0;
    int y = 0;
    if (pointer)
        gdk_device_get_position(pointer, nullptr, &x, &y);
    return {x, y};
}

void GtkBackendImpl::beep(std::uint32_t) {
    gdk_display_beep(display_);
}

// Runs a GTK dialog of its own (message box, print dialog) over `owner`.
template <class F> auto GtkBackendImpl::runNativeDialog(SurfaceId owner, F&& run) {
    // The dialog takes the pointer for itself; a capture of ours would keep it from its buttons.
    releaseGrab();
    // The dialog runs a loop of its own: the windows waiting for their map get it now.
    mapPendingSurfaces();
    const SurfaceId hadFocus = focused_ ? focused_ : owner;
    auto result = run(ownerWindow(owner));
    // Give the keyboard back to the window that had it, as the user expects when a dialog
    // closes; without a window manager nobody else would, and the focus would fall to the root.
    if (Surface* s = find(hadFocus); s && s->mapped && !s->params.noActivate)
        gtk_window_present_with_time(asWindow(*s), GDK_CURRENT_TIME);
    return result;
}

int GtkBackendImpl::messageBox(SurfaceId owner, const MessageBoxRequest& request) {
    return runNativeDialog(owner, [&](GtkWindow* w) { return runMessageBox(w, request); });
}

PrintOutcome GtkBackendImpl::print(SurfaceId owner, const PrintRequest& request) {
    return runNativeDialog(owner, [&](GtkWindow* w) { return runPrint(w, request, printMemory_); });
}

std::wstring GtkBackendImpl::clipboardText() {
    GtkClipboard* c = gtk_clipboard_get_for_display(display_, GDK_SELECTION_CLIPBOARD);
    // Waits (running the main loop) for the owner of the clipboard to answer.
    GCharPtr text(gtk_clipboard_wait_for_text(c));
    return text ? fromUtf8(text.get()) : std::wstring();
}

bool GtkBackendImpl::setClipboardText(const std::wstring& text) {
    GtkClipboard* c = gtk_clipboard_get_for_display(display_, GDK_SELECTION_CLIPBOARD);
    const std::string bytes = utf8(text);
    gtk_clipboard_set_text(c, bytes.c_str(), static_cast<gint>(bytes.size()));
    // Hand the text to a clipboard manager, if one runs, so it outlives the program.
    gtk_clipboard_set_can_store(c, nullptr, 0);
    return true;
}

namespace {

constexpr guint kSecretHintInfo = 1; // the target that says "do not keep this"

struct TargetTable {
    GtkTargetEntry* entries = nullptr;
    gint count = 0;
    TargetTable() = default;
    TargetTable(const TargetTable&) = delete;
    TargetTable& operator=(const TargetTable&) = delete;
    ~TargetTable() {
        if (entries)
            gtk_target_table_free(entries, count);
    }
};

void provideSecret(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data) {
    if (info == kSecretHintInfo) {
        static constexpr char hint[] = "secret";
        gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                               reinterpret_cast<const guchar*>(hint), sizeof hint - 1);
        return;
    }
    const auto* text = static_cast<const std::string*>(data);
    gtk_selection_data_set_text(selection, text->c_str(), static_cast<gint>(text->size()));
}

// The secret GTK holds for us now (null once it let go), and a number for each one put there, so
// that the clearing armed for one secret never takes a later one.
std::string* heldSecret = nullptr;
guint secretNumber = 0;

// GTK lets go of the secret (another owner took the clipboard): wipe and free our copy.
void dropSecret(GtkClipboard*, gpointer data) {
    auto* text = static_cast<std::string*>(data);
    std::fill(text->begin(), text->end(), '\0');
    if (heldSecret == text)
        heldSecret = nullptr;
    delete text;
}

// A GLib timeout: it runs in whatever loop is running, a native dialog's included.
gboolean expireSecret(gpointer number) {
    if (GPOINTER_TO_UINT(number) == secretNumber && heldSecret)
        gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    return G_SOURCE_REMOVE;
}

} // namespace

bool putSecret(GdkDisplay* display, const std::string& utf8Text, unsigned lifetimeMs) {
    GtkClipboard* c = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
    const Owned<GtkTargetList, gtk_target_list_unref> targets(gtk_target_list_new(nullptr, 0));
    gtk_target_list_add_text_targets(targets.get(), 0);
    // The hint clipboard managers with a history honour (KDE's Klipper and others).
    gtk_target_list_add(targets.get(), gdk_atom_intern_static_string("x-kde-passwordManagerHint"),
                        0, kSecretHintInfo);
    TargetTable table;
    table.entries = gtk_target_table_new_from_list(targets.get(), &table.count);
    auto owned = std::make_unique<std::string>(utf8Text);
    if (!gtk_clipboard_set_with_data(c, table.entries, static_cast<guint>(table.count),
                                     provideSecret, dropSecret, owned.get()))
        return false;
    heldSecret = owned.release(); // GTK hands it to dropSecret when the clipboard changes hands
    ++secretNumber;
    if (lifetimeMs)
        g_timeout_add(lifetimeMs, expireSecret, GUINT_TO_POINTER(secretNumber));
    // No gtk_clipboard_set_can_store here: the secret ends with the program.
    return true;
}

bool GtkBackendImpl::setClipboardSecret(const std::wstring& text, unsigned lifetimeMs) {
    return putSecret(display_, utf8(text), lifetimeMs);
}

void GtkBackendImpl::clearClipboardSecret() {
    if (heldSecret)
        gtk_clipboard_clear(gtk_clipboard_get_for_display(display_, GDK_SELECTION_CLIPBOARD));
}

} // namespace

bool putSecretOnClipboard(GdkDisplay* display, const std::string& utf8Text, unsigned lifetimeMs) {
    return putSecret(display, utf8Text, lifetimeMs);
}

} // namespace gtkb

std::unique_ptr<Backend> makeGtkBackend(std::string* error, const GtkBackendOptions& options) {
    auto fail = [error](std::string text) -> std::unique_ptr<Backend> {
        if (error)
            *error = std::move(text);
        return nullptr;
    };
    if (gtkb::backendAlive)
        return fail("the GTK backend is already running");
    // The class every window carries (WM_CLASS, both parts): what docks match with the desktop
    // file. Set before the display opens, so no window ever maps without it.
    if (!options.applicationId.empty()) {
        g_set_prgname(options.applicationId.c_str());
    } else if (!g_get_prgname()) {
        g_set_prgname(program_invocation_short_name);
    }
    if (!options.applicationName.empty())
        g_set_application_name(options.applicationName.c_str());
    // Absolute window positions (the program draws its own title bar and moves the window
    // itself) exist only on X11; under Wayland this runs through XWayland.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr))
        return fail("cannot open the X display (DISPLAY is \"" +
                    std::string(g_getenv("DISPLAY") ? g_getenv("DISPLAY") : "") +
                    "\"); start the program from a desktop session or under xvfb-run");
    // GTK's start-up derives the class from the program's name (capitalised); ours is the
    // desktop file's name as it is. Before any window exists.
    if (!options.applicationId.empty())
        gdk_set_program_class(options.applicationId.c_str());
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !gtkb::useX11Scale(display, options.scale))
        return fail("the display is not an X11 display");
    // Every window gets the icon as it is made, before it maps.
    if (!gtkb::setPreparedIcons(options.preparedIcons))
        gtkb::setDefaultIcon(options.icon);
    return std::make_unique<gtkb::GtkBackendImpl>(display);
}

bool installGtkBackend(std::string* error, const GtkBackendOptions& options) {
    std::unique_ptr<Backend> b = makeGtkBackend(error, options);
    if (!b)
        return false;
    setBackend(std::move(b));
    return true;
}

} // namespace tv::platform
