// What needs the X11 part of GDK, kept away from the rest: Xlib's headers define macros
// (CursorShape, None, Status...) that clash with ordinary names.
#include "platform/backends/gtk/GtkInternal.h"

#include <cairo-xlib.h>
#include <gdk/gdkx.h>

namespace tv::platform::gtkb {

bool useX11UnitScale(GdkDisplay* display) {
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    gdk_x11_display_set_window_scale(display, 1);
    return true;
}

bool pictureSize(cairo_surface_t* picture, int& width, int& height) {
    switch (cairo_surface_get_type(picture)) {
    case CAIRO_SURFACE_TYPE_XLIB:
        width = cairo_xlib_surface_get_width(picture);
        height = cairo_xlib_surface_get_height(picture);
        return true;
    case CAIRO_SURFACE_TYPE_IMAGE:
        width = cairo_image_surface_get_width(picture);
        height = cairo_image_surface_get_height(picture);
        return true;
    default:
        return false;
    }
}

} // namespace tv::platform::gtkb
