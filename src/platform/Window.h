#pragma once
// The window tree: classes, creation and destruction, geometry, text, state, focus, capture,
// activation and tab order.
//
// Coordinates: a child window's rectangle is in its parent's client coordinates, a top-level's
// in screen coordinates. Rectangles exclude their right and bottom edges. The client area lies
// inside the non-client frame: 1 pixel for WS_BORDER, 3 for WS_DLGFRAME, 4 for WS_THICKFRAME,
// none for a top-level with WS_CAPTION (its caption and border are the host's, outside the
// window rectangle) or a window without any of them.
//
// Every function accepts any handle: an invalid or destroyed one makes it do nothing and answer
// the neutral value (false, an empty rectangle, the null handle, 0).

#include "platform/Font.h"
#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "platform/Message.h"
#include "platform/Styles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::platform {

// A window class: the procedure and behaviour shared by the windows created with its name.
struct WindowClass {
    std::wstring name;
    WindowProc procedure = nullptr;
    std::uint32_t style = 0;            // CS_* bits; CS_DBLCLKS enables double clicks
    std::optional<Colorref> background; // fills invalidated areas that ask for erasing
    CursorShape cursor = CursorShape::Arrow;
};

// Registers a class. False (and the existing class kept) when the name is taken or the class has
// no procedure or name; callers that register at every creation may ignore that.
bool registerClass(const WindowClass& cls);
// Registers a class that survives resetPlatform() (the built-in control classes).
bool registerSystemClass(const WindowClass& cls);
// Registers the layer's built-in controls ("EDIT", "COMBOBOX" and the combo box's list) as
// system classes. Harmless when they are registered already.
void registerSystemControls();
bool unregisterClass(std::wstring_view name);
bool isClassRegistered(std::wstring_view name);

// Creates a window of a registered class. x, y, width, height give the window rectangle: in the
// parent's client coordinates for WS_CHILD, in screen coordinates otherwise. `parent` is the
// parent of a WS_CHILD window (required) and the owner of any other window (its top-level is
// used). The new window is the top of its siblings' z-order.
//
// Messages, in this order: create (answer -1 refuses), size, move, then - when WS_VISIBLE - show
// and, for a top-level without WS_EX_NOACTIVATE, activation (activate, setFocus). Answers the
// null handle when the class is unknown, a WS_CHILD window has no valid parent, or create
// refused.
Hwnd createWindow(std::uint32_t exStyle, std::wstring_view className, std::wstring_view text,
                  std::uint32_t style, int x, int y, int width, int height, Hwnd parent,
                  std::intptr_t createParam = 0);

// Destroys a window, the windows it owns and its children. Order: owned top-levels first (each
// fully, recursively), then the window itself is hidden and receives destroy, then its children
// receive destroy in creation order, depth first (a parent before its children). Handles stay
// valid until every destroy message of the call was sent, then all become invalid together,
// with their timers. Focus, capture and activation leave the destroyed windows first: the focus
// goes to the destroyed child's parent (none for a top-level), capture is released
// (captureChanged), and the owner - or the most recently active other top-level - becomes
// active.
bool destroyWindow(Hwnd window);
bool isWindow(Hwnd window);

Hwnd getParent(Hwnd window);   // the parent of a child window; none for a top-level
Hwnd getOwner(Hwnd window);    // the owner of a top-level; none for a child window
Hwnd getTopLevel(Hwnd window); // the top-level that holds the window (itself for a top-level)
bool isChild(Hwnd ancestor, Hwnd window); // window lies (at any depth) inside ancestor
// Moves a child window under another parent (top of its new siblings). A null parent makes it a
// top-level. Answers the previous parent.
Hwnd setParent(Hwnd child, Hwnd newParent);
std::vector<Hwnd> getChildren(Hwnd window); // direct children, bottom to top (creation order)
std::vector<Hwnd> enumTopLevelWindows();    // every top-level, in creation order
std::wstring getClassName(Hwnd window);

std::uint32_t getStyle(Hwnd window);
void setStyle(Hwnd window, std::uint32_t style); // the WS_VISIBLE/WS_DISABLED bits are ignored
std::uint32_t getExStyle(Hwnd window);
void setExStyle(Hwnd window, std::uint32_t exStyle);

