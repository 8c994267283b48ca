/*
 * Runs end-to-end tests of the program against a private Xvfb server, drives it through xdotool,
 * and judges what it shows by sampling screen pixels. XServer starts the server and learns its
 * display number. Process launches the program with DISPLAY pointing there, and runCommand runs
 * short helper tools the same way. grab and screenPixel read back the screen, and the waitFor*
 * helpers poll until a look or condition holds. On failure they save a screenshot, and ProgramTest
 * appends the program's log. ProgramTest ties these together per test: SetUp checks the server and
 * makes a work directory, start launches the program and waits for its sign-in card, and each
 * helper does nothing once a fatal failure is recorded. Db and loadPng read back the program's
 * SQLite file and saved PNG images.
 */
#include "E2eSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

// Last: Xlib's macros (None, Status, True, ...) must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The process environment, walked by childEnvironment as the base for every child it starts.
extern char** environ;

namespace tv::e2e {

namespace {

// The pointers aim into the strings of v, so v must outlive the result and stay unchanged until
// exec; v is non-const because exec needs char*. The trailing nullptr ends the list as execve and
// execvpe require.
std::vector<char*> cStrings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (auto& s : v)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The current environment with DISPLAY replaced and the extra entries added.
std::vector<std::string> childEnvironment(const std::string& display,
                                          const std::vector<std::string>& extra) {
    // Both display variables are dropped so that the child can reach only the given X display,
    // never the tester's own session or a Wayland compositor.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
            env.emplace_back(*e);
    }
    env.push_back("DISPLAY=" + display);
    // Makes GTK use its X11 backend, so a child that would otherwise prefer Wayland still opens
    // its windows on the Xvfb display.
    env.push_back("GDK_BACKEND=x11");
    for (const auto& x : extra)
        env.push_back(x);
    return env;
}

// Polls every 10 ms without blocking. A normal exit gives its status, and death by a signal gives
// 128 plus the signal number (SIGKILL, 9, gives 137). Other states and waitpid errors give -1, and
// std::nullopt means the child was still running when the timeout passed, so the caller still has
// to reap it.
std::optional<int> waitPid(int pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const int r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            if (WIFSIGNALED(status))
                return 128 + WTERMSIG(status);
            return -1;
        }
        if (r < 0)
            return -1;
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        sleepFor(10ms);
    }
}

// Xlib ends the process on a protocol error unless a handler says otherwise; a request about a
// window that has just gone is no reason to stop a test.
int ignoreXError(::Display*, XErrorEvent*) {
    return 0;
}

// One short connection to the X server, closed when done.
struct XConnection {
    ::Display* handle = nullptr;
    explicit XConnection(const std::string& display) {
        // The function-local static makes the error handler be installed once per process, on the
        // first connection, before any request can fail.
        static const bool handlerSet = (XSetErrorHandler(ignoreXError), true);
        (void)handlerSet;
        // XOpenDisplay yields null when the server cannot be reached; every user checks handle
        // before use, and the destructor closes only a real connection.
        handle = XOpenDisplay(display.c_str());
    }
    ~XConnection() {
        if (handle)
            XCloseDisplay(handle);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
};

// The file-name safe form of a text.
std::string fileNamePart(const std::string& text) {
    // Letters and digits are kept, and each run of other characters becomes a single '-', never
    // leading. The result stops at 60 characters. Example: "Saves a row!" gives "Saves-a-row-".
    std::string out;
    for (char c : text) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain)
            out += c;
        else if (!out.empty() && out.back() != '-')
            out += '-';
        if (out.size() >= 60)
            break;
    }
    return out;
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

void sleepFor(std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
}

// On failure error_ is set and pid_ is not left pointing at a live server, so the destructor has
// nothing to stop.
XServer::XServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "pipe failed";
        return;
    }
    // The screen size is given as WIDTHxHEIGHTxDEPTH, here always 24 bits deep.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fdText = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // With -displayfd Xvfb picks a free display number itself and writes it to the given
        // descriptor. -nolisten tcp keeps it to local connections, and -noreset keeps it from
        // resetting when its last client disconnects.
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's copy of the write end must close before reading: then the read loop sees end of
    // file once the child closes its own, for example when exec fails and it takes _exit(127).
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        error_ = "fork failed";
        return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    char c;
    // Reads one byte at a time up to the newline Xvfb writes after the number, or to end of file.
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // No digits means the server never came up, so the child is stopped and reaped here before
    // giving up.
    if (number.empty()) {
        error_ = "Xvfb did not start (is the xvfb package installed?)";
        ::kill(pid_, SIGTERM);
        waitPid(pid_, 5s);
        pid_ = -1;
        return;
    }
    display_ = ":" + number;
}

