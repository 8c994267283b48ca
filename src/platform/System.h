#pragma once
// What the program asks of the system besides windows: screen and metrics, pointer and keys,
// the clock, the executable's path, beeps, message boxes, the clipboard and printing.

#include "platform/Dc.h"
#include "platform/Geometry.h"
#include "platform/Handle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tv::platform {

// ---- Screen, metrics, pointer, keys ----------------------------------------------------------
Size screenSize();
// The part of the screen the program's windows should use (the desktop's panels and docks left
// out), on the monitor the pointer is on; screen coordinates.
Rect workArea();
// `r` moved into the work area, keeping its size where it fits (else cut to the work area's
// width or height): a window placed by it has every edge on the screen.
Rect fitToWorkArea(const Rect& r);
Rect fitInto(const Rect& r, const Rect& area);
// SM_* value (Styles.h lists the values); 0 for an unknown index.
int getSystemMetrics(int index);
Point getCursorPos(); // screen coordinates
// The classic key-state word: bit 15 set while the key is held. Knows the modifier keys
// (VK_SHIFT, VK_CONTROL, VK_MENU) and the mouse buttons (VK_LBUTTON, VK_RBUTTON, VK_MBUTTON)
// as the latest input reported them.
std::int16_t getAsyncKeyState(int virtualKey);
bool isKeyDown(int virtualKey);
unsigned currentModifiers(); // kMod* bits held now

// ---- Clock ----------------------------------------------------------------------------------
// The layer's tick: what timers and double clicks follow. Normally the real one; tests stop it
// and advance it by hand. The date and time of day are not the layer's: the program reads them
// from its one Clock (base/Clock.h).
std::uint64_t tickCount(); // milliseconds, never decreasing (timers, double clicks)

struct SystemTime {
    int year = 1970;
    int month = 1;     // 1 .. 12
    int dayOfWeek = 4; // 0 = Sunday
    int day = 1;       // 1 .. 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};
SystemTime systemTimeFromUtcMs(std::int64_t utcMs);
std::int64_t utcMsFromSystemTime(const SystemTime& time); // dayOfWeek ignored

// Test clock: from now on the tick stands still and moves only by advanceTestClock.
void setTestClock();
void advanceTestClock(std::uint64_t ms);
void useRealClock();
bool testClockActive();

// ---- Process ---------------------------------------------------------------------------------
std::wstring executablePath();      // full path of the running program (from /proc/self/exe)
std::wstring executableDirectory(); // its directory, without a trailing slash

// ---- Beep, message boxes, clipboard ---------------------------------------------------------
// A short sound for the MB_ICON* kind (MB_OK = the default sound).
void messageBeep(std::uint32_t type);

// A modal message box owned by `owner`'s top-level (disabled while the box is up). `flags` are
// MB_* buttons | MB_ICON* icon. Answers IDOK, IDCANCEL, IDYES, IDNO, IDRETRY; IDCANCEL (IDNO
// for Yes/No boxes) when the box was closed without a choice.
// `secretLifetimeMs` non-zero: the text holds `secret` (see MessageBoxRequest).
int messageBox(Hwnd owner, std::wstring_view text, std::wstring_view title, std::uint32_t flags,
               unsigned secretLifetimeMs = 0, std::wstring_view secret = {});

std::wstring getClipboardText();
bool setClipboardText(std::wstring_view text);
// Puts a secret (a password) on the clipboard: it goes with the program instead of being handed
// to a clipboard manager, and managers that keep a history are asked to leave it out. Whoever
// copies it also clears it (setClipboardText of the empty text) once it has served. With a
// lifetime the clipboard is cleared after that many milliseconds if it still holds the secret,
// even while a message box is open.
bool setClipboardSecret(std::wstring_view text, unsigned lifetimeMs = 0);
// Clears the clipboard now when it still holds a secret the program put there.
void clearClipboardSecret();

// ---- Printing -------------------------------------------------------------------------------
// The printer while a job runs. Coordinates are device pixels at dpi(), which is also the Dc's
// logPixelsY; the paper is paperSize() pixels, of which the printer reaches the part from
// printableOffset() on.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // The printer's device context; it draws on the current page (origin at the paper's corner).
    virtual Dc& dc() = 0;
    virtual bool startPage() = 0; // false: the page cannot be started
    virtual bool endPage() = 0;
    virtual int dpi() const = 0;
    virtual Size paperSize() const = 0;
    virtual Point printableOffset() const = 0;
};

struct PrintRequest {
    std::wstring documentName;
    // The name (without extension) proposed for the file when printing to one; the document's
    // name when empty. Where no printer is set up, printing to a file of this name in the
    // user's documents folder is proposed.
    std::wstring fileName;
    bool proposeLandscape = false;
    // Draws the whole document, page by page, on the target. Called only when the user chose to
    // print.
    std::function<void(PrintTarget&)> render;
    // When set, receives why a job that fails failed (no printer, the output cannot be written),
    // in words for the user.
    std::wstring* failureReason = nullptr;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

// Shows the print dialog owned by `owner` and runs the job when the user confirms.
PrintOutcome print(Hwnd owner, const PrintRequest& request);

// The folder printing to a file proposes its file in (the system's bytes, no trailing slash):
// where the last file was printed, else the user's documents folder. Files the program offers to
// save beside a printed page (an e-invoice) are proposed there too.
std::string proposedFileFolder();

} // namespace tv::platform
