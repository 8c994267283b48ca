#pragma once
// Start-up and shut-down of the windowing layer.

#include "platform/Backend.h"
#include "platform/Handle.h"

#include <memory>

namespace tv::platform {

// Installs the backend every later call uses (replacing and destroying a previous one, after
// resetPlatform()). Call once at start-up, before the first window.
void setBackend(std::unique_ptr<Backend> backend);
bool hasBackend();
// The installed backend. Calling it without one is a programming error (aborts with a message).
Backend& backend();

// The backend surface of a top-level window (0 for child windows and invalid handles). For
// backends and test drivers that address surfaces.
SurfaceId surfaceOf(Hwnd topLevel);

// Forgets every window (without sending messages: the objects behind them may be gone), every
// queued message and timer, focus, capture, modal loops, registered classes (system classes
// stay), and returns to the real clock. The backend stays. For tests and the end of main.
void resetPlatform();

} // namespace tv::platform
