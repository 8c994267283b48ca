// The program at home on a desktop: under a window manager (openbox on Xvfb) and under a
// Wayland compositor (weston with XWayland, on its headless back end, and on its X back end
// where it takes a pointer), its windows carry their title, icon and class from the moment they
// map, the launch feedback is ended, the main window and a dialog lie wholly on the screen and
// inside the desktop's work area (also when that changes), and the title bar's minimise,
// maximise, restore and close work there.

#include "E2eSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppId = "org.tallyvane.Tallyvane";
constexpr const char* kStartupId = "tallyvane-e2e-launch_TIME0";

// A program's full path, found on PATH (the test starts programs without a shell).
std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path candidate = fs::path(dir) / name;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return name;
}

std::string xprop(const std::string& display, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xprop"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(argv, display, 10s).output;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The window's state as the window manager keeps it (WM_STATE): "Normal", "Iconic" or "".
std::string wmState(const std::string& display, const std::string& window) {
    const std::string out = xprop(display, {"-id", window, "WM_STATE"});
    for (const char* state : {"Normal", "Iconic", "Withdrawn"})
        if (contains(out, std::string("window state: ") + state))
            return state;
    return "";
}

// The window's outer rectangle on the screen (its frame included, if the manager gave it one).
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};
std::optional<Box> boxOf(const std::string& display, const std::string& window) {
    // xwininfo's absolute position: right also where the manager put the window into a frame.
    const auto r = runCommand({"xwininfo", "-id", window}, display, 10s);
    auto value = [&](const std::string& label) -> std::optional<int> {
        const auto at = r.output.find(label);
        if (at == std::string::npos)
            return std::nullopt;
        return std::atoi(r.output.c_str() + at + label.size());
    };
    const auto x = value("Absolute upper-left X:"), y = value("Absolute upper-left Y:");
    const auto w = value("Width:"), h = value("Height:");
    if (r.exitCode != 0 || !x || !y || !w || !h)
        return std::nullopt;
    return Box{*x, *y, *x + *w, *y + *h};
}
std::string text(const std::optional<Box>& b) {
    if (!b)
        return "(none)";
    return std::to_string(b->left) + "," + std::to_string(b->top) + " - " +
           std::to_string(b->right) + "," + std::to_string(b->bottom);
}
bool inside(const std::optional<Box>& b, const Box& area) {
    return b && b->left >= area.left && b->top >= area.top && b->right <= area.right &&
           b->bottom <= area.bottom && b->right > b->left && b->bottom > b->top;
}

// The shown window of the program's class with this title (empty: any), if there is one.
std::optional<std::string> findWindow(const std::string& display, const std::string& title) {
    const auto r =
        runCommand({"xdotool", "search", "--onlyvisible", "--classname", kAppId}, display, 5s);
    if (r.exitCode != 0)
        return std::nullopt;
    std::istringstream in(r.output);
    std::string id;
    while (in >> id) {
        if (title.empty())
            return id;
        std::string name = runCommand({"xdotool", "getwindowname", id}, display, 5s).output;
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        if (name == title)
            return id;
    }
    return std::nullopt;
}

// Title, class and icon as the desktop reads them off a window.
void expectIdentity(const std::string& display, const std::string& window,
                    const std::string& title) {
    const std::string props =
        xprop(display, {"-id", window, "WM_CLASS", "_NET_WM_NAME", "WM_NAME", "_NET_WM_ICON"});
    EXPECT_TRUE(contains(props, std::string("WM_CLASS(STRING) = \"") + kAppId + "\", \"" +
                                    kAppId + "\""))
        << props.substr(0, 400);
    EXPECT_TRUE(contains(props, "_NET_WM_NAME(UTF8_STRING) = \"" + title + "\""))
        << props.substr(0, 400);
    // The icon in the sizes docks and title bars use, made from the packaged icon.
    for (const char* size : {"16 x 16", "32 x 32", "48 x 48", "128 x 128"})
        EXPECT_TRUE(contains(props, std::string("Icon (") + size + ")")) << size;
}

// Points of the program's own title bar (window coordinates): its buttons are 24 pixels square,
// right-aligned 5 pixels from the client area's edge, the bar 40 high inside a 3-pixel frame.
struct TitleButtons {
    int minimizeX, maximizeX, closeX, y;
};
TitleButtons titleButtons(const Box& window) {
    const int right = window.right - 3;
    return {right - 65, right - 41, right - 17, window.top + 3 + 20};
}