XServer::~XServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // SIGTERM first to let Xvfb clean up; after 5 s without an exit it is killed outright and
        // reaped.
        if (!waitPid(pid_, 5s)) {
            ::kill(pid_, SIGKILL);
            waitPid(pid_, 5s);
        }
    }
}

CommandResult runCommand(const std::vector<std::string>& argv, const std::string& display,
                         std::chrono::milliseconds timeout) {
    CommandResult result;
    // Standard output goes to a temporary file rather than a pipe, so a tool with much output
    // cannot block on a full pipe while the parent waits for it.
    char outPath[] = "/tmp/tv-e2e-cmd-XXXXXX";
    const int outFd = mkstemp(outPath);
    if (outFd < 0)
        return result;
    auto args = argv;
    // A fresh copy per call, because the child takes char* pointers into these strings.
    auto env = childEnvironment(display, {});
    const int pid = fork();
    if (pid == 0) {
        dup2(outFd, 1);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 2);
        auto a = cStrings(args);
        auto e = cStrings(env);
        // execvpe searches PATH, so tools such as xdotool and import are named bare; standard
        // error is discarded.
        execvpe(a[0], a.data(), e.data());
        _exit(127);
    }
    close(outFd);
    if (pid > 0) {
        auto status = waitPid(pid, timeout);
        if (!status) {
            ::kill(pid, SIGKILL);
            waitPid(pid, 5s);
        } else {
            result.exitCode = *status;
        }
    }
    // Whatever the tool wrote before it ended or was killed is returned, then the temporary file
    // is removed.
    result.output = readFile(outPath);
    unlink(outPath);
    return result;
}

Process::Process(const std::vector<std::string>& argv, const std::string& workDir,
                 const std::string& display, const std::vector<std::string>& extraEnv) {
    char logPath[] = "/tmp/tv-e2e-log-XXXXXX";
    // If no log file can be made, pid_ keeps its initial value and the process never starts.
    const int logFd = mkstemp(logPath);
    if (logFd < 0)
        return;
    logPath_ = logPath;
    auto args = argv;
    auto env = childEnvironment(display, extraEnv);
    pid_ = fork();
    if (pid_ == 0) {
        // Exit codes 126 and 127 tell a bad working directory apart from a failed exec in the
        // status that wait returns.
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        // Standard output and standard error share one log file, which output reads back and the
        // destructor deletes.
        dup2(logFd, 1);
        dup2(logFd, 2);
        auto a = cStrings(args);
        auto e = cStrings(env);
        // execve does not search PATH, so argv[0] must be a path to the program, relative to
        // workDir once chdir has run.
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    close(logFd);
}

Process::~Process() {
    kill();
    if (!logPath_.empty())
        unlink(logPath_.c_str());
}

bool Process::running() {
    // status_ caches the first status collected: once the child has been reaped its pid cannot be
    // waited on again.
    if (pid_ <= 0 || status_)
        return false;
    status_ = waitPid(pid_, 0ms);
    return !status_;
}

std::optional<int> Process::wait(std::chrono::milliseconds timeout) {
    // A process that never started reports -1 at once.
    if (pid_ <= 0)
        return -1;
    if (!status_)
        status_ = waitPid(pid_, timeout);
    return status_;
}

void Process::kill() {
    // Only a child not yet reaped is killed, so calling this again, or from the destructor after
    // wait, does nothing.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        status_ = waitPid(pid_, 5s);
    }
}

std::string Process::output() const {
    return logPath_.empty() ? std::string() : readFile(logPath_);
}

std::optional<std::string> waitForWindow(const std::string& display, const std::string& title,
                                         std::chrono::milliseconds timeout) {
    std::optional<std::string> found;
    eventually(
        [&] {
            // Each check runs one visible-window search by title; the first id printed is kept in
            // found, which the lambda captures by reference so it outlives the checks.
            auto r =
                runCommand({"xdotool", "search", "--onlyvisible", "--name", title}, display, 5s);
            if (r.exitCode != 0)
                return false;
            std::istringstream in(r.output);
            std::string id;
            if (in >> id)
                found = id;
            return found.has_value();
        },
        timeout);
    return found;
}

