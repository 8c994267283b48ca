#pragma once
// Support for end-to-end tests: a private X server, the program under test as a child process,
// xdotool to act like a person, and screenshots of the real screen.

#include <cairo.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv::e2e {

using namespace std::chrono_literals;

// A private Xvfb for one test: its own display number, so tests running side by side never see
// each other's windows. Stopped when destroyed.
class XServer {
public:
    explicit XServer(int width = 1920, int height = 1080);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return pid_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; } // ":N"
    const std::string& error() const { return error_; }

private:
    int pid_ = -1;
    std::string display_;
    std::string error_;
};

// Output and exit status of a short command.
struct CommandResult {
    int exitCode = -1; // -1 when it could not run or was killed
    std::string output;
};

// Runs argv[0] (found on PATH) with DISPLAY set, waits at most `timeout`, returns its stdout.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string& display,
                         std::chrono::milliseconds timeout = 20s);

// A program under test, started in `workDir` on `display`.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::string& workDir,
            const std::string& display, const std::vector<std::string>& extraEnv = {});
    ~Process(); // kills the program when it is still running
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    bool running();
    // Waits for the program to end; its exit status, or nullopt on timeout. A program killed by
    // a signal reports 128 + the signal number.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    void kill();
    // Everything the program wrote to stdout and stderr so far.
    std::string output() const;

private:
    int pid_ = -1;
    std::optional<int> status_;
    std::string logPath_;
};

// How long a program may take to show its first window: with the sanitizers on a loaded
// machine, the toolkit's start-up alone has taken over half a minute.
inline constexpr std::chrono::milliseconds kStartPatience = 120s;

// xdotool helpers. Window ids are X window ids as decimal text.
std::optional<std::string> waitForWindow(const std::string& display, const std::string& title,
                                         std::chrono::milliseconds timeout = kStartPatience);

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};
std::optional<Geometry> windowGeometry(const std::string& display, const std::string& window);

// Runs `xdotool args...`; true when it succeeded.
bool xdotool(const std::string& display, const std::vector<std::string>& args);

// Writes a PNG of the whole screen; true on success.
bool screenshot(const std::string& display, const std::string& pngPath);

// The colour of one screen pixel as 0xRRGGBB, read from a fresh screenshot.
std::optional<unsigned> screenPixel(const std::string& display, int x, int y);

// A fresh empty directory under the system's temporary directory.
std::string makeTempDir(const std::string& prefix);

// Where tests leave screenshots for people to look at.
std::string shotsDir();

// The pause between two polls of a wait loop; never a pause between two steps of a test.
void sleepFor(std::chrono::milliseconds d);

// How long a step may take before its test gives up on it: generous, since the machines the
// tests run on are shared and slow down without warning.
inline constexpr std::chrono::milliseconds kPatience = 30s;

// Polls `condition` every 50 ms until it holds or `timeout` passes.
template <class F> bool eventually(F condition, std::chrono::milliseconds timeout = kPatience) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        sleepFor(50ms);
    }
}

// Polls `condition` until it holds. On timeout the failure names `what` and the screenshot
// taken at that moment (in shotsDir()), so a stuck step shows what was on the screen.
::testing::AssertionResult waitFor(const std::string& display, const std::string& what,
                                   const std::function<bool()>& condition,
                                   std::chrono::milliseconds timeout = kPatience);

// ---- The screen read straight from the X server ----

struct Region {
    int x = 0, y = 0, width = 0, height = 0;
};

// The pixels of a screen rectangle, row by row, as 0xRRGGBB.
struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned> rgb;
    bool empty() const { return rgb.empty(); }
    unsigned at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
    bool operator==(const Pixels&) const = default;
};

// A rectangle of the screen as it is now (one request to the server, no file in between), cut
// to the screen's edges; empty when the server cannot be reached or nothing of it is on screen.
Pixels grab(const std::string& display, const Region& region);

// How many pixels differ from the most common colour: text shows up here.
int inkIn(const Pixels& pixels);
// The most common colour: a cell's background.
unsigned mostCommonColour(const Pixels& pixels);

// Whether the two grabs of one region look the same but for a blinking text caret: every
// difference lies within one band a few pixels wide.
bool sameButCaret(const Pixels& a, const Pixels& b);

// Whether the region is all one colour but for a blinking text caret: an empty text field.
bool blankButCaret(const Pixels& pixels);