// A private desktop: the X display and what runs on it.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool start(std::string& error) = 0;
    virtual std::string display() const = 0;
    virtual Box screen() const { return {0, 0, 1920, 1080}; }
    // Where pointer input is sent, and how to put the desktop's pointer where that display's is.
    virtual std::string pointerDisplay() const { return display(); }
    virtual void alignPointer() {}
    // Whether the desktop's window manager acts on a request to minimise an X window.
    virtual bool minimises() const { return true; }
};

// Xvfb with openbox as the window manager.
class OpenboxDesktop : public Desktop {
public:
    bool start(std::string& error) override {
        if (!x_.ok()) {
            error = x_.error();
            return false;
        }
        wm_ = std::make_unique<Process>(std::vector<std::string>{onPath("openbox"), "--sm-disable"},
                                        fs::temp_directory_path().string(), x_.display());
        const bool managed = eventually(
            [&] {
                return contains(xprop(x_.display(), {"-root", "_NET_SUPPORTING_WM_CHECK"}),
                                "window id");
            },
            20s);
        if (!managed)
            error = "openbox did not start: " + wm_->output();
        return managed;
    }
    std::string display() const override { return x_.display(); }

private:
    XServer x_;
    std::unique_ptr<Process> wm_;
};

// weston with XWayland for X clients: on its headless back end (no input devices), or nested
// as a window on an Xvfb of its own, whose pointer and keyboard it takes.
class WestonDesktop : public Desktop {
public:
    explicit WestonDesktop(bool nested)
        : runtime_(makeTempDir("tv-weston")) {
        fs::permissions(runtime_, fs::perms::owner_all);
        if (nested)
            outer_ = std::make_unique<XServer>();
    }
    ~WestonDesktop() override {
        weston_.reset();
        std::error_code ec;
        fs::remove_all(runtime_, ec);
    }
    bool start(std::string& error) override {
        if (outer_ && !outer_->ok()) {
            error = outer_->error();
            return false;
        }
        const std::string socket = "tv-e2e-" + std::to_string(::getpid());
        std::vector<std::string> argv{onPath("weston"), "--xwayland", "--socket=" + socket,
                                      "--width=1920", "--height=1080", "--idle-time=0"};
        if (outer_) {
            argv.push_back("--backend=x11-backend.so");
            argv.push_back("--use-pixman");
        } else {
            argv.push_back("--backend=headless-backend.so");
        }
        weston_ = std::make_unique<Process>(argv, runtime_, outer_ ? outer_->display() : "",
                                            std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_});
        // weston says which X display its XWayland listens on.
        const bool listening = eventually(
            [&] {
                const std::string log = weston_->output();
                const auto at = log.find("xserver listening on display ");
                if (at == std::string::npos)
                    return false;
                std::istringstream in(log.substr(at + 29));
                in >> display_;
                return !display_.empty();
            },
            30s);
        if (!listening) {
            error = "weston with XWayland did not start: " + weston_->output();
            return false;
        }
        // Its X window manager is up once it claims the screen.
        const bool managed = eventually(
            [&] {
                return contains(xprop(display_, {"-root", "_NET_SUPPORTING_WM_CHECK"}),
                                "window id");
            },
            20s);
        if (!managed)
            error = "weston's X window manager did not start: " + weston_->output();
        return managed;
    }
    std::string display() const override { return display_; }
    // Nested, weston's window covers the outer screen from its origin, so a point is the same
    // on both displays; pointer input goes to the outer one.
    std::string pointerDisplay() const override {
        return outer_ ? outer_->display() : display_;
    }
    // weston's X back end moves its pointer by the differences between the motions it is sent,
    // held inside its screen: a motion to the far corner and one back to the origin leave both
    // pointers at the origin, and the motions that follow agree.
    void alignPointer() override {
        if (!outer_)
            return;
        const Box s = screen();
        xdotool(outer_->display(), {"mousemove", std::to_string(s.right - 1),
                                    std::to_string(s.bottom - 1)});
        xdotool(outer_->display(), {"mousemove", "0", "0"});
    }
    // weston's X window manager leaves a request to minimise an X window unanswered.
    bool minimises() const override { return false; }

private:
    std::string runtime_;
    std::unique_ptr<XServer> outer_;
    std::string display_;
    std::unique_ptr<Process> weston_;
};

class DesktopTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "openbox")
            desktop_ = std::make_unique<OpenboxDesktop>();
        else
            desktop_ = std::make_unique<WestonDesktop>(GetParam() == "weston_on_x11");
        std::string error;
        ASSERT_TRUE(desktop_->start(error)) << error;
        display_ = desktop_->display();
        workDir_ = makeTempDir("tv-e2e-desktop");
    }
    void TearDown() override {
        app_.reset();
        watcher_.reset();
        desktop_.reset();
        std::error_code ec;
        fs::remove_all(workDir_, ec);
    }

    // Records what is sent to the root window (the launch feedback's messages, requests to the
    // window manager), from before the program starts: a property of our own is set until the
    // recorder shows it.
    void watchRoot() {
        watcher_ = std::make_unique<Process>(
            std::vector<std::string>{onPath("xev"), "-root", "-event", "property", "-event",
                                     "substructure"},
            workDir_, display_);
        ASSERT_TRUE(eventually([&] {
            xprop(display_, {"-root", "-f", "_TV_E2E_PROBE", "8s", "-set", "_TV_E2E_PROBE", "x"});
            return contains(watcher_->output(), "_TV_E2E_PROBE");
        })) << watcher_->output();
    }

    void launch() {
        app_ = std::make_unique<Process>(
            std::vector<std::string>{TV_PROGRAM_TALLYVANE}, workDir_, display_,
            std::vector<std::string>{"GTK_IM_MODULE=gtk-im-context-simple",
                                     std::string("DESKTOP_STARTUP_ID=") + kStartupId});
        ASSERT_TRUE(app_->started());
    }

    // Starts the program as a desktop launches it and checks, the first moment a window of its
    // class is shown, its title, class and icon, and that the launch feedback ends.
    void startRecognised(std::optional<std::string>& window) {
        ASSERT_NO_FATAL_FAILURE(watchRoot());
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_TRUE(
            eventually([&] { return (window = findWindow(display_, "")).has_value(); }, 30s))
            << app_->output();
        expectIdentity(display_, *window, kTitle);
        // The program sent the launch's "remove" message.
        EXPECT_TRUE(
            eventually([&] { return contains(watcher_->output(), "_NET_STARTUP_INFO"); }))
            << watcher_->output();
    }

    std::string shotPath(const std::string& name) {
        return (fs::path(shotsDir()) / ("desktop-" + GetParam() + "-" + name + ".png")).string();
    }

    std::unique_ptr<Desktop> desktop_;
    std::string display_;
    std::string workDir_;
    std::unique_ptr<Process> watcher_;
    std::unique_ptr<Process> app_;
};

TEST_P(DesktopTest, TheMainWindowIsRecognisedAndLiesWhollyOnTheScreen) {
    std::optional<std::string> window;
    ASSERT_NO_FATAL_FAILURE(startRecognised(window));
    const Box screen = desktop_->screen();
    EXPECT_TRUE(eventually([&] { return inside(boxOf(display_, *window), screen); }))
        << text(boxOf(display_, *window));
    screenshot(display_, shotPath("main"));
}

// Worked by the pointer: under openbox, and under weston on its X back end (its headless back
// end has no input devices, so XWayland refuses pointer warps there).
class TitleBarTest : public DesktopTest {
protected:
    // Clicks one of the program's title-bar buttons where the window is now.
    void clickTitleButton(const std::string& window, int TitleButtons::*button) {
        const auto box = boxOf(display_, window);
        ASSERT_TRUE(box);
        const TitleButtons at = titleButtons(*box);
        desktop_->alignPointer();
        ASSERT_TRUE(xdotool(desktop_->pointerDisplay(),
                            {"mousemove", std::to_string(at.*button), std::to_string(at.y),
                             "click", "1"}));
    }
};

