#pragma once
// Support for end-to-end tests: a private X server, the program under test as a child process,
// xdotool to act like a person, and screenshots of the real screen.

#include <chrono>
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

} // namespace tv::e2e
