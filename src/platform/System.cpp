// Screen and metrics, pointer and key state, the clock, the executable's path, beeps, message
// boxes, the clipboard and printing.

#include "platform/System.h"

#include "base/Text.h"
#include "platform/Desktop.h"
#include "platform/Keys.h"
#include "platform/Styles.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>

namespace tv::platform {

using namespace detail;

// ---- Screen, metrics, pointer, keys -------------------------------------------------------------

Size screenSize() {
    Backend* b = backendOrNull();
    // Without a backend a fixed 1920 by 1080 screen is assumed.
    return b ? b->screenSize() : Size{1920, 1080};
}

Rect workArea() {
    Backend* b = backendOrNull();
    const Rect area = b ? b->workArea() : Rect{0, 0, 1920, 1080};
    // A backend may report an empty work area; the whole screen is used then.
    if (!area.isEmpty())
        return area;
    const Size s = screenSize();
    return {0, 0, s.width, s.height};
}

Rect fitInto(const Rect& r, const Rect& area) {
    if (area.isEmpty())
        return r;
    // The size is cut to the area first, so the upper bounds of the clamps below never fall under
    // their lower bounds. Example: area 0,0,1920,1040 and a 300 by 200 rect at 1800,1000 ends up
    // at 1620,840. A negative width or height counts as 0.
    const int width = std::min(std::max(0, r.width()), area.width());
    const int height = std::min(std::max(0, r.height()), area.height());
    const int left = std::clamp(r.left, area.left, area.right - width);
    const int top = std::clamp(r.top, area.top, area.bottom - height);
    return Rect::fromSize(left, top, width, height);
}

Rect fitToWorkArea(const Rect& r) {
    return fitInto(r, workArea());
}

// The values match those listed beside the SM_* constants in Styles.h; screen size is the only one
// asked of the backend.
int getSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return screenSize().width;
    case SM_CYSCREEN:
        return screenSize().height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXMINTRACK:
        return 136;
    case SM_CYMINTRACK:
        return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

Point getCursorPos() {
    Desktop& d = desktop();
    // Without a backend the last position the desktop recorded is answered.
    if (Backend* b = backendOrNull())
        return b->cursorPosition();
    return d.cursor;
}

std::int16_t getAsyncKeyState(int virtualKey) {
    // -32768 sets only bit 15 of the 16-bit word.
    return isKeyDown(virtualKey) ? static_cast<std::int16_t>(-32768) : 0;
}

bool isKeyDown(int virtualKey) {
    Desktop& d = desktop();
    switch (virtualKey) {
    case VK_SHIFT:
        return d.modifiers & kModShift;
    case VK_CONTROL:
        return d.modifiers & kModControl;
    case VK_MENU:
        return d.modifiers & kModAlt;
    case VK_LBUTTON:
        return d.buttons & kButtonLeft;
    case VK_RBUTTON:
        return d.buttons & kButtonRight;
    case VK_MBUTTON:
        return d.buttons & kButtonMiddle;
    default:
        // Other keys come from the keysDown table, indexed only from 1 to 255; anything outside
        // that range is reported up.
        return virtualKey > 0 && virtualKey < 256 &&
               d.keysDown[static_cast<std::size_t>(virtualKey)];
    }
}

unsigned currentModifiers() {
    return desktop().modifiers;
}

// ---- Clock ------------------------------------------------------------------------------------

namespace {

// The shared state of the layer's tick: whether the test clock runs, its frozen value, and a shift
// added to the real clock.
struct ClockState {
    bool test = false;
    std::uint64_t tick = 0;
    // It only grows, and only in useRealClock.
    std::uint64_t realOffset = 0; // keeps the real tick from going back after a test clock
};

ClockState& clock() {
    static ClockState c;
    return c;
}

std::uint64_t steadyMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Counts years from March so that February's leap day falls at the end of the year, then in
    // 400-year eras. Example: 1970-01-01 becomes year 1969, day of year 306, era 4, and the sum
    // minus the constant is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y += m <= 2;
}

} // namespace

