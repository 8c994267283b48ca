#pragma once
// Sending, posting and retrieving messages; the loop; timers; modal loops and dialog boxes.
//
// getMessage takes, in this order: posted messages, the quit message, input (raw backend events
// turned into messages one at a time, so focus and capture changes made while handling one
// input apply to the next), paint for a visible window with an invalid region (parents before
// children), a due timer. With nothing of that it presents what was painted and waits in the
// backend, without spinning, until input arrives or the next timer is due.

#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "platform/Message.h"

#include <cstdint>
#include <string>

namespace tv::platform {

// Calls the window's procedure at once and answers its result (0 for an invalid window).
MessageResult sendMessage(const Message& message);
MessageResult sendMessage(Hwnd window, MessageId id, std::intptr_t wParam = 0,
                          std::intptr_t lParam = 0);
// Queues a message for getMessage. A message for a window that is destroyed before it is taken
// is dropped. Answers false for an invalid window (a null window is allowed: a loop-only message).
bool postMessage(const Message& message);
bool postMessage(Hwnd window, MessageId id, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
// Ends the running loop: getMessage answers false once the messages posted before are taken.
// A modal loop that meets it ends and posts it again, so every loop of the stack ends.
void postQuitMessage(int exitCode);

// Waits for the next message. Answers false for the quit message (message.wParam = exit code).
bool getMessage(Message& message);
// Like getMessage without waiting: false when nothing is there. `remove` = false leaves it.
// A quit message is answered as true with message.id == MessageId::Quit.
bool peekMessage(Message& message, bool remove);
// For keyDown with a character: posts the char message. Answers whether it posted.
bool translateMessage(const Message& message);
// Calls the procedure of message.window; 0 when it is no longer a window.
MessageResult dispatchMessage(const Message& message);
// Default processing: close destroys, mouseWheel goes to the parent, ncHitTest answers the
// client/border/sizing code, ncLButtonDown on a sizing code starts an interactive resize of the
// top-level, paint validates, setText/getText/setFont/getFont keep the window's slots, activate
// restores the focus inside the top-level, setCursor sets the class cursor.
MessageResult defWindowProc(const Message& message);
// getMessage/translateMessage/dispatchMessage until quit; answers the exit code.
int runMessageLoop();

// ---- Timers (by the layer clock, see System.h) ----------------------------------------------
// Starts or restarts timer `id` of the window: a timer message every period (at least 10 ms),
// made only when nothing else is waiting and never more than one at a time per timer. Answers
// the id, 0 for an invalid window or id 0.
std::uintptr_t setTimer(Hwnd window, std::uintptr_t id, unsigned periodMs);
bool killTimer(Hwnd window, std::uintptr_t id);

// ---- Modal loops ----------------------------------------------------------------------------
// Runs a nested loop for `window` until endModalLoop(window) or quit, with the owner's top-level
// disabled meanwhile (enabled again and activated when the loop ends). Answers the value given
// to endModalLoop, or -1 when a quit message ended the loop (the quit is posted again).
int runModalLoop(Hwnd window);
bool endModalLoop(Hwnd window, int result);
int modalDepth(); // number of modal loops running

// A dialog box: a top-level of the built-in dialog class whose messages go first to a dialog
// procedure. The procedure answers true when it handled a message, false for default dialog
// processing: close sends command IDCANCEL, activation restores the focus (the first tab stop
// at first), paint fills the background.
using DialogProc = bool (*)(const Message&);

struct DialogBoxParams {
    std::wstring title;
    std::uint32_t style = 0x80CC0000; // WS_POPUP | WS_CAPTION | WS_SYSMENU
    std::uint32_t exStyle = 0;
    Rect bounds; // screen coordinates
};

// Creates the dialog box (hidden), sends initDialog (lParam = param) - when the procedure
// answers true the focus goes to the first tab stop -, shows it, disables the owner's top-level
// and runs the modal loop until endDialog. Inside the loop, keys for the dialog are filtered as
// isDialogMessage says. Destroys the box, enables and activates the owner and answers the value
// given to endDialog; -1 when the owner is invalid or a quit message ended the loop.
int dialogBox(Hwnd owner, const DialogBoxParams& params, DialogProc procedure, std::intptr_t param);
// Ends a dialog box's loop (the box is destroyed when its loop returns).
bool endDialog(Hwnd dialog, int result);
// Keyboard handling of a dialog box for a message about to be dispatched, unless the focused
// control claims the key through getDlgCode: Tab and Shift+Tab move the focus
// (getNextDlgTabItem), Esc sends command IDCANCEL and Enter command IDOK to the dialog. Answers
// true when it consumed the message.
bool isDialogMessage(Hwnd dialog, const Message& message);
// The filtering of the innermost running modal loop (isDialogMessage when it is a dialog box's)
// for a message that another loop is about to dispatch; true when it consumed the message.
// Loops that pump messages themselves while a modal loop runs (a test driver's step) call it
// before translateMessage/dispatchMessage, so keys behave as in the modal loop itself.
bool filterModalMessage(const Message& message);
// Dialog-box procedures use this to reach the default processing.
MessageResult defDialogProc(const Message& message);

} // namespace tv::platform
