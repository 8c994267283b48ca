// What needs the X11 part of GDK, kept away from the rest: Xlib's headers define macros
// (CursorShape, None, Status...) that clash with ordinary names.
#include "platform/backends/gtk/GtkInternal.h"

#include <gdk/gdkx.h>

namespace tv::platform::gtkb {

bool useX11UnitScale(GdkDisplay* display) {
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    gdk_x11_display_set_window_scale(display, 1);
    return true;
}

} // namespace tv::platform::gtkb
