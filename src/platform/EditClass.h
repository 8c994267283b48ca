#pragma once
// The built-in text input control, class "EDIT".
//
// One line (or, with ES_MULTILINE, several lines that wrap at the window's width) of text that
// the user types, selects with the mouse and the keyboard, and moves through the clipboard. The
// layer draws it with the neutral system colours (SysColor): its text, its selection, its caret
// (blinking by a timer on the layer clock) and, with WS_VSCROLL, its own vertical scroll bar. The
// parent may choose other colours: before painting, the control sends it CtlColorEdit (editable)
// or CtlColorStatic (read-only or disabled) with control = the edit and dc = the paint Dc. A
// parent that answers non-zero has set the Dc's text colour (used for the text) and its
// background colour, and answers the address of a Brush (valid during the call's paint) whose
// colour fills the background; 0 keeps the defaults.
//
// Every change of the text - typed, deleted, pasted, cut, undone, or set by the program with
// setWindowText or kEmReplaceSel - sends exactly one Command message to the parent (the owner
// for a top-level edit) with notification EN_UPDATE and control = the edit, after the text
// changed. A key, paste or message that changes nothing sends none.
//
// Positions are indices into the text (characters, 0 .. length). Line breaks in a multi-line
// edit are single '\n' characters; "\r\n" and lone '\r' in set or pasted text become '\n'. A
// single-line edit shows a line break of a program's text as a space; pasting into it keeps
// the first line of the clipboard's text.
//
// Keys: Left/Right (Ctrl: by words), Up/Down and Page Up/Down (multi-line), Home/End (of the
// line; Ctrl or single-line: of the text) move the caret, and extend the selection with Shift;
// Delete (Ctrl: to the word's end), Backspace (Ctrl: to the word's start), Ctrl+A select all,
// Ctrl+C / Ctrl+Insert copy, Ctrl+X / Shift+Delete cut, Ctrl+V / Shift+Insert paste, Ctrl+Z
// undo (the last change; undoing again redoes it). Ctrl+A/C/V/X/Z and Backspace act on their
// Char message (characters 1, 3, 22, 24, 26 and 8), so a procedure that subclasses the edit can
// filter them with the typed characters; the other keys act on KeyDown. Characters committed by
// an input method arrive as Char messages. Enter inserts a line break in a multi-line edit
// (which asks for it through GetDlgCode) and is left to the dialog otherwise.
//
// Mouse: a press places the caret (Shift: extends the selection) and takes the focus; dragging
// selects (scrolling when the pointer leaves the text); a double click selects a word (the whole
// text in a password edit) and dragging on extends by words. The wheel scrolls a multi-line edit
// and is passed on to the parent by a single-line one.
//
// A password edit (ES_PASSWORD) shows one bullet per character and never puts its text on the
// clipboard (copy and cut do nothing). A read-only edit (ES_READONLY) refuses every change by
// the user but can be selected and copied; the program can still set its text.

#include "platform/Geometry.h"
#include "platform/Handle.h"
#include "platform/Message.h"

#include <cstdint>

namespace tv::platform {

inline constexpr wchar_t kEditClassName[] = L"EDIT";

// ---- Styles (low word of the window style) -------------------------------------------------
constexpr std::uint32_t ES_LEFT = 0x0000;
constexpr std::uint32_t ES_CENTER = 0x0001;    // single line: text centred while it fits
constexpr std::uint32_t ES_RIGHT = 0x0002;     // single line: text against the right edge
constexpr std::uint32_t ES_MULTILINE = 0x0004; // several lines; wraps unless ES_AUTOHSCROLL
constexpr std::uint32_t ES_PASSWORD = 0x0020;
constexpr std::uint32_t ES_AUTOVSCROLL = 0x0040; // accepted; the caret line is always kept in view
constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080; // multi-line: no wrapping, scroll sideways
                                                 // (a single line always scrolls sideways)
constexpr std::uint32_t ES_NOHIDESEL = 0x0100;   // show the selection without the focus too
constexpr std::uint32_t ES_READONLY = 0x0800;

// ---- Messages (control range) --------------------------------------------------------------
// Selection: wParam = int* receiving the start, lParam = int* receiving the end (either may be
// 0). Answers the start. Start <= end; the caret is at one of them.
inline constexpr MessageId kEmGetSel = controlMessage(0x00);
// Selects from wParam (the anchor) to lParam (where the caret goes); both are clamped to the
// text. wParam = 0 and lParam = -1 select everything; wParam = -1 removes the selection and
// leaves the caret where it is. Scrolls the caret into view. Answers 1.
inline constexpr MessageId kEmSetSel = controlMessage(0x01);
// Replaces the selection (inserts at the caret) with the text at lParam (const std::wstring*),
// as if typed but ignoring the length limit and the read-only style. wParam non-zero: the
// change can be undone. Answers 1.
inline constexpr MessageId kEmReplaceSel = controlMessage(0x02);
// The most characters the user can bring into the text by typing or pasting: wParam; 0 or
// less means no limit (the default). A program's text is never cut. Answers 1.
inline constexpr MessageId kEmLimitText = controlMessage(0x03);
inline constexpr MessageId kEmGetLimitText = controlMessage(0x04); // 0 = no limit
// Sets (wParam non-zero) or clears ES_READONLY and repaints. Answers 1.
inline constexpr MessageId kEmSetReadOnly = controlMessage(0x05);
inline constexpr MessageId kEmCanUndo = controlMessage(0x06); // answers 1 when undo can act
// Undoes the last change (and, sent again, redoes it). Answers 1 when it changed the text.
inline constexpr MessageId kEmUndo = controlMessage(0x07);
inline constexpr MessageId kEmEmptyUndoBuffer = controlMessage(0x08);
// Clipboard commands, as the keys do them (subject to the password and read-only styles and the
// length limit). Answer 1 when they acted.
inline constexpr MessageId kEmCut = controlMessage(0x09);
inline constexpr MessageId kEmCopy = controlMessage(0x0A);
inline constexpr MessageId kEmPaste = controlMessage(0x0B);
inline constexpr MessageId kEmClear = controlMessage(0x0C); // deletes the selection
inline constexpr MessageId kEmScrollCaret = controlMessage(0x0D);
inline constexpr MessageId kEmGetLineCount = controlMessage(0x0E);        // shown lines (>= 1)
inline constexpr MessageId kEmGetFirstVisibleLine = controlMessage(0x0F); // multi-line; else 0
// Scrolls a multi-line edit by wParam lines (negative: up) without moving the caret. Answers 1.
inline constexpr MessageId kEmLineScroll = controlMessage(0x10);
// The client point where the caret stands before position wParam (its top-left): lParam =
// Point* receiving it. Answers 1, or 0 for a position beyond the text.
inline constexpr MessageId kEmPosFromChar = controlMessage(0x11);
// The position nearest to the client point (wParam = x, lParam = y).
inline constexpr MessageId kEmCharFromPos = controlMessage(0x12);

// Milliseconds between two phases of the caret's blinking.
constexpr unsigned kCaretBlinkMs = 530;
// The caret blinks this long after the last key, click or move, then stays shown without a timer,
// so a program left waiting in a field does nothing at all.
constexpr unsigned kCaretBlinkForMs = 10000;

// Registers "EDIT" as a system class (registerSystemControls in Window.h does this together
// with the other built-in controls).
void registerEditClass();

} // namespace tv::platform
