#pragma once
// Support for end-to-end tests: a private X server, the program under test as a child process,
// xdotool to act like a person, and screenshots of the real screen.

#include <cairo.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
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

// xdotool helpers. Window ids are X window ids as decimal text.
std::optional<std::string> waitForWindow(const std::string& display, const std::string& title,
                                         std::chrono::milliseconds timeout = 30s);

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

void sleepFor(std::chrono::milliseconds d);

// Polls `condition` every 50 ms until it holds or `timeout` passes.
template <class F> bool eventually(F condition, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        sleepFor(50ms);
    }
}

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
// keys and typing through xdotool, each followed by a pause for the program to catch up.
class ProgramTest : public ::testing::Test {
protected:
    struct Pace {
        std::chrono::milliseconds afterClick = 150ms;
        std::chrono::milliseconds afterFill = 100ms;
        int typeDelayMs = 20;
    };
    ProgramTest(std::string name, Pace pace) : name_(std::move(name)), pace_(pace) {}

    void SetUp() override;
    void TearDown() override;

    // Starts `program` (extra environment entries added to GTK's own input method: no
    // input-method daemon runs on a test server) and waits until the sign-in card has painted.
    void start(const std::string& program, const std::vector<std::string>& extraEnv = {});
    // Closes the program with its title bar's close box and expects a normal end.
    void stop();

    void click(int x, int y);
    void doubleClick(int x, int y);
    void key(const std::string& keys);
    // Clicks into a text field and replaces its text.
    void fill(int x, int y, const std::string& text);
    // A screenshot in shotsDir() under `fileName`; its path.
    std::string shot(const std::string& fileName);

    int loginX() const { return kContentX + loginColumns[1].middle(); }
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
    // What the home menu's first entry shows, to be taken before the form is sent.
    std::optional<unsigned> homeMenuPixel();
    // Waits until that place no longer shows `before`: the home screen has been painted.
    void waitForHome(std::optional<unsigned> before);

    std::string name_;
    Pace pace_;
};

} // namespace tv::e2e
