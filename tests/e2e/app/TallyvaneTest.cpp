// The real program on a private X server: start-up in an empty directory, the window's place
// and title, the database file, the theme button, maximise and restore, closing, and a start
// where the database cannot be created. Screenshots of the main window in three colour schemes
// go to shotsDir().

#include "E2eSupport.h"
#include "XWatch.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// The window on a 1920 x 1080 screen and its client area inside the 3-pixel frame.
constexpr int kLeft = 5, kTop = 5, kWidth = 1905, kHeight = 1025;
constexpr int kClientX = kLeft + 3, kClientY = kTop + 3, kClientW = kWidth - 6,
              kClientH = kHeight - 6;

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Tallyvane : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << x_.error();
        // A copy of the program of its own, so the theme file beside it belongs to this test.
        root_ = makeTempDir("tv-e2e-app");
        binDir_ = fs::path(root_) / "bin";
        workDir_ = fs::path(root_) / "work";
        fs::create_directories(binDir_);
        fs::create_directories(workDir_);
        fs::copy_file(TV_PROGRAM_TALLYVANE, binDir_ / "tallyvane");
    }
    void TearDown() override {
        if (app_ && app_->running())
            app_->kill();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void start() {
        app_ = std::make_unique<Process>(std::vector<std::string>{(binDir_ / "tallyvane").string()},
                                         workDir_.string(), x_.display());
        ASSERT_TRUE(app_->started());
        auto w = waitForWindow(x_.display(), kTitle);
        ASSERT_TRUE(w.has_value()) << app_->output();
        window_ = *w;
        // The first frame is on the screen once the title bar's colour shows.
        ASSERT_TRUE(eventually([&] {
            auto p = screenPixel(x_.display(), kClientX + 600, kClientY + 1);
            return p && *p != 0;
        })) << app_->output();
    }
    void click(int x, int y) {
        ASSERT_TRUE(xdotool(x_.display(), {"mousemove", std::to_string(x), std::to_string(y)}));
        ASSERT_TRUE(xdotool(x_.display(), {"click", "1"}));
    }
    std::optional<Geometry> geometry() { return windowGeometry(x_.display(), window_); }
    bool geometryIs(int x, int y, int w, int h) {
        return eventually([&] {
            auto g = geometry();
            return g && g->x == x && g->y == y && g->width == w && g->height == h;
        });
    }
    void closeAndExpectZero() {
        // The close button: the last of three 24-pixel squares, 5 pixels from the right.
        auto g = geometry();
        ASSERT_TRUE(g.has_value());
        click(g->x + 3 + (g->width - 6) - 5 - 12, g->y + 3 + 20);
        auto status = app_->wait(20s);
        EXPECT_EQ(status, std::optional<int>(0)) << app_->output();
    }
    void shot(const std::string& name) {
        EXPECT_TRUE(screenshot(x_.display(), shotsDir() + "/" + name));
    }

    XServer x_;
    std::string root_;
    fs::path binDir_, workDir_;
    std::unique_ptr<Process> app_;
    std::string window_;
};

TEST_F(Tallyvane, StartsInAnEmptyDirectoryWithItsDatabaseAndWindow) {
    start();
    EXPECT_TRUE(geometryIs(kLeft, kTop, kWidth, kHeight));
    shot("main-darkblue.png");

    const fs::path db = workDir_ / "Tallyvane.db";
    ASSERT_TRUE(fs::exists(db));
    struct stat st {};
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> tables;
    sqlite3_exec(
        handle,
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER "
        "BY name",
        [](void* out, int, char** values, char**) {
            static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
            return 0;
        },
        &tables, nullptr);
    sqlite3_close(handle);
    EXPECT_EQ(tables, (std::vector<std::string>{
                          "clients", "clienttaxdetails", "contractorprofile", "invoices",
                          "issuedinvoicelines", "issuedinvoiceparties", "issuedinvoices",
                          "passwords", "payments", "timesheet", "users", "vendortaxdetails"}));
    // From the start, before anyone signs in or types a password: no core file.
    std::ifstream limits("/proc/" + std::to_string(app_->pid()) + "/limits");
    std::string line, soft, hard;
    while (std::getline(limits, line))
        if (line.rfind("Max core file size", 0) == 0)
            std::istringstream(line.substr(18)) >> soft >> hard;
    EXPECT_EQ(soft + " " + hard, "0 0");
    closeAndExpectZero();
}