// Waits until the region no longer looks like `before` (a caret's blink aside) and has stopped
// changing: two grabs in a row alike.
::testing::AssertionResult waitForChange(const std::string& display, const Region& region,
                                         const Pixels& before, const std::string& what,
                                         std::chrono::milliseconds timeout = kPatience);

// Waits until the region has stopped changing and `ready` holds for what it shows.
::testing::AssertionResult waitForLook(const std::string& display, const Region& region,
                                       const std::string& what,
                                       const std::function<bool(const Pixels&)>& ready,
                                       std::chrono::milliseconds timeout = kPatience);

// A round trip to the X server after input sent to it: once the pointer's place is read back,
// the server has handled every event sent before.
bool syncWithServer(const std::string& display);

// The top-level window that has the keyboard focus, as a decimal X id.
std::optional<std::string> focusedWindow(const std::string& display);

// Waits for a window titled `title` (a regular expression) to be shown holding the keyboard
// focus, and painted (something written on it, and still); its id goes to `window`.
::testing::AssertionResult waitForDialog(const std::string& display, const std::string& title,
                                         std::string* window = nullptr,
                                         std::chrono::milliseconds timeout = kPatience);

// The ids of the visible windows whose title matches `title` (a regular expression).
std::vector<std::string> visibleWindows(const std::string& display, const std::string& title);

// Waits until no visible window is titled `title` (a regular expression).
::testing::AssertionResult waitForNoWindow(const std::string& display, const std::string& title,
                                           std::chrono::milliseconds timeout = kPatience);

// ---- Where the program lays things out ----

// One track (column or row) of a grid-layout panel, in pixels from the panel's edge.
struct Span {
    int start = 0;
    int size = 0;
    int middle() const { return start + size / 2; }
    int end() const { return start + size; }
};

// The tracks of a grid-layout panel as it lays them out: fixed sizes (>= 0), fill tracks (< 0)
// sharing what is left (fill rows never below 30), a margin around and 5 pixels between tracks.
std::vector<Span> tracks(const std::vector<int>& specs, int total, int margin, bool rows);

// ---- Screenshots read back ----

// A PNG loaded for reading its pixels.
struct Picture {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{
        nullptr, cairo_surface_destroy};
    // The pixel's colour as 0xRRGGBB.
    unsigned at(int x, int y) const;
};

std::optional<Picture> loadPng(const std::string& path);

// The pixels of a rectangle of the picture, row by row.
std::vector<unsigned> pixels(const Picture& picture, int x, int y, int w, int h);

// How many pixels of a rectangle differ from its most common colour: text shows up here.
int inkIn(const Picture& picture, int x, int y, int w, int h);

// ---- The program's database, looked at from outside ----

// A connection of the test's own to a database file the program uses.
class Db {
public:
    using Rows = std::vector<std::vector<std::string>>;
    explicit Db(const std::filesystem::path& path, bool readOnly = false);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Every row of the statement, each value as SQLite's text (NULL as ""); empty on failure.
    Rows rows(const std::string& sql);

private:
    sqlite3* handle_ = nullptr;
};

// ---- The program's main window on the 1920 x 1080 test screen ----

inline constexpr const char* kTitle = "Marrowick - Contract Billing Software";
// The window stands at (5, 5), 1905 x 1025, its client area 3 pixels in; under the 40-pixel
// title bar, above the 40-pixel status bar, the content area.
inline constexpr int kContentX = 8, kContentY = 48, kContentW = 1899, kContentH = 939;
// The home panel: the menu on the left, the card area beside it, under the 45-pixel toolbar.
inline constexpr int kCardsX = kContentX + 305, kCardsY = kContentY + 50;
inline constexpr int kCardsW = kContentW - 305, kCardsH = kContentH - 50;
// The grids: rows of 25 pixels under a 50-pixel caption band.
inline constexpr int kGridHeader = 50;
inline constexpr int kRowPitch = 25;

// The sign-in panel, in first-account mode and in sign-in mode.
inline const std::vector<Span> loginColumns = tracks({-1, 300, -1}, kContentW, 10, false);
inline const std::vector<Span> firstAccountRows =
    tracks({-1, 40, 30, 30, 30, 30, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1}, kContentH, 10, true);
inline const std::vector<Span> signInRows =
    tracks({-1, 40, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1}, kContentH, 10, true);

