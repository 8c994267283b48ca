#pragma once
// The real display: a backend that hosts each top-level surface in a native GTK 3 window on X11.
// This header includes no GTK header, so the program's start-up code can pick the backend
// without seeing GTK.

#include "platform/Backend.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tv::platform {

// How the program presents itself to the desktop.
struct GtkBackendOptions {
    // Screen pixels per layer pixel (a high-resolution screen: 2 or 3); 0 takes the desktop's
    // (GDK_SCALE, or the desktop's own setting; 1 when neither says).
    int scale = 0;
    // The class of every window (WM_CLASS): the installed desktop file's name, so that docks
    // and task bars tie the windows to its menu entry and icon. Empty: the program's name.
    std::string applicationId;
    // The name people read: what screen readers and window lists call the program. Empty: the
    // class above.
    std::string applicationName;
    // The windows' icon: an image file's bytes (SVG or PNG), borrowed for the call. Empty: none.
    std::span<const std::uint8_t> icon;
    // The windows' icons drawn in advance at the sizes desktops ask for (tv_render_icon
    // --pixels), taken as they are: no image decoder runs at start. Taken instead of `icon`
    // when they can be read. The bytes must stay as long as the program runs (compiled in).
    std::span<const std::uint8_t> preparedIcons;
};

// Opens the X display (the X11 GDK backend is forced: absolute window positions are needed by
// the layer's own title bar) and answers the backend, or null with *error set when there is no
// usable display. GTK can be started only once per process, so call it once; a second call
// while a backend made by it is alive answers null.
std::unique_ptr<Backend> makeGtkBackend(std::string* error = nullptr,
                                        const GtkBackendOptions& options = {});

// makeGtkBackend + setBackend: false (with *error) when no display could be opened.
bool installGtkBackend(std::string* error = nullptr, const GtkBackendOptions& options = {});

} // namespace tv::platform