std::optional<Geometry> windowGeometry(const std::string& display, const std::string& window) {
    // The --shell form prints KEY=value lines; only X, Y, WIDTH and HEIGHT are used, and others
    // such as WINDOW are skipped.
    auto r = runCommand({"xdotool", "getwindowgeometry", "--shell", window}, display);
    if (r.exitCode != 0)
        return std::nullopt;
    Geometry g;
    std::istringstream in(r.output);
    std::string line;
    int seen = 0;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const auto key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X")
            g.x = value, ++seen;
        else if (key == "Y")
            g.y = value, ++seen;
        else if (key == "WIDTH")
            g.width = value, ++seen;
        else if (key == "HEIGHT")
            g.height = value, ++seen;
    }
    // All four keys must be seen, or the geometry is treated as unknown rather than partly zero.
    if (seen != 4)
        return std::nullopt;
    return g;
}

bool xdotool(const std::string& display, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(argv, display).exitCode == 0;
}

bool screenshot(const std::string& display, const std::string& pngPath) {
    return runCommand({"import", "-window", "root", pngPath}, display).exitCode == 0;
}

std::optional<unsigned> screenPixel(const std::string& display, int x, int y) {
    // ImageMagick prints the pixel as "#RRGGBB" with the txt: coder.
    const std::string crop = "1x1+" + std::to_string(x) + "+" + std::to_string(y);
    auto r =
        runCommand({"import", "-window", "root", "-crop", crop, "-depth", "8", "txt:-"}, display);
    if (r.exitCode != 0)
        return std::nullopt;
    // The search starts after the first newline, past the header line of the txt: output, so a '#'
    // there is not taken for the pixel.
    const auto hash = r.output.find('#', r.output.find('\n'));
    // Seven characters are needed: the '#' and six hex digits.
    if (hash == std::string::npos || hash + 7 > r.output.size())
        return std::nullopt;
    // The six hex digits become 0xRRGGBB, the same packing that Pixels uses.
    return static_cast<unsigned>(std::stoul(r.output.substr(hash + 1, 6), nullptr, 16));
}

::testing::AssertionResult waitFor(const std::string& display, const std::string& what,
                                   const std::function<bool()>& condition,
                                   std::chrono::milliseconds timeout) {
    // On success nothing else is done; the screenshot below is taken only when the wait fails.
    if (eventually(condition, timeout))
        return ::testing::AssertionSuccess();
    // A process-wide counter, so two failures in one test, or in tests of the same name, never
    // write to the same file.
    static int stuck = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name joins the current test, the counter and the waited-for text, each made file-name
    // safe, for example stuck-SignsIn-1-the-home-screen.png.
    const std::string path = shotsDir() + "/stuck-" + fileNamePart(test ? test->name() : "test") +
                             "-" + std::to_string(++stuck) + "-" + fileNamePart(what) + ".png";
    const bool shot = screenshot(display, path);
    return ::testing::AssertionFailure()
           << "waited " << timeout.count() / 1000.0 << " s for " << what
           << "; the screen then: " << (shot ? path : "(no screenshot)");
}

// Returns empty Pixels when the display cannot be opened, the region lies wholly off screen, or
// the image cannot be read.
Pixels grab(const std::string& display, const Region& region) {
    Pixels out;
    XConnection x(display);
    if (!x.handle)
        return out;
    // Only the part on the screen: a window may reach over its edge.
    const int screen = DefaultScreen(x.handle);
    // Clipping example on a 1024-wide screen: x=-20, width=100 gives left 0 and right 80, so 80
    // columns are grabbed and the result is smaller than the region asked for.
    const int left = std::max(region.x, 0), top = std::max(region.y, 0);
    const int right = std::min(region.x + region.width, DisplayWidth(x.handle, screen));
    const int bottom = std::min(region.y + region.height, DisplayHeight(x.handle, screen));
    if (right <= left || bottom <= top)
        return out;
    const Region on{left, top, right - left, bottom - top};
    XImage* image = XGetImage(x.handle, RootWindow(x.handle, screen), on.x, on.y,
                              static_cast<unsigned>(on.width), static_cast<unsigned>(on.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return out;
    // Each channel scaled to 8 bits from wherever its mask puts it.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0)
            return 0u;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        const unsigned long max = mask >> shift;
        return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / max);
    };
    out.width = on.width;
    out.height = on.height;
    out.rgb.reserve(static_cast<std::size_t>(on.width) * on.height);
    // The common 32-bit layout with red, green and blue in the low three bytes is read straight
    // from the image data; any other layout goes through XGetPixel and the per-channel scaling.
    const bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                       image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                       image->byte_order == LSBFirst;
    for (int y = 0; y < on.height; ++y) {
        for (int x = 0; x < on.width; ++x) {
            if (plain) {
                std::uint32_t value;
                // Rows are bytes_per_line apart, which may be more than width*4, so the offset
                // uses the stride rather than the width.
                std::memcpy(&value, image->data + y * image->bytes_per_line + x * 4, 4);
                out.rgb.push_back(value & 0xFFFFFF);
                continue;
            }
            const unsigned long pixel = XGetPixel(image, x, y);
            out.rgb.push_back(channel(pixel, image->red_mask) << 16 |
                              channel(pixel, image->green_mask) << 8 |
                              channel(pixel, image->blue_mask));
        }
    }
    // The XImage belongs to this function, and out holds its own copy of every pixel.
    XDestroyImage(image);
    return out;
}