// Task bars and start-up notification read the title, class and icons as the window maps: the
// X server's own order of events shows them set before the map, and none changed after it.
TEST_F(Tallyvane, TheMainWindowHasItsTitleClassAndIconsBeforeItMaps) {
    XWatch watch(x_.display());
    ASSERT_TRUE(watch.ok());
    start();
    unsigned long window = 0;
    for (unsigned long w : mappedWindows(watch))
        if (std::to_string(w) == window_)
            window = w;
    ASSERT_NE(window, 0ul) << "the watcher saw the main window map";
    MapOrder order = mapOrderOf(watch, window);
    ASSERT_FALSE(order.followedLate) << "mapped before the watcher could follow it";
    for (const char* atom : {"WM_NAME", "_NET_WM_NAME", "WM_CLASS", "_NET_WM_ICON"}) {
        EXPECT_TRUE(order.setBeforeMap.count(atom)) << "mapped without " << atom;
        EXPECT_FALSE(order.changedAfterMap.count(atom)) << atom << " changed after the map";
    }
    EXPECT_EQ(order.valuesAtMap["_NET_WM_NAME"], kTitle);
    EXPECT_EQ(order.valuesAtMap["WM_CLASS"], "org.tallyvane.Tallyvane\norg.tallyvane.Tallyvane");
    EXPECT_GT(std::atoi(order.valuesAtMap["_NET_WM_ICON"].c_str()), 128 * 128);
    closeAndExpectZero();
}

// While the sign-in screen waits, a blink of the caret is drawn as the caret alone: a compositor
// learns of a few pixels twice a second, not of the whole window. Ten seconds on, the caret rests
// shown and nothing is drawn at all.
TEST_F(Tallyvane, ACaretBlinkDamagesOnlyTheCaretAndTheBlinkingStops) {
    XWatch watch(x_.display());
    ASSERT_TRUE(watch.ok());
    start();
    const unsigned long window = std::stoul(window_);
    auto damage = [&] {
        std::vector<XWatch::Event> out;
        for (const XWatch::Event& e : watch.events())
            if (e.window == window && e.kind == XWatch::Event::Kind::Damaged)
                out.push_back(e);
        return out;
    };
    const std::size_t atFirstFrame = damage().size();
    std::vector<XWatch::Event> seen;
    ASSERT_TRUE(eventually([&] { return (seen = damage()).size() >= atFirstFrame + 4; }))
        << "the caret blinks";
    // The last three: blinks, each the caret's thin rectangle and all in one place.
    for (std::size_t i = seen.size() - 3; i < seen.size(); ++i) {
        EXPECT_LE(seen[i].width, 4) << i;
        EXPECT_LE(seen[i].height, 40) << i;
        EXPECT_EQ(seen[i].x, seen.back().x);
        EXPECT_EQ(seen[i].y, seen.back().y);
    }
    // Resting: several blinks' time goes by with nothing drawn, once it has blinked for a good
    // while (the last blink comes half a second before the ten seconds end, the rest after).
    ASSERT_TRUE(eventually(
        [&] {
            seen = damage();
            return XWatch::Clock::now() - seen.back().when > 2s &&
                   seen.back().when - seen.front().when > 8s;
        },
        40s))
        << "the blinking stops";
    const XWatch::Event& caret = seen.back();
    const int x = kLeft + caret.x + caret.width / 2, y = kTop + caret.y + caret.height / 2;
    EXPECT_NE(screenPixel(x_.display(), x, y), screenPixel(x_.display(), x - 3, y))
        << "the caret rests shown";
    closeAndExpectZero();
}

TEST_F(Tallyvane, ThemeButtonChangesTheColoursAndRemembersThem) {
    start();
    const int probeX = kClientX + 600, probeY = kClientY + 1; // top row of the title bar
    auto before = screenPixel(x_.display(), probeX, probeY);
    ASSERT_TRUE(before.has_value());
    // The theme button: 40 x 30 at the right end of the status bar, 5 pixels in.
    click(kClientX + kClientW - 5 - 20, kClientY + kClientH - 40 + 5 + 15);
    EXPECT_TRUE(eventually([&] {
        auto after = screenPixel(x_.display(), probeX, probeY);
        return after && *after != *before;
    }));
    EXPECT_TRUE(eventually([&] { return fs::exists(binDir_ / "pluitheme.dat"); }));
    std::string saved = readFile(binDir_ / "pluitheme.dat");
    EXPECT_EQ(saved.substr(0, saved.find(':')), "beige") << saved; // the scheme after darkblue
    closeAndExpectZero();
}

// The pixels of a screen rectangle as 0xRRGGBB, row by row, from one screenshot; empty when it
// could not be read.
std::vector<unsigned> screenPixels(const std::string& display, int x, int y, int w, int h) {
    const std::string crop = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) +
                             "+" + std::to_string(y);
    // ImageMagick's txt: coder writes one "x,y: (...)  #RRGGBB  ..." line per pixel.
    auto r =
        runCommand({"import", "-window", "root", "-crop", crop, "-depth", "8", "txt:-"}, display);
    if (r.exitCode != 0)
        return {};
    std::vector<unsigned> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::size_t seen = 0;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        int px = 0, py = 0;
        const auto hash = line.find('#');
        if (line.empty() || line[0] == '#' || hash == std::string::npos ||
            std::sscanf(line.c_str(), "%d,%d:", &px, &py) != 2 || px < 0 || px >= w || py < 0 ||
            py >= h)
            continue;
        pixels[static_cast<std::size_t>(py * w + px)] =
            static_cast<unsigned>(std::stoul(line.substr(hash + 1, 6), nullptr, 16));
        ++seen;
    }
    return seen == pixels.size() ? pixels : std::vector<unsigned>{};
}