// The real tallyvane on a private X server in a fresh directory, with a person's hands: clicks,
// keys and typing through xdotool. No step pauses for a fixed time: each waits for the effect
// the next one needs (a window, its pixels, a stored row). Once a step has failed for good, the
// steps after it return at once instead of waiting out their own time.
class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(std::string name) : name_(std::move(name)) {}

    void SetUp() override;
    void TearDown() override;

    // Starts `program` (extra environment entries added to GTK's own input method: no
    // input-method daemon runs on a test server) and waits until the sign-in card has painted.
    void start(const std::string& program, const std::vector<std::string>& extraEnv = {});
    // Closes the program with its title bar's close box and expects a normal end.
    void stop();

    // Input only: the caller waits for what it changes (or uses the forms below).
    void click(int x, int y);
    void doubleClick(int x, int y);
    void key(const std::string& keys);

    // A click, then a wait until `condition` holds.
    void clickAndWaitFor(int x, int y, const std::string& what,
                         const std::function<bool()>& condition);
    // A click, then a wait until `region` looks different and has settled.
    void clickAndWaitForChange(int x, int y, const Region& region, const std::string& what);
    // Keys, then a wait until `region` looks different and has settled.
    void keyAndWaitForChange(const std::string& keys, const Region& region,
                             const std::string& what);
    // Clicks into a text field at (x, y), 40 pixels in from its left edge and within 3 of its
    // middle line, and replaces its text; waits until the field shows it emptied, then typed.
    void fill(int x, int y, const std::string& text);

    // The home menu's entry (0 Clients, 1 Timesheet, 2 Invoices, 3 Payments, 4 Passwords,
    // 5 Receivables), chosen; waits until the card area shows the new screen, painted.
    void openScreen(int entry);
    // Waits for the dialog titled exactly `title` to show, painted and holding the keyboard.
    void waitForDialog(const std::string& title);
    // Waits until the dialog titled exactly `title` has gone and the window under it has
    // painted the place where it was.
    void waitForDialogGone(const std::string& title);
    // Clicks row `row` of a grid (0 = the first under the captions) and waits until it shows
    // the selection's background, which the row under it does not.
    void selectRow(int gridLeft, int gridTop, int row);
    // Waits until a fresh read-only connection to the program's database sees `condition`.
    void waitForDb(const std::string& what, const std::function<bool(Db&)>& condition,
                   std::chrono::milliseconds timeout = kPatience);
    // Waits until the rectangle shows text (more than `minInk` pixels off its main colour)
    // and is still.
    void waitForInk(const Region& region, const std::string& what, int minInk = 20);
    // A polled condition of the caller's own.
    void waitUntil(const std::string& what, const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = kPatience);

    // A screenshot in shotsDir() under `fileName`; its path.
    std::string shot(const std::string& fileName);

    int loginX() const { return kContentX + loginColumns[1].middle(); }
    // Where the sign-in card's text fields are clicked: near the start of their text.
    int loginFieldX() const { return kContentX + loginColumns[1].start + 40; }
    // Waits until the sign-in card has painted, in either of its modes.
    void waitForSignIn();
    // The first-account form, filled and sent; waits for the stored row and the home screen.
    void createAccount(const std::string& user = "Casey Jones",
                       const std::string& password = "Sunny Day 42");
    // The sign-in form, filled and sent; waits until the home screen has replaced it (checking
    // the password takes a good part of a second, more on a busy machine).
    void signIn(const std::string& user, const std::string& password);

    XServer x_;
    std::string workDir_;
    std::filesystem::path dbPath_;
    std::unique_ptr<Process> app_;

private:
    // A wait's outcome; on failure the program's output is added to the message.
    ::testing::AssertionResult withOutput(::testing::AssertionResult result);
    // What the home menu's first entry shows, to be taken before the form is sent.
    std::optional<unsigned> homeMenuPixel();
    // Waits until that place no longer shows `before`: the home screen has been painted.
    void waitForHome(std::optional<unsigned> before);

    std::string name_;
    // Each open dialog by title, and how it looked once painted: when it is gone, the window
    // under it must have painted that place again.
    struct ShownDialog {
        std::string window;
        Region area;
        Pixels look;
    };
    std::map<std::string, ShownDialog> dialogs_;
};

} // namespace tv::e2e
