#pragma once
// The seam between the windowing layer and the system that hosts it. A backend knows nothing of
// window trees or messages: it shows surfaces (one per visible top-level window), puts pixels of
// their backing images on the screen, and reports raw input. Two implementations: backends/gtk
// (the real program) and backends/headless (tests, screenshots).

#include "platform/Accessibility.h"
#include "platform/Geometry.h"
#include "platform/NativeTypes.h"
#include "platform/Styles.h"
#include "platform/System.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::platform {

// A backend's name for one surface; 0 names none.
using SurfaceId = std::uint32_t;

// How a top-level window wants to be hosted.
struct SurfaceParams {
    Rect bounds; // the window rectangle in screen coordinates
    std::wstring title;
    bool decorated = false;  // the host draws a caption (title, close box) and border OUTSIDE
                             // bounds (WS_CAPTION); otherwise the surface is bare
    bool closeBox = false;   // the decorated caption offers a close box (WS_SYSMENU)
    bool popup = false;      // a popup, tooltip or drop-down (not in the task bar, not managed)
    bool topmost = false;    // stays above the program's other surfaces
    bool noActivate = false; // never takes the keyboard focus
    bool appWindow = false;  // the program's main window in the task bar
    SurfaceId owner = 0;     // stays above its owner and is hidden with it
};

enum class MouseButton { None, Left, Middle, Right };

// One raw input event.
struct InputEvent {
    enum class Kind {
        MouseMove,    // pointer moved: screen
        ButtonDown,   // button pressed at screen
        ButtonUp,     // button released at screen
        Wheel,        // wheelDelta at screen
        KeyDown,      // key pressed (auto-repeat sends more); text = what it types, if anything
        KeyUp,        // key released
        Text,         // text committed without a key press of its own (input methods)
        FocusIn,      // the surface got the keyboard focus from the host
        FocusOut,     // the surface lost it
        CloseRequest, // the user asked to close the surface (the caption's close box)
        Expose,       // rect (surface coordinates) must be put on the screen again
        Configure,    // the host moved or resized the surface: rect = new bounds (screen)
        Terminate,    // no more input will ever come: every running loop must end
        WorkAreaChanged, // the desktop's work area changed (a panel or dock came, went or moved)
    };
    Kind kind = Kind::MouseMove;
    SurfaceId surface = 0; // the surface the event belongs to (0: none, e.g. outside all)
    Point screen;          // pointer position, screen coordinates (mouse and wheel events)
    MouseButton button = MouseButton::None;
    int wheelDelta = 0;     // 120 per notch, positive away from the user
    int key = 0;            // virtual key (Keys.h)
    std::wstring text;      // KeyDown: characters typed by the key; Text: committed text
    unsigned modifiers = 0; // kMod* bits held (for KeyDown of a modifier: including itself)
    Rect rect;              // Expose, Configure
};

enum class MessageBoxIcon { None, Error, Question, Warning, Information };
enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

struct MessageBoxRequest {
    std::wstring text;
    std::wstring title;
    MessageBoxIcon icon = MessageBoxIcon::None;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    // Non-zero: the text holds a secret. It cannot be selected (a selection would put it on the
    // PRIMARY selection, which nothing clears); the box's Copy button puts `secret` on the
    // clipboard as a secret that is cleared after this many milliseconds.
    unsigned secretLifetimeMs = 0;
    std::wstring secret;
};

class Backend {
public:
    virtual ~Backend() = default;