// ---- Geometry -----------------------------------------------------------------------------
Rect getWindowRect(Hwnd window); // whole window, screen coordinates
Rect getClientRect(Hwnd window); // client area, its own coordinates: (0, 0, width, height)
// Moves and resizes (x, y in the parent's client coordinates, or screen for a top-level).
// Sends move and size when they changed. Uncovered and moved areas are always repainted.
bool moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint = true);
bool setWindowPos(Hwnd window, int x, int y, int width, int height, unsigned swpFlags);
// A top-level maximised into these bounds (screen coordinates), or taken out of that state to
// these bounds. Where the desktop maximises windows itself it does so, and its placement is
// reported back as a move and a size like any other.
bool maximizeWindow(Hwnd window, const Rect& bounds);
bool restoreWindow(Hwnd window, const Rect& bounds);
bool bringWindowToTop(Hwnd window); // top of its siblings (activates a top-level)
Point clientToScreen(Hwnd window, Point p);
Point screenToClient(Hwnd window, Point p);
// The deepest visible, enabled window under a screen point, in z-order (later siblings on top;
// topmost top-levels first, then the others from the most recently activated).
Hwnd windowFromPoint(Point screen);

// ---- Text, font, user data, procedure ------------------------------------------------------
bool setWindowText(Hwnd window, std::wstring_view text);        // sends setText
std::wstring getWindowText(Hwnd window);                        // sends getText
int getWindowTextLength(Hwnd window);                           // sends getTextLength
void setWindowFont(Hwnd window, const Font& font, bool redraw); // sends setFont
Font getWindowFont(Hwnd window);                                // sends getFont

std::intptr_t setWindowUserData(Hwnd window, std::intptr_t value); // answers the previous value
std::intptr_t getWindowUserData(Hwnd window);
WindowProc setWindowProc(Hwnd window, WindowProc procedure); // answers the previous procedure
WindowProc getWindowProc(Hwnd window);
// Calls a procedure kept from before subclassing (defWindowProc when it is null).
MessageResult callWindowProc(WindowProc procedure, const Message& message);

// ---- Visibility and enabled state ----------------------------------------------------------
// SW_* command. Answers whether the window was visible before. Showing a top-level activates it
// unless the command is SW_SHOWNA/SW_SHOWNOACTIVATE or the window has WS_EX_NOACTIVATE. Hiding a
// window that holds the focus gives the focus to its parent (none for a top-level, and the owner
// or another top-level becomes active). Sends show when the visibility changes.
bool showWindow(Hwnd window, int command);
bool isWindowVisible(Hwnd window); // the window and all its parents are shown
bool isWindowEnabled(Hwnd window); // the window's own flag
// Answers whether the window was disabled before. Disabling moves the focus away from inside it.
bool enableWindow(Hwnd window, bool enable);
bool isIconic(Hwnd window); // minimised by SW_SHOWMINIMIZED/SW_MINIMIZE, until shown again

// ---- Focus, capture, activation ------------------------------------------------------------
// Gives the keyboard focus to a window (activating its top-level). Sends killFocus to the old
// and setFocus to the new window. A null handle removes the focus. Answers the previous focus.
Hwnd setFocus(Hwnd window);
Hwnd getFocus();
// Sends all mouse input to the window until releaseCapture (or another setCapture).
Hwnd setCapture(Hwnd window);
bool releaseCapture();
Hwnd getCapture();
Hwnd setActiveWindow(Hwnd topLevel); // answers the previously active window
Hwnd getActiveWindow();
// Where a text input's caret is (client coordinates), so the host places input-method windows
// beside it. Text inputs call it when they get the focus and when the caret moves.
void setTextInputRect(Hwnd window, const Rect& caret);
// What the text input `window` that gets the focus takes (a password edit: Password); text
// inputs call it on getting and losing the focus (Text when they lose it).
void setTextInputPurpose(Hwnd window, TextInputPurpose purpose);

// The next (or previous) tab stop after `control` among the descendants of `root`: visible,
// enabled windows with WS_TABSTOP, in creation order, descending into WS_EX_CONTROLPARENT
// children (but not into hidden or disabled ones), wrapping around at the end. When `root` is a
// control parent inside further control parents, the walk widens to the outermost of them, so
// Tab leaves a nested panel. A null or foreign `control` starts at the beginning (the end when
// previous). Answers the null handle when there is no tab stop.
Hwnd getNextDlgTabItem(Hwnd root, Hwnd control, bool previous);

// Colour of the frames the layer draws for WS_BORDER, WS_DLGFRAME and WS_THICKFRAME.
void setFrameColor(Colorref color);
Colorref frameColor();

} // namespace tv::platform