TEST_P(TitleBarTest, MinimisesMaximisesRestoresAndCloses) {
    std::optional<std::string> window;
    ASSERT_NO_FATAL_FAILURE(startRecognised(window));
    const Box screen = desktop_->screen();
    ASSERT_TRUE(eventually([&] { return inside(boxOf(display_, *window), screen); }));

    // Minimise: the desktop is asked, and where it minimises X windows the window goes to the
    // task list and comes back through the desktop.
    ASSERT_NO_FATAL_FAILURE(clickTitleButton(*window, &TitleButtons::minimizeX));
    EXPECT_TRUE(eventually([&] { return contains(watcher_->output(), "WM_CHANGE_STATE"); }))
        << watcher_->output();
    if (desktop_->minimises()) {
        EXPECT_TRUE(eventually([&] { return wmState(display_, *window) == "Iconic"; }))
            << wmState(display_, *window);
        xdotool(display_, {"windowactivate", *window});
        EXPECT_TRUE(eventually([&] { return wmState(display_, *window) == "Normal"; }))
            << wmState(display_, *window);
    }

    // Maximise fills the screen's work area and stays on it, also where the desktop refuses to
    // let a program move its windows (weston); restore puts the window back where it was.
    const auto before = boxOf(display_, *window);
    ASSERT_TRUE(before);
    ASSERT_NO_FATAL_FAILURE(clickTitleButton(*window, &TitleButtons::maximizeX));
    EXPECT_TRUE(eventually([&] {
        auto b = boxOf(display_, *window);
        return inside(b, screen) && b->right - b->left > before->right - before->left;
    })) << text(boxOf(display_, *window));
    screenshot(display_, shotPath("maximised"));
    ASSERT_NO_FATAL_FAILURE(clickTitleButton(*window, &TitleButtons::maximizeX));
    EXPECT_TRUE(eventually([&] {
        auto b = boxOf(display_, *window);
        return b && b->left == before->left && b->top == before->top &&
               b->right == before->right && b->bottom == before->bottom;
    })) << text(boxOf(display_, *window)) << " (was " << text(before) << ")";

    // The desktop's own minimise request works as well.
    if (desktop_->minimises()) {
        xdotool(display_, {"windowminimize", *window});
        EXPECT_TRUE(eventually([&] { return wmState(display_, *window) == "Iconic"; }));
        xdotool(display_, {"windowactivate", *window});
        EXPECT_TRUE(eventually([&] { return wmState(display_, *window) == "Normal"; }));
    }

    // Close from the title bar: the program ends normally.
    ASSERT_NO_FATAL_FAILURE(clickTitleButton(*window, &TitleButtons::closeX));
    EXPECT_EQ(app_->wait(20s), std::optional<int>(0)) << app_->output();
}

// Checks that need openbox's X server.
class WindowManagerTest : public DesktopTest {};