namespace {

// The caret is a line one pixel wide, repainted with a pixel either side.
constexpr int kCaretBand = 3;

// The most common colour and how often it occurs.
std::pair<unsigned, int> commonest(const Pixels& pixels) {
    // std::map visits colours in ascending order and only a strictly larger count replaces the
    // best, so ties go to the smaller colour value. Empty pixels give {0, 0}.
    std::map<unsigned, int> counts;
    for (unsigned colour : pixels.rgb)
        ++counts[colour];
    std::pair<unsigned, int> most{0, 0};
    for (const auto& [colour, n] : counts)
        if (n > most.second)
            most = {colour, n};
    return most;
}

} // namespace

int inkIn(const Pixels& pixels) {
    // Ink is every pixel not of the most common colour, taken as background; empty Pixels have no
    // ink.
    return static_cast<int>(pixels.rgb.size()) - commonest(pixels).second;
}

unsigned mostCommonColour(const Pixels& pixels) {
    return commonest(pixels).first;
}

// Sizes must match exactly, so comparing with an empty picture is always false; waitForLook relies
// on that.
bool sameButCaret(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size())
        return false;
    // Only the columns of differing pixels matter, across all rows. With no difference right stays
    // -1, which is below any left + 3, so equal pictures count as the same.
    int left = a.width, right = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Differences held within three adjacent columns count as the caret blinking: columns 10 to 12
    // pass, 10 to 13 do not.
    return right < left + kCaretBand;
}

bool blankButCaret(const Pixels& pixels) {
    // The commonest colour is taken as the field's background; anything else counts as ink.
    const unsigned background = mostCommonColour(pixels);
    int left = pixels.width, right = -1;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            if (pixels.at(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Passes when the ink fits in one caret band, so an empty field with a visible caret still
    // counts as blank.
    return right < left + kCaretBand;
}

::testing::AssertionResult waitForChange(const std::string& display, const Region& region,
                                         const Pixels& before, const std::string& what,
                                         std::chrono::milliseconds timeout) {
    // An empty before would differ from any grab and let the wait pass at once, so it fails here
    // instead.
    if (before.empty())
        return ::testing::AssertionFailure() << "no picture of the screen before " << what;
    return waitForLook(
        display, region, what, [&](const Pixels& now) { return !sameButCaret(now, before); },
        timeout);
}

::testing::AssertionResult waitForLook(const std::string& display, const Region& region,
                                       const std::string& what,
                                       const std::function<bool(const Pixels&)>& ready,
                                       std::chrono::milliseconds timeout) {
    Pixels last;
    return waitFor(
        display, what,
        [&] {
            Pixels now = grab(display, region);
            // Settled means two grabs in a row agree up to the caret and the latest meets ready.
            // last starts empty, so at least two checks are always needed, which rules out
            // accepting a frame caught mid-paint.
            const bool settled = !now.empty() && sameButCaret(now, last) && ready(now);
            last = std::move(now);
            return settled;
        },
        timeout);
}

bool syncWithServer(const std::string& display) {
    XConnection x(display);
    if (!x.handle)
        return false;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    // XQueryPointer needs a reply from the server, so returning true shows the server answered a
    // request sent after the caller's events.
    return XQueryPointer(x.handle, DefaultRootWindow(x.handle), &root, &child, &rootX, &rootY,
                         &winX, &winY, &mask) != 0;
}

std::optional<std::string> focusedWindow(const std::string& display) {
    XConnection x(display);
    if (!x.handle)
        return std::nullopt;
    ::Window focus = 0;
    int revert = 0;
    // The revert-to value is filled in but unused.
    XGetInputFocus(x.handle, &focus, &revert);
    const ::Window root = DefaultRootWindow(x.handle);
    // No focus, PointerRoot and the root window mean no window holds the keyboard.
    if (focus == 0 || focus == PointerRoot || focus == root)
        return std::nullopt;
    // Up to the child of the root: the top-level window that holds the focus.
    for (;;) {
        ::Window rootOut = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x.handle, focus, &rootOut, &parent, &children, &count))
            return std::nullopt;
        if (children)
            XFree(children);
        // A parent of 0 stops the walk as well, so a window without a usable parent gives its own
        // id.
        if (parent == root || parent == 0)
            break;
        focus = parent;
    }
    // The id is returned in decimal, the form xdotool prints, so it can be compared as a string
    // with search results.
    return std::to_string(focus);
}

