#pragma once
// Pieces of the gtk backend shared by its source files. Only files in backends/gtk include this.

#include "platform/Backend.h"
#include "platform/backends/gtk/GtkOwners.h"
#include "platform/internal/Cairo.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tv::platform::gtkb {

std::string utf8(std::wstring_view text);

// A native window of our own type, whose accessible offers the layer's accessibility tree of the
// surface's window to the desktop's accessibility bus (GtkAccessible.cpp).
GtkWidget* newHostWindow(GtkWindowType type, SurfaceId surface);
// Passes an accessibility event on to the bus.
void tellAccessible(const AccessibleEvent& event);
// Whether an assistive technology's action was posted since the last call (the loop should look
// at its queue).
bool takeAccessibleWake();

// Makes a freshly shown dialog the focused window: without a window manager nobody else would.
void focusWhenMapped(GtkWidget* window);

// Puts a secret on the display's clipboard (never stored by a clipboard manager, hinted for
// histories to leave out) and, with a lifetime, clears it after that many milliseconds if it is
// still there.
bool putSecretOnClipboard(GdkDisplay* display, const std::string& utf8Text, unsigned lifetimeMs);

// GtkMessageDialog, modal over `owner` (may be null); answers IDOK, IDCANCEL, IDYES, IDNO,
// IDRETRY.
int runMessageBox(GtkWindow* owner, const MessageBoxRequest& request);

// What the user chose in the print dialog last time, offered again the next time.
struct PrintMemory {
    GObjectPtr<GtkPrintSettings> settings;
    GObjectPtr<GtkPageSetup> pageSetup;
};

// GtkPrintUnixDialog and, when confirmed, a GtkPrintJob drawn through request.render.
PrintOutcome runPrint(GtkWindow* owner, const PrintRequest& request, PrintMemory& memory);
// The folder the next print to a file proposes: the last file's, else the documents folder.
std::string printFolder(const PrintMemory& memory);

// False unless the display is an X11 one; then, with a scale above 0, makes every layer pixel
// that many screen pixels whatever the desktop says (0 keeps GDK's own choice: GDK_SCALE or the
// desktop's setting). (Kept apart: the X11 headers define names like CursorShape as macros.)
bool useX11Scale(GdkDisplay* display, int scale);

// Calls `changed` whenever the desktop's work area changes (_NET_WORKAREA on the root window, or
// the monitors).
void watchWorkArea(GdkDisplay* display, void (*changed)(void* data), void* data);
void unwatchWorkArea(GdkDisplay* display, void (*changed)(void* data), void* data);

// Whether the desktop maximises windows itself (an X11 window manager that supports the
// maximised states; a Wayland compositor always does).
bool desktopMaximizes(GdkDisplay* display);

// Makes the icon file (SVG or PNG bytes) every window's icon; false when it cannot be read.
bool setDefaultIcon(std::span<const std::uint8_t> file);
// The same from icons drawn in advance (GtkBackendOptions::preparedIcons), used where they lie;
// false when they are not in that form.
bool setPreparedIcons(std::span<const std::uint8_t> prepared);
// The work area of the monitor at the point (the monitor itself when the desktop reports none).
Rect workAreaAt(GdkDisplay* display, Point pointer);

// The size of a backing picture (an X server picture or an image) in layer pixels; false for
// other kinds.
bool pictureSize(cairo_surface_t* picture, int& width, int& height);

// Keys: GDK key values to the layer's virtual keys (0: none).
int virtualKeyFor(guint keyval, guint16 hardwareKeycode, GdkKeymap* keymap);
// kMod* bits for a GDK modifier state.
unsigned modifiersFor(guint state);
// The kMod* bit a modifier key itself stands for (0 for other keys).
unsigned modifierOfKey(guint keyval);

} // namespace tv::platform::gtkb
