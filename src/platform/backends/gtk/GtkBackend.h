#pragma once
// The real display: a backend that hosts each top-level surface in a native GTK 3 window on X11.
// This header includes no GTK header, so the program's start-up code can pick the backend
// without seeing GTK.

#include "platform/Backend.h"

#include <memory>
#include <string>

namespace tv::platform {

// Opens the X display (the X11 GDK backend is forced: absolute window positions are needed by
// the layer's own title bar) and answers the backend, or null with *error set when there is no
// usable display. GTK can be started only once per process, so call it once; a second call
// while a backend made by it is alive answers null.
std::unique_ptr<Backend> makeGtkBackend(std::string* error = nullptr);

// makeGtkBackend + setBackend: false (with *error) when no display could be opened.
bool installGtkBackend(std::string* error = nullptr);

} // namespace tv::platform
