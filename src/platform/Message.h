#pragma once
// Messages: the typed records that the layer hands to window procedures.

#include "platform/Handle.h"

#include <cstdint>
#include <string>

namespace tv::platform {

class Dc;
class Font;

// What a message is about. Our own names; each entry says which fields of Message it uses.
enum class MessageId : std::uint32_t {
    Null = 0,       // nothing; wakes a loop (endDialog posts one)
    Create,         // sent once by createWindow before it returns; lParam = its createParam.
                    // Answer -1 to refuse: the window is destroyed and createWindow fails.
    Destroy,        // sent by destroyWindow; the handle stays valid during the call
    Move,           // the window moved: x, y = new position of its client area (parent client
                    // coordinates, screen for top-levels)
    Size,           // the window was resized: width, height = new client size
    Activate,       // a top-level became active (active = true) or inactive; control = the other
    SetFocus,       // the window got the keyboard focus; control = the window that lost it
    KillFocus,      // the window is losing the focus; control = the window that gets it
    Enable,         // enabled = the new state
    Show,           // shown = the new visibility (sent by showWindow and at creation)
    SetText,        // text = the new text (sent only); defWindowProc stores it
    GetText,        // textOut receives the text (sent only); defWindowProc copies it
    GetTextLength,  // answer: the number of characters of the text
    SetFont,        // font = the font to use (a null Font: the default), redraw = repaint now
    GetFont,        // fontOut receives the window's font
    Paint,          // the window has an invalid region: call beginPaint/endPaint (or a Paint)
    Close,          // the user asked to close; defWindowProc destroys the window
    Quit,           // ends getMessage (never dispatched); wParam = the exit code
    NcHitTest,      // x, y = screen point; answer an HT* code (defWindowProc: client/border)
    NcLButtonDown,  // left press outside the client area: key = the hit-test code, x, y = screen
    GetDlgCode,     // asked by dialog boxes before they use a key: key = the key; answer DLGC_*
    KeyDown,        // key = virtual key, character = what translateMessage will produce (0 none),
                    // modifiers = kMod* bits
    KeyUp,          // key, modifiers
    Char,           // character = one character, modifiers
    MouseMove,      // x, y = client point; modifiers, buttons
    LButtonDown,    // x, y = client point; modifiers, buttons
    LButtonUp,      // x, y, modifiers, buttons
    LButtonDblClk,  // second press of a double click (only for CS_DBLCLKS classes)
    RButtonDown,    // x, y, modifiers, buttons
    RButtonUp,      // x, y, modifiers, buttons
    MouseWheel,     // x, y = SCREEN point under the pointer; wheelDelta = 120 per notch, positive
                    // away from the user; defWindowProc passes it on to the parent
    CaptureChanged, // the window lost the mouse capture; control = the new capture (or none)
    Command,        // commandId, notification, control = the sending control (none for menus)
    Timer,          // timerId
    CtlColorStatic, // sent by read-only controls to their parent before painting: control = the
                    // control, dc = its device context; answer a brush (0 = use the default)
    CtlColorEdit,   // the same for editable controls
    InitDialog,     // first message of a dialog box; lParam = the dialogBox parameter
    SetCursor,      // key = hit-test code; answer non-zero when the procedure set the cursor

    // Messages that a control class defines for itself (text selection, list contents...).
    ControlFirst = 0x1000,
    ControlLast = 0x7FFF,
    // Free for the toolkit and the application.
    UserFirst = 0x8000,
};

// The n-th message of the control range, for control classes to name their own messages.
constexpr MessageId controlMessage(std::uint32_t n) {
    return static_cast<MessageId>(static_cast<std::uint32_t>(MessageId::ControlFirst) + n);
}
// The n-th message of the application range.
constexpr MessageId userMessage(std::uint32_t n) {
    return static_cast<MessageId>(static_cast<std::uint32_t>(MessageId::UserFirst) + n);
}

// What a procedure answers; its meaning depends on the message (0 when nothing to say).
using MessageResult = std::intptr_t;

// One message. Only the fields its id names carry meaning; the others stay at their defaults.
// Pointer fields (text, textOut, font, fontOut, dc) are valid only during a sent message.
struct Message {
    Hwnd window;
    MessageId id = MessageId::Null;

    int x = 0; // points (see the id), move position
    int y = 0;
    int width = 0; // size
    int height = 0;
    int key = 0;                // virtual key (Keys.h), hit-test code
    wchar_t character = 0;      // char, keyDown
    int wheelDelta = 0;         // mouseWheel
    unsigned modifiers = 0;     // kModShift | kModControl | kModAlt at the time of the input
    unsigned buttons = 0;       // kButtonLeft | kButtonRight | kButtonMiddle held
    Hwnd control;               // command, ctlColor*, setFocus, killFocus, activate, captureChanged
    int notification = 0;       // command
    int commandId = 0;          // command
    std::uintptr_t timerId = 0; // timer
    bool shown = false;         // show
    bool enabled = false;       // enable
    bool active = false;        // activate
    bool redraw = false;        // setFont
    std::intptr_t wParam = 0;   // control-range messages: first argument; quit: exit code
    std::intptr_t lParam = 0;   // control-range messages: second argument; create, initDialog
    const std::wstring* text = nullptr; // setText
    std::wstring* textOut = nullptr;    // getText
    const Font* font = nullptr;         // setFont
    Font* fontOut = nullptr;            // getFont
    Dc* dc = nullptr;                   // ctlColor*
    std::uint64_t time = 0;             // layer clock (tickCount) when the message was made
};

// A message for `window` with the given id and the generic arguments.
inline Message makeMessage(Hwnd window, MessageId id, std::intptr_t wParam = 0,
                           std::intptr_t lParam = 0) {
    Message m;
    m.window = window;
    m.id = id;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// A window procedure: handles a message and answers. Unhandled messages go to defWindowProc.
// A plain function pointer, so procedures can be compared and replaced (subclassing).
using WindowProc = MessageResult (*)(const Message&);

} // namespace tv::platform