int channel(unsigned rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
}
int largestChannelGap(unsigned a, unsigned b) {
    int gap = 0;
    for (int shift : {0, 8, 16})
        gap = std::max(gap, std::abs(channel(a, shift) - channel(b, shift)));
    return gap;
}
std::string hex(unsigned rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", rgb);
    return text;
}

TEST_F(Tallyvane, ScreenshotsInTheDarkAndBeigeSchemes) {
    constexpr int barHeight = 40;
    struct Scheme {
        const char* name;
        unsigned top, bottom, text; // the title bar's colours, 0xRRGGBB
    };
    const Scheme schemes[] = {
        {"dark", 0x4E4E4E, 0x1C1C1C, 0xFFFFFF},
        {"beige", 0xE3DAC9, 0xCFC6B5, 0x000000},
    };
    for (const Scheme& scheme : schemes) {
        SCOPED_TRACE(scheme.name);
        std::ofstream(binDir_ / "pluitheme.dat") << scheme.name << ":1";
        start();

        // The bar runs from its top colour down towards its bottom colour, one fortieth of the
        // way per pixel row, across the whole width right of the caption; the caption is written
        // in the scheme's text colour.
        auto barMismatch = [&]() -> std::string {
            for (int x : {kClientX + 600, kClientX + 1200}) {
                const std::vector<unsigned> column =
                    screenPixels(x_.display(), x, kClientY, 1, barHeight);
                if (column.empty())
                    return "no screenshot";
                if (column[0] != scheme.top)
                    return "top row at x=" + std::to_string(x) + " is " + hex(column[0]);
                for (int row = 1; row < barHeight; ++row) {
                    unsigned expected = 0;
                    for (int shift : {0, 8, 16}) {
                        const int a = channel(scheme.top, shift), b = channel(scheme.bottom, shift);
                        expected |= static_cast<unsigned>(a + (b - a) * row / barHeight) << shift;
                    }
                    if (largestChannelGap(column[static_cast<std::size_t>(row)], expected) > 1)
                        return "row " + std::to_string(row) + " at x=" + std::to_string(x) +
                               " is " + hex(column[static_cast<std::size_t>(row)]) + ", not " +
                               hex(expected);
                }
            }
            const int captionLeft = kClientX + 47, captionWidth = 350;
            const std::vector<unsigned> caption =
                screenPixels(x_.display(), captionLeft, kClientY, captionWidth, barHeight);
            if (caption.empty())
                return "no screenshot";
            int inText = 0;
            for (unsigned p : caption)
                inText += largestChannelGap(p, scheme.text) <= 40;
            if (inText < 40)
                return "the caption shows " + std::to_string(inText) + " pixels in " +
                       hex(scheme.text);
            return {};
        };
        std::string mismatch;
        EXPECT_TRUE(eventually([&] { return (mismatch = barMismatch()).empty(); })) << mismatch;
        shot(std::string("main-") + scheme.name + ".png");
        closeAndExpectZero();
    }
}

TEST_F(Tallyvane, MaximiseThenRestoreReturnsToTheWindowsRectangle) {
    start();
    ASSERT_TRUE(geometryIs(kLeft, kTop, kWidth, kHeight));
    // The maximise button: the middle square.
    click(kClientX + kClientW - 5 - 24 - 12, kClientY + 20);
    EXPECT_TRUE(geometryIs(1, 1, 1919, 1039));
    click(1 + 3 + (1919 - 6) - 5 - 24 - 12, 1 + 3 + 20);
    EXPECT_TRUE(geometryIs(kLeft, kTop, kWidth, kHeight));
    closeAndExpectZero();
}

TEST_F(Tallyvane, StartsWhereTheDatabaseCannotBeCreated) {
    fs::create_directory(workDir_ / "Tallyvane.db"); // the name is taken by a directory
    start();
    // The message box that says the file cannot be opened; Enter closes it.
    auto box = waitForWindow(x_.display(), "^Tallyvane$");
    ASSERT_TRUE(box.has_value()) << app_->output();
    xdotool(x_.display(), {"windowactivate", "--sync", *box});
    xdotool(x_.display(), {"key", "--window", *box, "Return"});
    EXPECT_TRUE(eventually([&] {
        auto r = runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Tallyvane$"},
                            x_.display(), 5s);
        return r.exitCode != 0 || r.output.empty();
    }));
    EXPECT_TRUE(geometryIs(kLeft, kTop, kWidth, kHeight));
    EXPECT_TRUE(fs::is_directory(workDir_ / "Tallyvane.db"));
    closeAndExpectZero();
}

} // namespace
} // namespace tv::e2e
