#pragma once
// The built-in drop-down list, class "COMBOBOX".
//
// A face showing the selected item's text with an arrow button at its right, and a list of
// item texts that drops down below it (above it when the screen has no room below). The user
// can only choose one of the items; every combo box behaves as the drop-down-list kind
// (CBS_DROPDOWNLIST), whatever its kind bits say.
//
// Height: the face's height follows the font (line height + 8 pixels, frame included). A
// window made or moved taller than that keeps the face's height; the requested height tells
// how far the list may drop (face plus list), as with classic combo boxes. Without room for
// one item, the list shows up to 8 items.
//
// The list is a top-level popup window of class kComboListClassName, owned by the combo box's
// top-level, that never takes the activation; the combo box keeps the keyboard focus while it
// is open. It opens on a press on the face, F4, or Alt+Down/Alt+Up; it closes on a second
// press on the face, F4, Alt+Down/Alt+Up, Esc, a press anywhere outside it, the loss of the
// focus, or when anyone hides it (showWindow SW_HIDE), without changing the selection. An item
// is chosen by clicking it (or by pressing on the face, dragging onto it and releasing), or by
// moving to it with the arrow keys, Page Up/Down, Home, End or its first letter and pressing
// Enter. While the list is closed, the arrow keys, Page Up/Down, Home, End and a typed letter
// (the next item starting with it) choose at once.
//
// A choice that changes the selection closes the list, repaints the face and then sends one
// Command message to the parent with notification CBN_SELCHANGE and control = the combo box.
// Choosing the selected item again, and every message below (kCbSetCurSel in particular),
// sends none.
//
// getWindowText answers the selected item's text (empty without a selection).

#include "platform/Handle.h"
#include "platform/Message.h"

#include <cstdint>

namespace tv::platform {

inline constexpr wchar_t kComboBoxClassName[] = L"COMBOBOX";
// The class of the dropped list: the toolkit hides popups of this class on clicks elsewhere.
inline constexpr wchar_t kComboListClassName[] = L"PopupListBoxClassName";

// ---- Styles ----------------------------------------------------------------------------
constexpr std::uint32_t CBS_SIMPLE = 0x0001;   // accepted; behaves as CBS_DROPDOWNLIST
constexpr std::uint32_t CBS_DROPDOWN = 0x0002; // accepted; behaves as CBS_DROPDOWNLIST
constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;
constexpr std::uint32_t CBS_SORT = 0x0100;       // kCbAddString keeps the items sorted
constexpr std::uint32_t CBS_HASSTRINGS = 0x0200; // accepted; items are always texts

// The answer of the messages below for a bad index or argument, and "no selection".
constexpr int CB_ERR = -1;

// ---- Messages (control range) ------------------------------------------------------------
// Appends the text at lParam (const std::wstring*) - with CBS_SORT, inserts it in order
// (case-insensitive, after equal texts). Answers its index.
inline constexpr MessageId kCbAddString = controlMessage(0x100);
// Inserts the text at lParam before index wParam (-1: at the end). Answers its index.
inline constexpr MessageId kCbInsertString = controlMessage(0x101);
// Removes item wParam (the selection follows its item; removing it clears the selection).
// Answers the number of items left.
inline constexpr MessageId kCbDeleteString = controlMessage(0x102);
// Removes every item and clears the selection. Answers 0.
inline constexpr MessageId kCbResetContent = controlMessage(0x103);
// Selects item wParam and shows it on the face; -1 (or a bad index, which answers CB_ERR)
// clears the selection. Answers the new selection. Never notifies the parent.
inline constexpr MessageId kCbSetCurSel = controlMessage(0x104);
inline constexpr MessageId kCbGetCurSel = controlMessage(0x105); // index, or CB_ERR
// Copies item wParam's text to lParam (std::wstring*). Answers its length, or CB_ERR.
inline constexpr MessageId kCbGetLbText = controlMessage(0x106);
inline constexpr MessageId kCbGetLbTextLen = controlMessage(0x107); // length, or CB_ERR
inline constexpr MessageId kCbGetCount = controlMessage(0x108);
// Opens (wParam non-zero) or closes the list, as the user would, but choosing nothing.
inline constexpr MessageId kCbShowDropdown = controlMessage(0x109);
inline constexpr MessageId kCbGetDroppedState = controlMessage(0x10A); // 1 while open
inline constexpr MessageId kCbGetItemHeight = controlMessage(0x10B);   // of a list row, pixels
// The list's window (it exists from the first opening on; the null handle before).
inline constexpr MessageId kCbGetListWindow = controlMessage(0x10C);

// Registers "COMBOBOX" and its list's class as system classes (registerSystemControls in
// Window.h does this together with the other built-in controls).
void registerComboBoxClasses();

} // namespace tv::platform
