// How the program's windows present themselves to the desktop: the window icon made from the
// program's icon file, and the work area of the monitor the pointer is on.
#include "platform/PreparedIcons.h"
#include "platform/backends/gtk/GtkInternal.h"

#include <algorithm>
#include <vector>

namespace tv::platform::gtkb {

namespace {

// The icon file rendered at `size` pixels square; null when it cannot be read.
GObjectPtr<GdkPixbuf> iconAt(std::span<const std::uint8_t> file, int size) {
    GObjectPtr<GdkPixbufLoader> loader = adopt(gdk_pixbuf_loader_new());
    // A scalable picture is drawn at the size asked; a bitmap comes as it is and is scaled below.
    g_signal_connect(loader.get(), "size-prepared",
                     G_CALLBACK(+[](GdkPixbufLoader* l, gint w, gint h, gpointer data) {
                         const int want = GPOINTER_TO_INT(data);
                         if (w > 0 && h > 0)
                             gdk_pixbuf_loader_set_size(l, want, want * h / w);
                     }),
                     GINT_TO_POINTER(size));
    GError* error = nullptr;
    const bool read = gdk_pixbuf_loader_write(loader.get(), file.data(), file.size(), &error) &&
                      gdk_pixbuf_loader_close(loader.get(), &error);
    GErrorPtr owned(error);
    if (!read) {
        gdk_pixbuf_loader_close(loader.get(), nullptr);
        return {};
    }
    GdkPixbuf* made = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!made)
        return {};
    if (gdk_pixbuf_get_width(made) == size)
        return retain(made);
    return adopt(gdk_pixbuf_scale_simple(made, size, size, GDK_INTERP_BILINEAR));
}

} // namespace

bool setDefaultIcon(std::span<const std::uint8_t> file) {
    if (file.empty())
        return false;
    // The sizes task bars, switchers and title bars ask for; GTK puts them all into _NET_WM_ICON.
    std::vector<GObjectPtr<GdkPixbuf>> icons;
    for (int size : {16, 24, 32, 48, 64, 128})
        if (GObjectPtr<GdkPixbuf> icon = iconAt(file, size))
            icons.push_back(std::move(icon));
    if (icons.empty())
        return false;
    GList* list = nullptr;
    for (auto it = icons.rbegin(); it != icons.rend(); ++it)
        list = g_list_prepend(list, it->get());
    ListPtr owned(list);
    gtk_window_set_default_icon_list(list); // takes its own references
    return true;
}

bool setPreparedIcons(std::span<const std::uint8_t> prepared) {
    const std::vector<PreparedIcon> pictures = readPreparedIcons(prepared);
    if (pictures.empty())
        return false;
    std::vector<GObjectPtr<GdkPixbuf>> icons;
    for (const PreparedIcon& p : pictures) {
        // The pixels stay where they are, in the program's own data: nothing is copied.
        const Owned<GBytes, g_bytes_unref> pixels(g_bytes_new_static(p.rgba.data(), p.rgba.size()));
        icons.push_back(adopt(gdk_pixbuf_new_from_bytes(pixels.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                        p.width, p.height, p.width * 4)));
    }
    GList* list = nullptr;
    for (auto it = icons.rbegin(); it != icons.rend(); ++it)
        list = g_list_prepend(list, it->get());
    ListPtr owned(list);
    gtk_window_set_default_icon_list(list); // takes its own references
    return true;
}

Rect workAreaAt(GdkDisplay* display, Point pointer) {
    GdkMonitor* m = gdk_display_get_monitor_at_point(display, pointer.x, pointer.y);
    if (!m)
        m = gdk_display_get_primary_monitor(display);
    if (!m && gdk_display_get_n_monitors(display) > 0)
        m = gdk_display_get_monitor(display, 0);
    if (!m)
        return {};
    GdkRectangle area{};
    gdk_monitor_get_workarea(m, &area);
    GdkRectangle whole{};
    gdk_monitor_get_geometry(m, &whole);
    // A work area that is not inside the monitor (stale or spanning several monitors): the
    // monitor itself.
    if (area.width <= 0 || area.height <= 0 || area.x < whole.x || area.y < whole.y ||
        area.x + area.width > whole.x + whole.width ||
        area.y + area.height > whole.y + whole.height)
        area = whole;
    return Rect::fromSize(area.x, area.y, area.width, area.height);
}

} // namespace tv::platform::gtkb