std::uint64_t tickCount() {
    ClockState& c = clock();
    return c.test ? c.tick : steadyMs() + c.realOffset;
}

SystemTime systemTimeFromUtcMs(std::int64_t utcMs) {
    // Divides rounding toward minus infinity, so times before 1970 still get a msOfDay from 0 on:
    // -1 ms gives day -1 and 86399999 ms, 23:59:59.999 of the previous day.
    std::int64_t days = utcMs >= 0 ? utcMs / 86400000 : -((-utcMs + 86399999) / 86400000);
    std::int64_t msOfDay = utcMs - days * 86400000;
    SystemTime t;
    std::int64_t y;
    civilFromDays(days, y, t.month, t.day);
    t.year = static_cast<int>(y);
    // The double modulo keeps negative days in range: day -1 gives ((-1 + 7 + 4) % 7) = 3,
    // Wednesday.
    t.dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    t.hour = static_cast<int>(msOfDay / 3600000);
    t.minute = static_cast<int>(msOfDay / 60000 % 60);
    t.second = static_cast<int>(msOfDay / 1000 % 60);
    t.milliseconds = static_cast<int>(msOfDay % 1000);
    return t;
}

std::int64_t utcMsFromSystemTime(const SystemTime& t) {
    std::int64_t days = daysFromCivil(t.year, t.month, t.day);
    return days * 86400000 + t.hour * 3600000LL + t.minute * 60000LL + t.second * 1000LL +
           t.milliseconds;
}

// Freezes the tick at its current value; when the test clock already runs its tick is left alone,
// so a second call does not move it.
void setTestClock() {
    ClockState& c = clock();
    if (!c.test)
        c.tick = tickCount();
    c.test = true;
}

// Ignored while the real clock runs.
void advanceTestClock(std::uint64_t ms) {
    ClockState& c = clock();
    if (!c.test)
        return;
    c.tick += ms;
}

// If tests pushed the tick past the real one, realOffset takes up the difference so tickCount does
// not go back. Example: the test clock advanced to 6000 while the real tick is 1200 with offset 0;
// the offset becomes 4800.
void useRealClock() {
    ClockState& c = clock();
    if (!c.test)
        return;
    std::uint64_t real = steadyMs();
    if (c.tick > real + c.realOffset)
        c.realOffset = c.tick - real;
    c.test = false;
}

bool testClockActive() {
    return clock().test;
}

// ---- Process ----------------------------------------------------------------------------------

std::wstring executablePath() {
    std::string buf(PATH_MAX, '\0');
    // readlink writes no terminating null and answers the byte count, so the buffer is cut to that
    // count; a failure gives the empty path.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0)
        return {};
    buf.resize(static_cast<std::size_t>(n));
    return fromUtf8(buf);
}

std::wstring executableDirectory() {
    std::wstring path = executablePath();
    std::size_t slash = path.rfind(L'/');
    // No slash, as with the empty path after a failure, gives the current directory; a program in
    // the root directory gives "/".
    if (slash == std::wstring::npos)
        return L".";
    return slash == 0 ? L"/" : path.substr(0, slash);
}

// ---- Beep, message boxes, clipboard, printing ---------------------------------------------------

void messageBeep(std::uint32_t type) {
    if (Backend* b = backendOrNull())
        b->beep(type);
}