// The ids of the visible windows whose title matches `title`.
std::vector<std::string> visibleWindows(const std::string& display, const std::string& title) {
    std::vector<std::string> ids;
    // A search that finds nothing or fails gives an empty list.
    const auto r = runCommand({"xdotool", "search", "--onlyvisible", "--name", title}, display, 5s);
    std::istringstream in(r.output);
    for (std::string id; in >> id;)
        ids.push_back(id);
    return ids;
}

::testing::AssertionResult waitForDialog(const std::string& display, const std::string& title,
                                         std::string* window, std::chrono::milliseconds timeout) {
    // The one that holds the keyboard: an empty title matches more windows than the dialog.
    std::vector<std::string> shown;
    std::optional<std::string> focus;
    auto found = waitFor(
        display, "a window titled " + title + " holding the keyboard",
        [&] {
            shown = visibleWindows(display, title);
            focus = focusedWindow(display);
            // The dialog is the visible match that also holds the keyboard focus. Both lists are
            // kept outside the check so a timeout can report what was last seen.
            return focus && std::find(shown.begin(), shown.end(), *focus) != shown.end();
        },
        timeout);
    if (!found) {
        // found is already a failure with its screenshot path; the last window count and focus
        // holder are appended to it.
        found << "; " << shown.size() << " such windows shown, the keyboard with "
              << focus.value_or("no window");
        return found;
    }
    if (window)
        *window = *focus;
    const auto g = windowGeometry(display, *focus);
    if (!g)
        return ::testing::AssertionFailure() << "the window titled " << title << " has no place";
    const Region area{g->x, g->y, g->width, g->height};
    // Painted: its captions and buttons are drawn, and nothing more is on the way.
    return waitForLook(
        display, area, "the window titled " + title + " to be painted",
        [](const Pixels& p) { return inkIn(p) > 50; }, timeout);
}

::testing::AssertionResult waitForNoWindow(const std::string& display, const std::string& title,
                                           std::chrono::milliseconds timeout) {
    return waitFor(
        display, "no window titled " + title,
        [&] {
            const auto r =
                runCommand({"xdotool", "search", "--onlyvisible", "--name", title}, display, 5s);
            // A failed search or empty output both count as no such window.
            return r.exitCode != 0 || r.output.empty();
        },
        timeout);
}