    // ---- Surfaces ----
    virtual SurfaceId createSurface(const SurfaceParams& params) = 0;
    virtual void destroySurface(SurfaceId surface) = 0;
    virtual void showSurface(SurfaceId surface, bool activate) = 0;
    virtual void hideSurface(SurfaceId surface) = 0;
    virtual void minimizeSurface(SurfaceId surface) = 0;
    virtual void setSurfaceBounds(SurfaceId surface, const Rect& screenBounds) = 0;
    // Maximised: the desktop's own maximised state where it offers one (it then places the
    // window itself, also where it lets no program move its windows: answers true), else these
    // bounds (false).
    virtual bool maximizeSurface(SurfaceId surface, const Rect& screenBounds) {
        setSurfaceBounds(surface, screenBounds);
        return false;
    }
    // Out of the maximised state, at these bounds.
    virtual void restoreSurface(SurfaceId surface, const Rect& screenBounds) {
        setSurfaceBounds(surface, screenBounds);
    }
    virtual void setSurfaceTitle(SurfaceId surface, const std::wstring& title) = 0;
    // Raises the surface and gives it the keyboard focus.
    virtual void activateSurface(SurfaceId surface) = 0;
    // Routes all pointer events to the surface (a grab) until called with 0.
    virtual void setPointerCapture(SurfaceId surface) = 0;
    virtual void setCursorShape(SurfaceId surface, CursorShape shape) = 0;
    // Where text input happens (caret), for input-method windows; surface coordinates.
    virtual void setTextInputRect(SurfaceId surface, const Rect& rect) = 0;
    // What the focused text input of the surface takes (see TextInputPurpose). A backend
    // without an input method ignores it.
    virtual void setTextInputPurpose(SurfaceId /*surface*/, TextInputPurpose /*purpose*/) {}
    // Device pixels per layer pixel on the display (1, or 2 and 3 on high-resolution screens).
    // Everything the layer and the backend exchange - bounds, pointer positions, the screen's
    // size - is in layer pixels; only the backing pictures hold this many device pixels per
    // layer pixel, so text and shapes are drawn at the screen's own resolution.
    virtual int scale() { return 1; }
    // A new backing picture of `width` x `height` layer pixels for the surface's window (scale()
    // times that in device pixels, with Cairo's device scale set so drawing on it stays in layer
    // pixels), contents not yet defined; the layer paints into it and passes it to present().
    // By default an image in this process's memory; a backend whose display keeps pictures
    // itself may give one of those instead, so that a window's off-screen picture costs the
    // program no memory.
    virtual cairo_surface_t* createBacking(SurfaceId surface, int width, int height);
    // Puts the given rectangles (surface coordinates) of the surface's backing picture on the
    // screen. It has the surface's size; a backend may keep a reference to it (it stays the
    // surface's picture until a later present passes another) to redraw exposed areas itself.
    virtual void present(SurfaceId surface, cairo_surface_t* image,
                         const std::vector<Rect>& rects) = 0;
    // Sends the drawing queued for a display that keeps pictures itself, without waiting for it:
    // the display works on it while the program goes on. Nothing to do by default.
    virtual void flush() {}

    // ---- Input ----
    // The next raw event. Waits at most timeoutMs (negative: no limit) and answers nothing when
    // the time ran out or the layer should look at its queues again. Must block, not spin.
    virtual std::optional<InputEvent> waitEvent(int timeoutMs) = 0;

    // ---- System ----
    virtual Size screenSize() = 0;
    // The part of the screen the program's windows should use, on the monitor the pointer is
    // on: the monitor less the desktop's panels and docks (screen coordinates). By default the
    // whole screen.
    virtual Rect workArea() {
        const Size s = screenSize();
        return {0, 0, s.width, s.height};
    }
    virtual Point cursorPosition() = 0;
    virtual void beep(std::uint32_t type) = 0; // MB_ICON* kind
    // A modal message box; runs its own loop and answers IDOK, IDCANCEL, IDYES, IDNO or IDRETRY.
    virtual int messageBox(SurfaceId owner, const MessageBoxRequest& request) = 0;
    // The print dialog and, when confirmed, the job.
    virtual PrintOutcome print(SurfaceId owner, const PrintRequest& request) = 0;
    // The folder printing to a file proposes its file in (the system's bytes); other files the
    // program offers to save are proposed there too. By default the current directory.
    virtual std::string proposedFileFolder() { return "."; }
    virtual std::wstring clipboardText() = 0;
    virtual bool setClipboardText(const std::wstring& text) = 0;
    // Text that must not outlive its use (a password): never handed to a clipboard manager to
    // keep after the program ends, and marked for managers with a history to leave out. With a
    // lifetime, the backend clears it after that many milliseconds if it is still there, also
    // while a native dialog's loop runs instead of the layer's.
    virtual bool setClipboardSecret(const std::wstring& text, unsigned lifetimeMs) = 0;
    // Clears the clipboard now if it still holds a secret this program put there (at sign-out);
    // text copied since, by anyone, stays.
    virtual void clearClipboardSecret() {}

    // ---- Accessibility ----
    // An event for assistive technology (only sent while accessibilityActive()).
    virtual void accessibleEvent(const AccessibleEvent& event) { (void)event; }
};

} // namespace tv::platform
