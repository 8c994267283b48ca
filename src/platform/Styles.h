#pragma once
// Named constants of the windowing layer: window and class styles, show and position commands,
// redraw flags, hit-test codes, system metrics, message-box flags and answers. The values are the
// classic ones so that style words written as numbers (0x50810000) mean what they say.

#include <cstdint>

namespace tv::platform {

// ---- Window styles ------------------------------------------------------------------------
constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
constexpr std::uint32_t WS_POPUP = 0x80000000; // a top-level window (with an optional owner)
constexpr std::uint32_t WS_CHILD = 0x40000000; // lives inside its parent's client area
constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;  // shown (state, kept up to date by showWindow)
constexpr std::uint32_t WS_DISABLED = 0x08000000; // disabled (state, kept up to date)
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000; // accepted; siblings are always clipped
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000; // accepted; children are always clipped
constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
constexpr std::uint32_t WS_BORDER = 0x00800000;   // 1-pixel frame drawn by the layer
constexpr std::uint32_t WS_DLGFRAME = 0x00400000; // 3-pixel frame drawn by the layer
constexpr std::uint32_t WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME: on a top-level,
                                                  // the native caption and border of the host
constexpr std::uint32_t WS_VSCROLL = 0x00200000;  // accepted; controls draw their own bars
constexpr std::uint32_t WS_HSCROLL = 0x00100000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;    // the caption has a close box
constexpr std::uint32_t WS_THICKFRAME = 0x00040000; // 4-pixel sizing frame drawn by the layer
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000; // reached by Tab (getNextDlgTabItem)

// ---- Extended window styles ---------------------------------------------------------------
constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;       // top-level stays above the others
constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;    // not in the task bar
constexpr std::uint32_t WS_EX_CONTROLPARENT = 0x00010000; // Tab descends into its children
constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000;  // the application's window in the task bar
constexpr std::uint32_t WS_EX_NOACTIVATE = 0x08000000; // never becomes the active window

// ---- Class styles -------------------------------------------------------------------------
constexpr std::uint32_t CS_VREDRAW = 0x0001;
constexpr std::uint32_t CS_HREDRAW = 0x0002;
constexpr std::uint32_t CS_DBLCLKS = 0x0008; // the class gets lButtonDblClk for double clicks

// Mouse pointer shapes (a class's cursor; the sizing frame picks the arrows).
enum class CursorShape { Arrow, IBeam, Hand, Wait, SizeWE, SizeNS, SizeNWSE, SizeNESW };

// What the text input that has the focus takes, for the input method: ordinary text, or a
// password, which an input method must not learn, predict, spell-check or look up.
enum class TextInputPurpose { Text, Password };

// ---- showWindow commands ------------------------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// ---- setWindowPos flags -------------------------------------------------------------------
constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;
constexpr unsigned SWP_NOREDRAW = 0x0008; // accepted; uncovered areas are always repainted
constexpr unsigned SWP_NOACTIVATE = 0x0010;
constexpr unsigned SWP_SHOWWINDOW = 0x0040;
constexpr unsigned SWP_HIDEWINDOW = 0x0080;

// ---- redrawWindow flags -------------------------------------------------------------------
constexpr unsigned RDW_INVALIDATE = 0x0001;
constexpr unsigned RDW_INTERNALPAINT = 0x0002;
constexpr unsigned RDW_ERASE = 0x0004;
constexpr unsigned RDW_VALIDATE = 0x0008;
constexpr unsigned RDW_NOINTERNALPAINT = 0x0010;
constexpr unsigned RDW_NOERASE = 0x0020;
constexpr unsigned RDW_NOCHILDREN = 0x0040;
constexpr unsigned RDW_ALLCHILDREN = 0x0080;
constexpr unsigned RDW_UPDATENOW = 0x0100;
constexpr unsigned RDW_ERASENOW = 0x0200;
constexpr unsigned RDW_FRAME = 0x0400;

// ---- Hit-test codes (answers to MessageId::NcHitTest) --------------------------------------
constexpr int HTERROR = -2;
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;

// ---- getSystemMetrics indexes and their values ---------------------------------------------
constexpr int SM_CXSCREEN = 0;     // screen width in pixels (from the backend)
constexpr int SM_CYSCREEN = 1;     // screen height in pixels
constexpr int SM_CXVSCROLL = 2;    // 17
constexpr int SM_CYHSCROLL = 3;    // 17
constexpr int SM_CYCAPTION = 4;    // 23
constexpr int SM_CXBORDER = 5;     // 1: the WS_BORDER frame
constexpr int SM_CYBORDER = 6;     // 1
constexpr int SM_CXDLGFRAME = 7;   // 3: the WS_DLGFRAME frame
constexpr int SM_CYDLGFRAME = 8;   // 3
constexpr int SM_CXMINTRACK = 34;  // 136: smallest width an interactive resize leaves
constexpr int SM_CYMINTRACK = 35;  // 39
constexpr int SM_CXFRAME = 32;     // 4: the WS_THICKFRAME frame
constexpr int SM_CYFRAME = 33;     // 4
constexpr int SM_CXDOUBLECLK = 36; // 4: a second press within +-2 pixels counts as a double click
constexpr int SM_CYDOUBLECLK = 37; // 4
constexpr int SM_CXSIZEFRAME = SM_CXFRAME;
constexpr int SM_CYSIZEFRAME = SM_CYFRAME;

// Milliseconds within which a second press counts as a double click.
constexpr unsigned kDoubleClickTimeMs = 500;

// ---- Command identifiers and notifications ------------------------------------------------
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Notification codes that controls send to their parent in MessageId::Command.
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;
constexpr int EN_UPDATE = 0x0400;
constexpr int CBN_SELCHANGE = 1;
constexpr int LBN_SELCHANGE = 1;

// Answers to MessageId::GetDlgCode: the keys a control wants to see itself inside a dialog box.
constexpr unsigned DLGC_WANTARROWS = 0x0001;
constexpr unsigned DLGC_WANTTAB = 0x0002;
constexpr unsigned DLGC_WANTALLKEYS = 0x0004; // Enter and Esc too
constexpr unsigned DLGC_WANTCHARS = 0x0080;

// ---- Message boxes ------------------------------------------------------------------------
constexpr std::uint32_t MB_OK = 0x00000000;
constexpr std::uint32_t MB_OKCANCEL = 0x00000001;
constexpr std::uint32_t MB_YESNOCANCEL = 0x00000003;
constexpr std::uint32_t MB_YESNO = 0x00000004;
constexpr std::uint32_t MB_RETRYCANCEL = 0x00000005;
constexpr std::uint32_t MB_ICONERROR = 0x00000010;
constexpr std::uint32_t MB_ICONHAND = MB_ICONERROR;
constexpr std::uint32_t MB_ICONQUESTION = 0x00000020;
constexpr std::uint32_t MB_ICONWARNING = 0x00000030;
constexpr std::uint32_t MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr std::uint32_t MB_ICONINFORMATION = 0x00000040;
constexpr std::uint32_t MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr std::uint32_t MB_DEFBUTTON2 = 0x00000100;
constexpr std::uint32_t MB_TYPEMASK = 0x0000000F;
constexpr std::uint32_t MB_ICONMASK = 0x000000F0;

} // namespace tv::platform
