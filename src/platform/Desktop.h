#pragma once
// Internal to the windowing layer: the state behind the public functions (the window table, the
// queues, focus and capture, timers) and the helpers the implementation files share. Nothing
// outside src/platform includes this header.

#include "platform/Backend.h"
#include "platform/Dc.h"
#include "platform/Font.h"
#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "platform/Message.h"
#include "platform/MessageLoop.h"
#include "platform/Region.h"
#include "platform/Window.h"
#include "platform/internal/Cairo.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv::platform::detail {

// What a built-in control class (EDIT, COMBOBOX, the combo box's list) keeps per window. The
// window's record owns it, so it goes with the window - and with every window the layer's reset
// forgets - instead of living in a table of the control's own.
struct ControlState {
    virtual ~ControlState() = default;
};

struct WindowData {
    Hwnd handle;
    std::shared_ptr<const WindowClass> cls;
    std::uint32_t style = 0; // WS_VISIBLE and WS_DISABLED mirror the state
    std::uint32_t exStyle = 0;
    Hwnd parent;                // child windows
    Hwnd owner;                 // top-levels
    std::vector<Hwnd> children; // bottom to top
    Rect rect;                  // parent client coordinates, screen for top-levels
    std::wstring text;
    WindowProc proc = nullptr;
    DialogProc dialogProc = nullptr;
    std::intptr_t userData = 0;
    Font font;
    // The control's state. Shared: a control's procedure holds it while it runs, since what it
    // calls (a notification to the parent) may destroy the window under it.
    std::shared_ptr<ControlState> control;
    Region invalid; // client coordinates
    bool eraseRequested = false;
    bool ncDirty = false;
    bool destroying = false;
    bool minimized = false;
    bool dialogEnded = false; // endDialog was called (possibly before its loop started)
    int dialogResult = 0;
    std::uint64_t paintSerial = 0; // moves when the invalid region is validated
    Hwnd lastFocus;                // top-levels: the focus to give back on activation

    // Top-levels only.
    SurfaceId surface = 0;
    SurfacePtr backing; // picture of the whole window (from Backend::createBacking)
    int backingWidth = 0;
    int backingHeight = 0;
    Region present; // painted since the last present, window coordinates
    // Where the host last put the window when the layer fitted it into the work area: a host
    // that puts it there again insists, and is left alone (no tug of war).
    Rect hostPlacement;
    // Maximised by the desktop itself: its geometry is the desktop's to keep in the work area.
    bool desktopMaximized = false;

    bool isTopLevel() const { return !(style & WS_CHILD); }
    bool visibleFlag() const { return style & WS_VISIBLE; }
    bool enabledFlag() const { return !(style & WS_DISABLED); }
};

struct Timer {
    Hwnd window;
    std::uintptr_t id = 0;
    unsigned period = 0;
    std::uint64_t due = 0;
};

struct ModalLoop {
    Hwnd window;
    bool dialog = false;
    bool ended = false;
    bool wake = false; // ended while its getMessage may be waiting: make that call return
    int result = 0;
};

struct Sizing {
    bool active = false;
    Hwnd window;
    int hit = 0;
    Point start;
    Rect startRect;
};

struct ClickMemory {
    bool valid = false;
    Hwnd window;
    std::uint64_t time = 0;
    Point screen;
    bool right = false;
};

struct MenuItemData {
    unsigned flags = 0;
    std::uintptr_t id = 0; // command number, or the sub-menu's handle value (MF_POPUP)
    std::wstring text;
};

struct MenuData {
    bool popup = false;
    std::vector<MenuItemData> items;
};

struct Desktop {
    std::unique_ptr<Backend> backend;

    std::unordered_map<std::uint32_t, std::unique_ptr<WindowData>> windows;
    std::uint32_t nextHandle = 1;
    std::vector<Hwnd> topLevels; // creation order
    std::vector<Hwnd> stacking;  // top-levels, bottom to top (activation raises)

    std::map<std::wstring, std::shared_ptr<const WindowClass>, std::less<>> classes;
    std::vector<WindowClass> systemClasses;