namespace {

// Runs a system dialog of the backend with the owner's top-level disabled meanwhile.
template <class F> auto withOwnerDisabled(Hwnd owner, F&& run) {
    // The owner's top-level is looked up again by handle after each call that can run other code,
    // since it may be gone by then.
    WindowData* o = find(owner);
    Hwnd ownerTop = o ? top(*o).handle : Hwnd{};
    WindowData* t = find(ownerTop);
    bool disabled = false;
    // Only a top-level that was enabled is disabled, so the one re-enabled afterwards is left as
    // it was found.
    if (t && t->enabledFlag()) {
        enableWindow(ownerTop, false);
        disabled = true;
    }
    // The capture is released and pending presents are flushed before the backend's dialog takes
    // over.
    releaseCapture();
    flushPresents();
    t = find(ownerTop);
    auto result = run(t ? t->surface : SurfaceId{0});
    if (disabled && find(ownerTop))
        enableWindow(ownerTop, true);
    // Afterwards a still visible owner is activated again and its focus restored.
    if (WindowData* again = find(ownerTop); again && again->visibleFlag()) {
        if (desktop().active != ownerTop)
            setActiveWindow(ownerTop);
        if ((again = find(ownerTop)))
            restoreFocus(*again);
    }
    return result;
}

// Only the icon bits count; an unknown icon value shows none.
MessageBoxIcon iconOf(std::uint32_t flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return MessageBoxIcon::Error;
    case MB_ICONQUESTION:
        return MessageBoxIcon::Question;
    case MB_ICONWARNING:
        return MessageBoxIcon::Warning;
    case MB_ICONINFORMATION:
        return MessageBoxIcon::Information;
    default:
        return MessageBoxIcon::None;
    }
}

// Only the button bits count; MB_OK and unknown values give a single OK button.
MessageBoxButtons buttonsOf(std::uint32_t flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return MessageBoxButtons::OkCancel;
    case MB_YESNO:
        return MessageBoxButtons::YesNo;
    case MB_YESNOCANCEL:
        return MessageBoxButtons::YesNoCancel;
    case MB_RETRYCANCEL:
        return MessageBoxButtons::RetryCancel;
    default:
        return MessageBoxButtons::Ok;
    }
}

} // namespace

int messageBox(Hwnd owner, std::wstring_view text, std::wstring_view title, std::uint32_t flags,
               unsigned secretLifetimeMs, std::wstring_view secret) {
    MessageBoxRequest request;
    request.secretLifetimeMs = secretLifetimeMs;
    request.secret = std::wstring(secret);
    request.text = std::wstring(text);
    request.title = std::wstring(title);
    request.icon = iconOf(flags);
    request.buttons = buttonsOf(flags);
    Backend* b = backendOrNull();
    // Without a backend the answer is that of a box closed without a choice.
    if (!b)
        return request.buttons == MessageBoxButtons::YesNo ? IDNO : IDCANCEL;
    return withOwnerDisabled(owner, [&](SurfaceId s) { return b->messageBox(s, request); });
}

std::wstring getClipboardText() {
    Backend* b = backendOrNull();
    return b ? b->clipboardText() : std::wstring{};
}

bool setClipboardText(std::wstring_view text) {
    Backend* b = backendOrNull();
    // Without a backend the clipboard reads as empty and writes fail.
    return b && b->setClipboardText(std::wstring(text));
}

void clearClipboardSecret() {
    if (Backend* b = backendOrNull())
        b->clearClipboardSecret();
}

bool setClipboardSecret(std::wstring_view text, unsigned lifetimeMs) {
    Backend* b = backendOrNull();
    return b && b->setClipboardSecret(std::wstring(text), lifetimeMs);
}

PrintOutcome print(Hwnd owner, const PrintRequest& request) {
    Backend* b = backendOrNull();
    // Fails before any dialog when there is no backend or nothing to render, with a reason for
    // each case when one is asked for.
    if (!b || !request.render) {
        if (request.failureReason)
            *request.failureReason =
                b ? L"There is nothing to print." : L"No printer is available.";
        return PrintOutcome::Failed;
    }
    return withOwnerDisabled(owner, [&](SurfaceId s) { return b->print(s, request); });
}

std::string proposedFileFolder() {
    Backend* b = backendOrNull();
    // Without a backend the current directory is proposed.
    return b ? b->proposedFileFolder() : std::string(".");
}

} // namespace tv::platform
