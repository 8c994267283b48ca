/*
 * Starts a private Xvfb and times how a program starts up on it, using X events. PrivateXServer
 * forks Xvfb on the first free display number and waits until Xvfb reports, through a pipe, that
 * it is ready; its destructor stops it. timeStartup drains old events and takes baseline probe
 * pixels. It then launches the program and samples the probes after each map or damage burst. From
 * the looks it records, the first frame is the start of the last run that matches the settled
 * pixels. It reads RssAnon and then kills the program. makeTempDir and removeTree create and
 * delete the working directories.
 */
#include "XWatcher.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace tv::bench {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Reads through a 1x1 image and keeps the low 24 bits, so colours on the 24-bit screen compare
// cleanly; a failed read gives 0, the same value as black.
unsigned long pixelAt(Display* d, Window root, int x, int y) {
    XImage* img = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return 0;
    unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
}

// Reads /proc/<pid>/status one word at a time. Returns -1 when the file cannot be read or the key
// is absent.
long rssAnonKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key) {
        if (key == "RssAnon:") {
            long kib = -1;
            in >> kib;
            return kib;
        }
        // Skipping the rest of a non-matching line keeps values from being read as keys.
        in.ignore(1 << 16, '\n');
    }
    return -1;
}

// SIGTERM, then up to 200 polls at 10 ms (about 2 s) before SIGKILL; the last blocking waitpid
// reaps the child.
void stop(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

PrivateXServer::PrivateXServer(int width, int height) {
    // A display number of our own, well away from the usual ones and from other programs
    // running tests on this machine at the same time.
    const int first = 300 + static_cast<int>(::getpid() % 400);
    // Tries 50 numbers and stops once a server is up (pid_ > 0). For example, pid 12345 gives
    // 12345 % 400 = 345, so it tries :645 to :694.
    for (int n = first; n < first + 50 && pid_ <= 0; ++n) {
        if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        int fds[2];
        // On failure pid_ stays -1, so ok() reports false.
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            std::string number = ":";
            number += std::to_string(n);
            std::string fd = std::to_string(fds[1]);
            std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::execlp("Xvfb", "Xvfb", number.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                     screen.c_str(), "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes its display number once it accepts connections; nothing when it failed.
        std::string written;
        char c;
        // The parent closed its write end first, so EOF arrives when Xvfb exits and this read
        // cannot block forever.
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            written += c;
        ::close(fds[0]);
        // Nothing was written, so Xvfb or exec failed; the child is reaped and the next number is
        // tried.
        if (written.empty()) {
            stop(pid_);
            pid_ = -1;
            continue;
        }
        // The name comes from the number tried, not from what Xvfb wrote; for example n = 645
        // gives ":645".
        std::string display = std::to_string(n);
        display.insert(display.begin(), ':');
        display_ = std::move(display);
    }
}

// stop ignores pid_ <= 0, so a server that never started needs no special case.
PrivateXServer::~PrivateXServer() {
    stop(pid_);
}

std::optional<StartupTiming> timeStartup(const std::string& display, const std::string& program,
                                         const std::string& workDir,
                                         const std::vector<ProbePoint>& probes,
                                         std::chrono::milliseconds timeout) {
    Display* d = XOpenDisplay(display.c_str());
    // Up to 100 tries at 20 ms, about 2 s.
    for (int i = 0; !d && i < 100; ++i) { // a server that has just started may need a moment
        ::usleep(20000);
        d = XOpenDisplay(display.c_str());
    }
    if (!d) {
        std::fprintf(stderr, "cannot open display %s\n", display.c_str());
        return std::nullopt;
    }
    // damageEvent is the extension's base event code; notifications arrive as damageEvent +
    // XDamageNotify.
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
        std::fprintf(stderr, "no damage extension on %s\n", display.c_str());
        XCloseDisplay(d);
        return std::nullopt;
    }
    Window root = DefaultRootWindow(d);
    // SubstructureNotifyMask on the root reports MapNotify for top-level windows.
    XSelectInput(d, root, SubstructureNotifyMask);
    Damage damage = XDamageCreate(d, root, XDamageReportRawRectangles);
    // The sync and drain drop events queued before launch, so they are not mistaken for the
    // program's.
    XSync(d, False);
    while (XPending(d)) {
        XEvent ev;
        XNextEvent(d, &ev);
    }
    auto readProbes = [&] {
        std::vector<unsigned long> v;
        for (const ProbePoint& p : probes)
            v.push_back(pixelAt(d, root, p.x, p.y));
        return v;
    };
    // Baseline: a look counts as a change only if it differs from these pixels.
    const std::vector<unsigned long> before = readProbes();

    // t0 is taken before fork, so every time includes process creation.
    const auto t0 = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        // If chdir or exec fails, no window is mapped, lastChangeMs stays -1, and the call returns
        // nothing at the timeout.
        if (::chdir(workDir.c_str()) != 0)
            ::_exit(126);
        ::setenv("DISPLAY", display.c_str(), 1);
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // Every look at the probes after the map, with its time. A program may show a placeholder
    // first (a plain fill, a half-painted window); its first frame is the moment the probes
    // took the colours they keep once it has settled.
    struct Look {
        double ms;
        std::vector<unsigned long> pixels;
    };
    std::vector<Look> looks;
    StartupTiming timing;
    bool mapped = false;
    double lastChangeMs = -1;
    constexpr double settleMs = 300; // probes unchanged for this long: the program has settled
    const int fd = ConnectionNumber(d);
    for (;;) {
        const double now = msSince(t0);
        if (now >= timeout.count())
            break;
        if (lastChangeMs >= 0 && now - lastChangeMs >= settleMs)
            break;
        // Waits at most 20 ms on the connection, so the timeout and settle checks run even when no
        // events come.
        if (!XPending(d)) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 20);
            if (!XPending(d))
                continue;
        }
        XEvent ev;
        XNextEvent(d, &ev);
        bool look = false;
        if (ev.type == MapNotify && !mapped) {
            XWindowAttributes a;
            // Windows smaller than 200x200 neither start the timing nor enable looks.
            if (XGetWindowAttributes(d, ev.xmap.window, &a) && a.width >= 200 && a.height >= 200) {
                mapped = true;
                timing.mapMs = msSince(t0);
                // Drawing into the program's window is reported on that window.
                XDamageCreate(d, ev.xmap.window, XDamageReportRawRectangles);
                XSync(d, False);
                look = true;
            }
        } else if (ev.type == damageEvent + XDamageNotify && mapped) {
            look = true;
        }
        if (!look)
            continue;
        // Damage comes in bursts of rectangles: one look for what is queued now.
        while (XPending(d)) {
            XEvent next;
            XPeekEvent(d, &next);
            if (next.type != damageEvent + XDamageNotify)
                break;
            XNextEvent(d, &next);
        }
        Look l{msSince(t0), readProbes()};
        // lastChangeMs moves only when the pixels differ from the baseline and from the previous
        // look. For example, a baseline B followed by looks P, P, S sets it at the first P and at
        // S.
        if (l.pixels != before && (looks.empty() || looks.back().pixels != l.pixels))
            lastChangeMs = l.ms;
        looks.push_back(std::move(l));
    }
    // Needs at least one change from the baseline.
    bool painted = lastChangeMs >= 0;
    if (painted) {
        // The pixels read after the loop are taken as the settled picture.
        const std::vector<unsigned long> settled = readProbes();
        // The start of the last run of looks that already showed the settled picture.
        std::size_t first = looks.size();
        // Walks back over trailing looks equal to settled. For looks P, S, S, first = 1 and
        // firstFrameMs = looks[1].ms; if the last look differs, first = size and there is no
        // result.
        while (first > 0 && looks[first - 1].pixels == settled)
            --first;
        painted = first < looks.size();
        if (painted)
            timing.firstFrameMs = looks[first].ms;
        // Read before stop, while the process still exists.
        timing.rssAnonKiB = rssAnonKiB(pid);
    }
    stop(pid);
    XDamageDestroy(d, damage);
    XCloseDisplay(d);
    if (!painted)
        return std::nullopt;
    return timing;
}

std::string makeTempDir(const std::string& prefix) {
    // mkdtemp fills in XXXXXX in place; an empty string means failure.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void removeTree(const std::string& path) {
    std::error_code ec;
    // The error_code overload turns a missing path or a failed removal into silence.
    std::filesystem::remove_all(path, ec);
}

} // namespace tv::bench