    std::deque<Message> posted;
    bool quitPosted = false;
    int quitCode = 0;
    std::deque<InputEvent> rawInput;
    std::deque<Message> inputMessages; // input already turned into messages

    std::vector<Timer> timers;
    std::vector<ModalLoop*> modalLoops;

    Hwnd focus;
    Hwnd capture;
    Hwnd active;
    Hwnd focusRequest; // setFocus is activating a top-level to give this window the focus

    unsigned modifiers = 0;
    unsigned buttons = 0;
    std::array<bool, 256> keysDown{};
    Point cursor;
    bool cursorKnown = false;
    ClickMemory lastClick;
    Sizing sizing;
    Hwnd cursorWindow;
    CursorShape cursorShape = CursorShape::Arrow;

    Colorref frameColor = rgb(100, 100, 100);
    Hwnd paintHint; // where the last paint message was found; the next search starts there

    std::map<std::uint32_t, MenuData> menus;
    std::uint32_t nextMenu = 1;
};

Desktop& desktop();
Backend* backendOrNull();

WindowData* find(Hwnd h); // null for invalid handles
// The state a control keeps in its window (null for invalid handles and other kinds of state).
template <class T> std::shared_ptr<T> controlStateOf(Hwnd h) {
    WindowData* w = find(h);
    return w ? std::dynamic_pointer_cast<T>(w->control) : nullptr;
}
void setControlState(Hwnd h, std::shared_ptr<ControlState> state);
WindowData& top(WindowData& w);
int frameWidth(const WindowData& w); // the non-client frame on each side
Rect clientRectOf(const WindowData& w);
// The client area's origin / the whole window, in the coordinates of its top-level's surface.
Point clientOriginInTop(const WindowData& w);
Rect windowRectInTop(const WindowData& w);
Rect clientRectInTop(const WindowData& w);
bool visibleChain(const WindowData& w); // the window, its parents and its top-level are shown
bool enabledChain(const WindowData& w); // the window and all its parents are enabled
// The area of the window's client (or non-client frame) that is not covered, in top coordinates.
Region visibleClientRegion(const WindowData& w);
Region visibleFrameRegion(const WindowData& w);

// Painting helpers (Paint.cpp).
void invalidateWindowTree(WindowData& w); // whole window with frame, all descendants
void invalidateArea(WindowData& parent, const Rect& area, Hwnd except); // parent client coords
void ensureBacking(WindowData& topLevel);
void resizeBacking(WindowData& topLevel);
void drawFrame(WindowData& w);
void flushPresents();
void presentArea(WindowData& topLevel, const Rect& area);
bool findPaint(Message& out);
void sendPaint(WindowData& w);

// Input (Input.cpp).
void convertInput(const InputEvent& ev); // appends to desktop().inputMessages
void beginSizing(WindowData& w, int hit, Point screen);
CursorShape cursorForHit(int hit);
void setCursorShapeFor(WindowData& w, CursorShape shape);

// Window internals (Window.cpp).
bool setWindowPosInternal(Hwnd h, Rect newRect, bool fromBackend);
void activateInternal(Hwnd topLevel, bool fromBackend);
void deactivateAll();
Hwnd enabledModalFor(WindowData& topLevel);
WindowData* hitTestTop(WindowData& topLevel, Point screen); // deepest visible, enabled window
void restoreFocus(WindowData& topLevel); // focus back to where it was in an active top-level // a
                                         // window owned by it that should take activation
SurfaceParams surfaceParamsFor(const WindowData& w);
// Whether the desktop manages the top-level (the main window, a dialog box), as opposed to a
// popup the program places itself.
bool isDesktopWindow(const WindowData& w);
// Moves every shown desktop window that sticks out of the work area back into it.
void fitTopLevelsToWorkArea();
void forgetAllWindows();

// The loop (MessageLoop.cpp).
void registerBuiltinClasses(Desktop& d);
void clearLoopState();
// Runs `loop` (already filled in) until it ends, its window goes or quit arrives.
int runNestedLoop(ModalLoop& loop);

// Menus (Menu.cpp).
WindowClass menuWindowClass();

} // namespace tv::platform::detail