std::string makeTempDir(const std::string& prefix) {
    const auto base = std::filesystem::temp_directory_path();
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place; an empty string means no directory was made.
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

std::string shotsDir() {
    const char* tmp = std::getenv("TMPDIR");
    // Screenshots go outside the per-test work directories, so TearDown's removal leaves them for
    // inspection.
    std::filesystem::path dir =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "tallyvane-shots";
    std::error_code ec;
    // Errors are ignored; a missing directory shows up later as a screenshot that could not be
    // saved.
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

// Negative specs share the space left by fixed ones, margins on both sides and 5-pixel gaps
// between tracks. Example: specs {100, -1, -1}, total 500, margin 10 give fixed 100, fill
// (500-20-100-10)/2 = 185, and spans {10,100}, {115,185}, {305,185}.
std::vector<Span> tracks(const std::vector<int>& specs, int total, int margin, bool rows) {
    const int n = static_cast<int>(specs.size());
    int fills = 0, fixed = 0;
    for (int s : specs)
        s < 0 ? ++fills : fixed += s;
    int fill = 0;
    if (fills > 0) {
        fill = (total - 2 * margin - fixed - 5 * (n - 1)) / fills;
        // For rows, a filling track never goes below 30 pixels, even when the tracks then run past
        // total.
        if (rows && fill < 30)
            fill = 30;
    }
    std::vector<Span> out;
    int at = margin;
    for (int s : specs) {
        const int size = s < 0 ? fill : s;
        out.push_back({at, size});
        at += size + 5;
    }
    return out;
}

unsigned Picture::at(int x, int y) const {
    // Each pixel is one native 32-bit word, alpha in the top byte, so masking with 0xFFFFFF leaves
    // 0xRRGGBB as in Pixels.
    const auto* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
}

std::optional<Picture> loadPng(const std::string& path) {
    Picture p;
    p.surface.reset(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(p.surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    // Flushing before reading the surface data directly, as cairo requires before direct access.
    cairo_surface_flush(p.surface.get());
    return p;
}

std::vector<unsigned> pixels(const Picture& picture, int x, int y, int w, int h) {
    std::vector<unsigned> out;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            out.push_back(picture.at(i, j));
    return out;
}

// The same measure as inkIn for Pixels, over a rectangle of a loaded picture: pixels minus the
// count of the commonest colour.
int inkIn(const Picture& picture, int x, int y, int w, int h) {
    std::map<unsigned, int> counts;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            ++counts[picture.at(i, j)];
    int most = 0;
    for (const auto& [colour, n] : counts)
        most = std::max(most, n);
    return w * h - most;
}

Db::Db(const std::filesystem::path& path, bool readOnly) {
    // Errors from opening are not checked here; a failed open shows up as queries that return no
    // rows.
    sqlite3_open_v2(path.c_str(), &handle_, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                    nullptr);
    // A read while the program commits waits for it instead of coming back empty.
    sqlite3_busy_timeout(handle_, 5000);
}

Db::~Db() {
    // sqlite3_close accepts a null handle.
    sqlite3_close(handle_);
}

Db::Rows Db::rows(const std::string& sql) {
    Rows out;
    sqlite3_exec(
        handle_, sql.c_str(),
        [](void* o, int n, char** values, char**) {
            std::vector<std::string> row;
            for (int i = 0; i < n; ++i)
                row.push_back(values[i] ? values[i] : "");
            static_cast<Rows*>(o)->push_back(row);
            return 0;
        },
        &out, nullptr);
    // A query error stops sqlite3_exec, and out holds whatever rows came before it.
    return out;
}

void ProgramTest::SetUp() {
    // Without a running X server there is nothing to test, so the test stops here with the
    // server's reason.
    ASSERT_TRUE(x_.ok()) << x_.error();
    workDir_ = makeTempDir("tv-e2e-" + name_);
    // The program runs in workDir_, so its database file is expected there under this name.
    dbPath_ = std::filesystem::path(workDir_) / "Tallyvane.db";
}

void ProgramTest::TearDown() {
    // A program still running after a failed test is killed before its working directory is
    // removed.
    if (app_ && app_->running())
        app_->kill();
    std::error_code ec;
    std::filesystem::remove_all(workDir_, ec);
}

::testing::AssertionResult ProgramTest::withOutput(::testing::AssertionResult result) {
    // Only failures get the program's log added, which keeps passing results short.
    if (!result && app_)
        result << "\n" << app_->output();
    return result;
}

void ProgramTest::start(const std::string& program, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = extraEnv;
    // Added after the caller's entries. It gives the program GTK's simple input method, so the
    // keys xdotool types reach the widgets directly.
    env.push_back("GTK_IM_MODULE=gtk-im-context-simple");
    app_ =
        std::make_unique<Process>(std::vector<std::string>{program}, workDir_, x_.display(), env);
    ASSERT_TRUE(app_->started());
    ASSERT_TRUE(waitForWindow(x_.display(), kTitle).has_value()) << app_->output();
    // Does nothing if either assertion above failed, since it returns early on a fatal failure.
    waitForSignIn();
}

void ProgramTest::waitForSignIn() {
    if (HasFatalFailure())
        return;
    // Painted once the sign-in card's title band shows, in either of its modes.
    waitUntil(
        "the sign-in card",
        [&] {
            // Two points are sampled, one per card layout (first account or sign-in), each two
            // pixels into row 1; either differing from the background sample means the card is
            // drawn.
            auto p = screenPixel(x_.display(), loginX(), kContentY + firstAccountRows[1].start + 2);
            auto q = screenPixel(x_.display(), loginX(), kContentY + signInRows[1].start + 2);
            auto bg = screenPixel(x_.display(), kContentX + 5, kContentY + 5);
            return p && q && bg && (*p != *bg || *q != *bg);
        },
        kStartPatience);
}

void ProgramTest::stop() {
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(app_);
    // Clicks 17 pixels in from the right of the content area and 20 pixels below the band starting
    // 40 above it, then expects the program to exit by itself with status 0.
    click(kContentX + kContentW - 5 - 12, kContentY - 40 + 20);
    // A program still running after kPatience fails the check; TearDown then kills it.
    EXPECT_EQ(app_->wait(kPatience), std::optional<int>(0)) << app_->output();
    app_.reset();
}

void ProgramTest::click(int x, int y) {
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(
        xdotool(x_.display(), {"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
    // The round trip makes sure the server is still answering after the events before the test
    // goes on.
    ASSERT_TRUE(syncWithServer(x_.display()));
}

void ProgramTest::doubleClick(int x, int y) {
    if (HasFatalFailure())
        return;
    // The 80 ms between the two presses belong to the gesture: a double click is two clicks
    // close together.
    ASSERT_TRUE(xdotool(x_.display(), {"mousemove", std::to_string(x), std::to_string(y), "click",
                                       "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(syncWithServer(x_.display()));
}

void ProgramTest::key(const std::string& keys) {
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(xdotool(x_.display(), {"key", keys}));
    ASSERT_TRUE(syncWithServer(x_.display()));
}

void ProgramTest::clickAndWaitFor(int x, int y, const std::string& what,
                                  const std::function<bool()>& condition) {
    click(x, y);
    waitUntil(what, condition);
}

void ProgramTest::clickAndWaitForChange(int x, int y, const Region& region,
                                        const std::string& what) {
    if (HasFatalFailure())
        return;
    // The before picture is taken ahead of the click, so a change that happens quickly is still
    // seen.
    const Pixels before = grab(x_.display(), region);
    click(x, y);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(withOutput(waitForChange(x_.display(), region, before, what)));
}

void ProgramTest::keyAndWaitForChange(const std::string& keys, const Region& region,
                                      const std::string& what) {
    if (HasFatalFailure())
        return;
    const Pixels before = grab(x_.display(), region);
    key(keys);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(withOutput(waitForChange(x_.display(), region, before, what)));
}

void ProgramTest::fill(int x, int y, const std::string& text) {
    if (HasFatalFailure())
        return;
    // The field's text line from its first pixel, inside its border.
    const Region field{x - 38, y - 7, 90, 15};
    // Used in failure messages to say which field the wait was for.
    const std::string where = " the field at " + std::to_string(x) + "," + std::to_string(y);
    click(x, y);
    if (HasFatalFailure())
        return;
    // Emptied first, so that a field already holding the same text still shows the typing.
    ASSERT_TRUE(xdotool(x_.display(), {"key", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(withOutput(waitForLook(x_.display(), field, "an empty" + where,
                                       [](const Pixels& p) { return blankButCaret(p); })));
    if (text.empty())
        return;
    // Typing 20 ms per key, then waiting for ink, which is more than one caret band, in the
    // field's text line.
    ASSERT_TRUE(xdotool(x_.display(), {"type", "--delay", "20", text}));
    ASSERT_TRUE(withOutput(waitForLook(x_.display(), field, "\"" + text + "\" in" + where,
                                       [](const Pixels& p) { return !blankButCaret(p); })));
}

void ProgramTest::openScreen(int entry) {
    const Region cards{kCardsX, kCardsY, kCardsW, kCardsH};
    // Menu entries are 48 pixels apart: entry 0 is clicked at kContentY + 81, entry 2 at kContentY
    // + 177.
    clickAndWaitForChange(kContentX + 150, kContentY + 50 + 10 + 48 * entry + 21, cards,
                          "the screen of menu entry " + std::to_string(entry));
}

void ProgramTest::waitForDialog(const std::string& title) {
    if (HasFatalFailure())
        return;
    std::string window;
    // The title is anchored as ^title$ so the regular-expression name match of xdotool finds only
    // that exact title.
    ASSERT_TRUE(withOutput(tv::e2e::waitForDialog(x_.display(), "^" + title + "$", &window)));
    const auto g = windowGeometry(x_.display(), window);
    ASSERT_TRUE(g.has_value()) << title;
    const Region area{g->x, g->y, g->width, g->height};
    // The window id, its area and its painted look are kept so that waitForDialogGone can later
    // wait for that same window to go.
    dialogs_[title] = {window, area, grab(x_.display(), area)};
}

void ProgramTest::waitForDialogGone(const std::string& title) {
    if (HasFatalFailure())
        return;
    const auto known = dialogs_.find(title);
    // A dialog never waited for has no recorded look, so only the absence of any window with the
    // title is checked.
    if (known == dialogs_.end()) {
        ASSERT_TRUE(withOutput(waitForNoWindow(x_.display(), "^" + title + "$")));
        return;
    }
    const ShownDialog dialog = known->second;
    // Removed before waiting, so a failure does not leave a stale entry for a later call.
    dialogs_.erase(known);
    waitUntil("the window titled " + title + " to go", [&] {
        const auto shown = visibleWindows(x_.display(), "^" + title + "$");
        // The recorded id must leave the list; another window with the same title does not keep
        // this wait going.
        return std::find(shown.begin(), shown.end(), dialog.window) == shown.end();
    });
    if (HasFatalFailure())
        return;
    // Gone also means repainted: the recorded area must look different from the dialog's picture
    // taken when it was shown.
    ASSERT_TRUE(withOutput(waitForChange(x_.display(), dialog.area, dialog.look,
                                         "the place of " + title + " painted over")));
}

void ProgramTest::selectRow(int gridLeft, int gridTop, int row) {
    // Row n's top is the grid top, past its header, plus n row pitches; the sampled cells skip a
    // few pixels at each edge to stay off the grid lines.
    const int top = gridTop + kGridHeader + kRowPitch * row;
    const Region cells{gridLeft + 4, top + 3, 300, kRowPitch - 7};
    const Region below{cells.x, cells.y + kRowPitch, cells.width, cells.height};
    clickAndWaitFor(gridLeft + 40, top + 12, "row " + std::to_string(row) + " selected", [&] {
        const Pixels a = grab(x_.display(), cells), b = grab(x_.display(), below);
        // Selected once the row's commonest colour differs from that of the row below, which still
        // has the unselected background.
        return !a.empty() && !b.empty() && mostCommonColour(a) != mostCommonColour(b);
    });
}

void ProgramTest::waitForDb(const std::string& what, const std::function<bool(Db&)>& condition,
                            std::chrono::milliseconds timeout) {
    waitUntil(
        what,
        [&] {
            // Opened read-only and anew on each check, so every check sees what the program has
            // committed so far.
            Db db(dbPath_, true);
            return condition(db);
        },
        timeout);
}

void ProgramTest::waitForInk(const Region& region, const std::string& what, int minInk) {
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(withOutput(waitForLook(x_.display(), region, what,
                                       [&](const Pixels& p) { return inkIn(p) > minInk; })));
}

void ProgramTest::waitUntil(const std::string& what, const std::function<bool()>& condition,
                            std::chrono::milliseconds timeout) {
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(withOutput(waitFor(x_.display(), what, condition, timeout)));
}

std::string ProgramTest::shot(const std::string& fileName) {
    const std::string path = shotsDir() + "/" + fileName;
    EXPECT_TRUE(screenshot(x_.display(), path));
    return path;
}

void ProgramTest::createAccount(const std::string& user, const std::string& password) {
    // Field rows 3, 5, 7 and 9 take user, password, its repeat and e-mail; row 11 holds the
    // button, clicked at its middle.
    auto y = [](int row) { return kContentY + firstAccountRows[row].start + 12; };
    fill(loginFieldX(), y(3), user);
    fill(loginFieldX(), y(5), password);
    fill(loginFieldX(), y(7), password);
    fill(loginFieldX(), y(9), "casey@example.com");
    if (HasFatalFailure())
        return;
    // The home-menu pixel is sampled before the click, so waitForHome can tell when that spot
    // changes.
    const auto before = homeMenuPixel();
    click(loginX(), kContentY + firstAccountRows[11].middle());
    waitForDb("the account to be stored",
              [](Db& db) { return !db.rows("SELECT id FROM users").empty(); });
    waitForHome(before);
}

void ProgramTest::signIn(const std::string& user, const std::string& password) {
    // Rows 3 and 5 hold the user and password fields, and row 7 holds the button.
    auto y = [](int row) { return kContentY + signInRows[row].start + 12; };
    fill(loginFieldX(), y(3), user);
    fill(loginFieldX(), y(5), password);
    if (HasFatalFailure())
        return;
    const auto before = homeMenuPixel();
    click(loginX(), kContentY + signInRows[7].middle());
    waitForHome(before);
}

std::optional<unsigned> ProgramTest::homeMenuPixel() {
    // The same spot that openScreen clicks for menu entry 0.
    return screenPixel(x_.display(), kContentX + 150, kContentY + 50 + 10 + 21);
}

void ProgramTest::waitForHome(std::optional<unsigned> before) {
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(before.has_value());
    // Home counts as shown once the sampled pixel takes any colour other than the one recorded
    // before the click.
    waitUntil("the home screen", [&] {
        const auto now = homeMenuPixel();
        return now && *now != *before;
    });
}

} // namespace tv::e2e
