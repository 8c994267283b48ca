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

extern char** environ;

namespace tv::e2e {

namespace {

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
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
            env.emplace_back(*e);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("GDK_BACKEND=x11");
    for (const auto& x : extra)
        env.push_back(x);
    return env;
}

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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

void sleepFor(std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
}

XServer::XServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "pipe failed";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fdText = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        error_ = "fork failed";
        return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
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
        if (!waitPid(pid_, 5s)) {
            ::kill(pid_, SIGKILL);
            waitPid(pid_, 5s);
        }
    }
}

CommandResult runCommand(const std::vector<std::string>& argv, const std::string& display,
                         std::chrono::milliseconds timeout) {
    CommandResult result;
    char outPath[] = "/tmp/tv-e2e-cmd-XXXXXX";
    const int outFd = mkstemp(outPath);
    if (outFd < 0)
        return result;
    auto args = argv;
    auto env = childEnvironment(display, {});
    const int pid = fork();
    if (pid == 0) {
        dup2(outFd, 1);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 2);
        auto a = cStrings(args);
        auto e = cStrings(env);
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
    result.output = readFile(outPath);
    unlink(outPath);
    return result;
}

Process::Process(const std::vector<std::string>& argv, const std::string& workDir,
                 const std::string& display, const std::vector<std::string>& extraEnv) {
    char logPath[] = "/tmp/tv-e2e-log-XXXXXX";
    const int logFd = mkstemp(logPath);
    if (logFd < 0)
        return;
    logPath_ = logPath;
    auto args = argv;
    auto env = childEnvironment(display, extraEnv);
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(logFd, 1);
        dup2(logFd, 2);
        auto a = cStrings(args);
        auto e = cStrings(env);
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
    if (pid_ <= 0 || status_)
        return false;
    status_ = waitPid(pid_, 0ms);
    return !status_;
}

std::optional<int> Process::wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0)
        return -1;
    if (!status_)
        status_ = waitPid(pid_, timeout);
    return status_;
}

void Process::kill() {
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
    const auto hash = r.output.find('#', r.output.find('\n'));
    if (hash == std::string::npos || hash + 7 > r.output.size())
        return std::nullopt;
    return static_cast<unsigned>(std::stoul(r.output.substr(hash + 1, 6), nullptr, 16));
}

std::string makeTempDir(const std::string& prefix) {
    const auto base = std::filesystem::temp_directory_path();
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

std::string shotsDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path dir =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "tallyvane-shots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

std::vector<Span> tracks(const std::vector<int>& specs, int total, int margin, bool rows) {
    const int n = static_cast<int>(specs.size());
    int fills = 0, fixed = 0;
    for (int s : specs)
        s < 0 ? ++fills : fixed += s;
    int fill = 0;
    if (fills > 0) {
        fill = (total - 2 * margin - fixed - 5 * (n - 1)) / fills;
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
    const auto* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
}

std::optional<Picture> loadPng(const std::string& path) {
    Picture p;
    p.surface.reset(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(p.surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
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
    sqlite3_open_v2(path.c_str(), &handle_, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                    nullptr);
    // A read while the program commits waits for it instead of coming back empty.
    sqlite3_busy_timeout(handle_, 5000);
}

Db::~Db() {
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
    return out;
}

void ProgramTest::SetUp() {
    ASSERT_TRUE(x_.ok()) << x_.error();
    workDir_ = makeTempDir("tv-e2e-" + name_);
    dbPath_ = std::filesystem::path(workDir_) / "Tallyvane.db";
}

void ProgramTest::TearDown() {
    if (app_ && app_->running())
        app_->kill();
    std::error_code ec;
    std::filesystem::remove_all(workDir_, ec);
}

void ProgramTest::start(const std::string& program, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = extraEnv;
    env.push_back("GTK_IM_MODULE=gtk-im-context-simple");
    app_ =
        std::make_unique<Process>(std::vector<std::string>{program}, workDir_, x_.display(), env);
    ASSERT_TRUE(app_->started());
    ASSERT_TRUE(waitForWindow(x_.display(), kTitle).has_value()) << app_->output();
    // Painted once the sign-in card's title band shows, in either of its modes.
    ASSERT_TRUE(eventually([&] {
        auto p = screenPixel(x_.display(), loginX(), kContentY + firstAccountRows[1].start + 2);
        auto q = screenPixel(x_.display(), loginX(), kContentY + signInRows[1].start + 2);
        auto bg = screenPixel(x_.display(), kContentX + 5, kContentY + 5);
        return p && q && bg && (*p != *bg || *q != *bg);
    })) << app_->output();
}

void ProgramTest::stop() {
    ASSERT_TRUE(app_);
    click(kContentX + kContentW - 5 - 12, kContentY - 40 + 20);
    EXPECT_EQ(app_->wait(20s), std::optional<int>(0)) << app_->output();
    app_.reset();
}

void ProgramTest::click(int x, int y) {
    ASSERT_TRUE(
        xdotool(x_.display(), {"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
    sleepFor(pace_.afterClick);
}

void ProgramTest::doubleClick(int x, int y) {
    ASSERT_TRUE(xdotool(x_.display(), {"mousemove", std::to_string(x), std::to_string(y), "click",
                                       "--repeat", "2", "--delay", "80", "1"}));
    sleepFor(pace_.afterClick);
}

void ProgramTest::key(const std::string& keys) {
    ASSERT_TRUE(xdotool(x_.display(), {"key", keys}));
    sleepFor(150ms);
}

void ProgramTest::fill(int x, int y, const std::string& text) {
    click(x, y);
    ASSERT_TRUE(xdotool(x_.display(), {"key", "ctrl+a", "BackSpace"}));
    if (!text.empty()) {
        ASSERT_TRUE(
            xdotool(x_.display(), {"type", "--delay", std::to_string(pace_.typeDelayMs), text}));
    }
    sleepFor(pace_.afterFill);
}

std::string ProgramTest::shot(const std::string& fileName) {
    const std::string path = shotsDir() + "/" + fileName;
    EXPECT_TRUE(screenshot(x_.display(), path));
    return path;
}

void ProgramTest::createAccount(const std::string& user, const std::string& password) {
    auto y = [](int row) { return kContentY + firstAccountRows[row].start + 12; };
    fill(loginX(), y(3), user);
    fill(loginX(), y(5), password);
    fill(loginX(), y(7), password);
    fill(loginX(), y(9), "casey@example.com");
    const auto before = homeMenuPixel();
    click(loginX(), kContentY + firstAccountRows[11].middle());
    ASSERT_TRUE(eventually([&] { return !Db(dbPath_, true).rows("SELECT id FROM users").empty(); }))
        << "the account was not stored\n"
        << app_->output();
    waitForHome(before);
}

void ProgramTest::signIn(const std::string& user, const std::string& password) {
    auto y = [](int row) { return kContentY + signInRows[row].start + 12; };
    fill(loginX(), y(3), user);
    fill(loginX(), y(5), password);
    const auto before = homeMenuPixel();
    click(loginX(), kContentY + signInRows[7].middle());
    waitForHome(before);
}

std::optional<unsigned> ProgramTest::homeMenuPixel() {
    return screenPixel(x_.display(), kContentX + 150, kContentY + 50 + 10 + 21);
}

void ProgramTest::waitForHome(std::optional<unsigned> before) {
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(eventually([&] {
        const auto now = homeMenuPixel();
        return now && *now != *before;
    }, 30s)) << "the home screen did not show\n"
             << app_->output();
}

} // namespace tv::e2e
