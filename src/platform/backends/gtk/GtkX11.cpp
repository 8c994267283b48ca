// What needs the X11 part of GDK, kept away from the rest: Xlib's headers define macros
// (CursorShape, None, Status...) that clash with ordinary names.
#include "platform/backends/gtk/GtkInternal.h"

#include <cairo-xlib.h>
#include <gdk/gdkx.h>

namespace tv::platform::gtkb {

// On a display that is not X11 this returns false and leaves the display untouched. On X11 it
// returns true, and only a positive scale fixes GDK's window scale; zero or a negative value keeps
// GDK's own choice.
bool useX11Scale(GdkDisplay* display, int scale) {
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    if (scale > 0)
        gdk_x11_display_set_window_scale(display, scale);
    return true;
}

// A display that is not X11 is taken to maximize windows. On X11 the default screen's window
// manager must support both the horizontal and the vertical maximized state; supporting only one
// counts as false.
bool desktopMaximizes(GdkDisplay* display) {
    if (!GDK_IS_X11_DISPLAY(display))
        return true;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    return gdk_x11_screen_supports_net_wm_hint(
               screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_HORZ")) &&
           gdk_x11_screen_supports_net_wm_hint(
               screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT"));
}

namespace {

// One watch for the whole process: watchWorkArea fills it and unwatchWorkArea resets it to zeros.
// A non-null changed marks it active.
struct WorkAreaWatch {
    void (*changed)(void*) = nullptr;
    void* data = nullptr;
    Atom workArea = 0;
    gulong monitorsHandler = 0;
    gulong sizeHandler = 0;
};
WorkAreaWatch watch;

// Root-window filter: only a PropertyNotify for the work-area atom calls back. Every event,
// matched or not, still goes on to GDK.
GdkFilterReturn onRootEvent(GdkXEvent* native, GdkEvent*, gpointer) {
    const auto* e = static_cast<XEvent*>(native);
    if (e->type == PropertyNotify && watch.changed && e->xproperty.atom == watch.workArea)
        watch.changed(watch.data);
    return GDK_FILTER_CONTINUE;
}

// A change of monitors or of screen size can move the work area too, so both call the same
// callback.
void onMonitors(GdkScreen*, gpointer) {
    if (watch.changed)
        watch.changed(watch.data);
}

} // namespace

void watchWorkArea(GdkDisplay* display, void (*changed)(void*), void* data) {
    // While a watch is active, a second call is ignored, so only the first caller's callback is
    // ever called.
    if (!GDK_IS_X11_DISPLAY(display) || watch.changed)
        return;
    watch.changed = changed;
    watch.data = data;
    watch.workArea = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WORKAREA");
    GdkScreen* screen = gdk_display_get_default_screen(display);
    GdkWindow* root = gdk_screen_get_root_window(screen);
    // Adds property changes to the root window's event mask and keeps the events already asked
    // for; without this, PropertyNotify never reaches the filter.
    gdk_window_set_events(root, GdkEventMask(gdk_window_get_events(root) |
                                             GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(root, onRootEvent, nullptr);
    watch.monitorsHandler =
        g_signal_connect(screen, "monitors-changed", G_CALLBACK(onMonitors), nullptr);
    watch.sizeHandler = g_signal_connect(screen, "size-changed", G_CALLBACK(onMonitors), nullptr);
}

void unwatchWorkArea(GdkDisplay* display, void (*changed)(void*), void* data) {
    // Only the same callback and data pair that started the watch can stop it; any other pair does
    // nothing.
    if (watch.changed != changed || watch.data != data)
        return;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    gdk_window_remove_filter(gdk_screen_get_root_window(screen), onRootEvent, nullptr);
    g_signal_handler_disconnect(screen, watch.monitorsHandler);
    g_signal_handler_disconnect(screen, watch.sizeHandler);
    // Clearing changed lets a later watchWorkArea start a new watch.
    watch = {};
}

// Gives the size in layer pixels, which is the device size divided by the device scale: a 200x100
// Xlib surface at scale 2 gives 100x50. Any other surface type returns false and leaves width and
// height unchanged.
bool pictureSize(cairo_surface_t* picture, int& width, int& height) {
    const int scale = deviceScaleOf(picture);
    switch (cairo_surface_get_type(picture)) {
    case CAIRO_SURFACE_TYPE_XLIB:
        width = cairo_xlib_surface_get_width(picture) / scale;
        height = cairo_xlib_surface_get_height(picture) / scale;
        return true;
    case CAIRO_SURFACE_TYPE_IMAGE:
        width = cairo_image_surface_get_width(picture) / scale;
        height = cairo_image_surface_get_height(picture) / scale;
        return true;
    default:
        return false;
    }
}

} // namespace tv::platform::gtkb