// A panel of 64 pixels at the top (the work area the desktop announces) keeps the main window
// and a dialog below it; when the panel moves to the bottom, the window follows. Weston's window
// manager announces no work area, so this is set by hand on the X server with openbox.
TEST_P(WindowManagerTest, TheWindowsKeepToTheWorkAreaAndFollowItWhenItChanges) {
    xprop(display_, {"-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                     "0, 64, 1920, 1016"});
    ASSERT_NO_FATAL_FAILURE(launch());
    std::optional<std::string> window;
    ASSERT_TRUE(eventually([&] { return (window = findWindow(display_, kTitle)).has_value(); },
                           30s))
        << app_->output();
    const Box topPanel{0, 64, 1920, 1080};
    EXPECT_TRUE(eventually([&] { return inside(boxOf(display_, *window), topPanel); }))
        << text(boxOf(display_, *window));

    // The first-account form, then the dialog of the toolbar's "Change Password".
    auto box = boxOf(display_, *window);
    ASSERT_TRUE(box);
    const int contentX = box->left + 3, contentY = box->top + 43;
    const int contentW = box->right - box->left - 6, contentH = box->bottom - box->top - 86;
    const auto columns = tracks({-1, 300, -1}, contentW, 10, false);
    const auto rows =
        tracks({-1, 40, 30, 30, 30, 30, 30, 30, 30, 30, 10, 35, 20, 30, 30, -1}, contentH, 10, true);
    // Painted once the form's title band shows.
    ASSERT_TRUE(eventually([&] {
        auto p = screenPixel(display_, contentX + columns[1].middle(), contentY + rows[1].start + 2);
        auto bg = screenPixel(display_, contentX + 5, contentY + 5);
        return p && bg && *p != *bg;
    })) << app_->output();
    const int fieldX = contentX + columns[1].middle();
    auto fill = [&](int row, const std::string& value) {
        xdotool(display_, {"mousemove", std::to_string(fieldX),
                           std::to_string(contentY + rows[row].middle()), "click", "1"});
        // The X server hands the program the click before the keys: no pause needed.
        xdotool(display_, {"key", "ctrl+a", "BackSpace"});
        xdotool(display_, {"type", "--delay", "20", value});
    };
    fill(3, "Casey Jones");
    fill(5, "Sunny Day 42");
    fill(7, "Sunny Day 42");
    fill(9, "casey@example.com");
    xdotool(display_, {"mousemove", std::to_string(fieldX),
                       std::to_string(contentY + rows[11].middle()), "click", "1"});
    const fs::path db = fs::path(workDir_) / "Tallyvane.db";
    ASSERT_TRUE(eventually([&] { return fs::exists(db) && !Db(db, true).rows("SELECT username FROM users").empty(); }))
        << app_->output();
    std::optional<std::string> dialog;
    ASSERT_TRUE(eventually(
        [&] {
            xdotool(display_, {"mousemove", std::to_string(contentX + 200),
                               std::to_string(contentY + 22), "click", "1"});
            return (dialog = findWindow(display_, "Change Password")).has_value();
        },
        20s))
        << app_->output();
    expectIdentity(display_, *dialog, "Change Password");
    EXPECT_TRUE(eventually([&] { return inside(boxOf(display_, *dialog), topPanel); }))
        << text(boxOf(display_, *dialog));
    screenshot(display_, shotPath("dialog"));
    xdotool(display_, {"key", "Escape"});
    EXPECT_TRUE(eventually([&] { return !findWindow(display_, "Change Password"); }));

    // The panel moves to the bottom: the window follows into the new work area.
    xprop(display_, {"-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                     "0, 0, 1920, 1000"});
    const Box bottomPanel{0, 0, 1920, 1000};
    EXPECT_TRUE(eventually([&] { return inside(boxOf(display_, *window), bottomPanel); }))
        << text(boxOf(display_, *window));
    screenshot(display_, shotPath("followed"));
}

// A 3840 x 2160 screen at GDK_SCALE=2 shows the sign-in screen as a 1920 x 1080 one does at
// scale 1: the same place and size (in its own pixels), the same picture, only finer.
TEST(HighResolutionScreen, TheSignInScreenFillsA4kScreenAtScale2AsAnOrdinaryOneAtScale1) {
    struct Run {
        int width, height;
        std::string scale;
        std::optional<Box> window;
        std::string shot;
    };
    Run runs[] = {{1920, 1080, "1", {}, ""}, {3840, 2160, "2", {}, ""}};
    for (Run& run : runs) {
        XServer x(run.width, run.height);
        ASSERT_TRUE(x.ok()) << x.error();
        const std::string work = makeTempDir("tv-e2e-scale");
        {
            Process app({TV_PROGRAM_TALLYVANE}, work, x.display(),
                        {"GTK_IM_MODULE=gtk-im-context-simple", "GDK_SCALE=" + run.scale});
            std::optional<std::string> window;
            ASSERT_TRUE(eventually([&] { return (window = findWindow(x.display(), kTitle)).has_value(); },
                                   30s))
                << app.output();
            run.window = boxOf(x.display(), *window);
            // Painted once the sign-in card's title band shows (at the scale's own pixels).
            const int n = std::stoi(run.scale);
            const int bandX = (kContentX + loginColumns[1].middle()) * n;
            const int bandY = (kContentY + firstAccountRows[1].start + 2) * n;
            ASSERT_TRUE(eventually([&] {
                auto p = screenPixel(x.display(), bandX, bandY);
                auto bg = screenPixel(x.display(), (kContentX + 5) * n, (kContentY + 5) * n);
                return p && bg && *p != *bg;
            })) << app.output();
            run.shot = (fs::path(shotsDir()) / ("signin-" + std::to_string(run.width) + "x" +
                                                 std::to_string(run.height) + "-scale" +
                                                 run.scale + ".png"))
                           .string();
            ASSERT_TRUE(screenshot(x.display(), run.shot));
        }
        std::error_code ec;
        fs::remove_all(work, ec);
    }
    ASSERT_TRUE(runs[0].window && runs[1].window);
    EXPECT_EQ(runs[1].window->left, 2 * runs[0].window->left);
    EXPECT_EQ(runs[1].window->top, 2 * runs[0].window->top);
    EXPECT_EQ(runs[1].window->right, 2 * runs[0].window->right);
    EXPECT_EQ(runs[1].window->bottom, 2 * runs[0].window->bottom);

    // The fine screen, each 2 x 2 block averaged, against the ordinary one.
    const auto ordinary = loadPng(runs[0].shot);
    const auto fine = loadPng(runs[1].shot);
    ASSERT_TRUE(ordinary && fine);
    long off = 0, total = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            int worst = 0;
            for (int shift : {16, 8, 0}) {
                int sum = 0;
                for (int d = 0; d < 4; ++d)
                    sum += (fine->at(2 * x + d % 2, 2 * y + d / 2) >> shift) & 0xFF;
                worst = std::max(worst, std::abs(sum / 4 - int((ordinary->at(x, y) >> shift) & 0xFF)));
            }
            off += worst > 96;
            ++total;
        }
    EXPECT_LT(off, total / 1000) << off << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopTest, ::testing::Values("openbox", "weston"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });
INSTANTIATE_TEST_SUITE_P(Desktops, TitleBarTest, ::testing::Values("openbox", "weston_on_x11"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });
INSTANTIATE_TEST_SUITE_P(Desktops, WindowManagerTest, ::testing::Values("openbox"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

} // namespace
} // namespace tv::e2e
