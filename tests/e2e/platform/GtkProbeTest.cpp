// The gtk backend end to end: tv_gtk_probe runs on a private X server without a window manager;
// xdotool types and clicks like a person; the probe reports what the layer received.
#include "E2eSupport.h"
#include "XWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tv::e2e {
namespace {

// The probe's layout (client coordinates of its frame), as GtkProbe.cpp lays it out.
constexpr int kEditX = 20, kEditY = 20;
constexpr int kComboX = 20, kComboY = 260;
constexpr int kCanvasX = 40, kCanvasY = 100, kCanvasW = 200, kCanvasH = 120;
constexpr int kMarkX = 80, kMarkY = 40, kMarkW = 40, kMarkH = 40; // inside the canvas
constexpr unsigned kCanvasRgb = 0x2080E0, kMarkRgb = 0xF02828, kFrameRgb = 0xECECEC;
constexpr int kButtonX = 470, kAskY = 34, kPrintY = 74, kQuitY = 114, kMoveY = 154,
              kDialogY = 194; // button centres

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class GtkProbe : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << x_.error();
        workDir_ = makeTempDir("tv-gtk-probe");
        // GTK reads its settings from here: printing offers only "Print to File", so no test
        // ever reaches a real printer of the machine it runs on.
        configDir_ = makeTempDir("tv-gtk-config");
        std::filesystem::create_directories(configDir_ + "/gtk-3.0");
        std::ofstream(configDir_ + "/gtk-3.0/settings.ini")
            << "[Settings]\ngtk-print-backends=file\n";
        const std::vector<std::string> env = {
            "XDG_CONFIG_HOME=" + configDir_,
            "CUPS_SERVER=/nonexistent/cups.sock", // and should it ask CUPS anyway: no server
            // GTK's own simple input method: no input-method daemon runs on a test server.
            "GTK_IM_MODULE=gtk-im-context-simple",
        };
        // Watching from before the probe starts: it sees the probe's first window made.
        watch_ = std::make_unique<XWatch>(x_.display());
        ASSERT_TRUE(watch_->ok());
        probe_ = std::make_unique<Process>(std::vector<std::string>{TV_PROGRAM_TV_GTK_PROBE},
                                           workDir_, x_.display(), env);
        ASSERT_TRUE(probe_->started());
        ASSERT_TRUE(eventually([&] { return !lineStartingWith("ready ").empty(); }, kStartPatience))
            << probe_->output();
        std::istringstream ready(lineStartingWith("ready ").substr(6));
        ready >> originX_ >> originY_;
        ASSERT_TRUE(waitForWindow(x_.display(), "tv-gtk-probe").has_value());
    }

    void TearDown() override {
        if (!probe_ || !probe_->running())
            return;
        // Quit through the program itself so the leak checker looks at a normal exit.
        click(kButtonX, kQuitY);
        const auto status = probe_->wait(20s);
        EXPECT_EQ(status, std::optional<int>(0)) << probe_->output();
        EXPECT_EQ(probe_->output().find("LeakSanitizer"), std::string::npos) << probe_->output();
    }

    // The latest output line that starts with `prefix` (empty when none).
    std::string lineStartingWith(const std::string& prefix) const {
        std::string found;
        for (const auto& l : lines(probe_->output()))
            if (l.rfind(prefix, 0) == 0)
                found = l;
        return found;
    }
    int countLines(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines(probe_->output()))
            n += l == line;
        return n;
    }
    bool waitForLine(const std::string& line, int times = 1) {
        return eventually([&] { return countLines(line) >= times; }, 15s);
    }

    // Clicks at a point of the frame's client area.
    void click(int x, int y, const std::string& button = "1") {
        ASSERT_TRUE(xdotool(x_.display(), {"mousemove", std::to_string(originX_ + x),
                                           std::to_string(originY_ + y), "click", button}));
    }
    // Print opens the print dialog; waits until it is painted and holds the keyboard. Without a
    // window manager it does not always take the keyboard itself, so it is given it, as a
    // person would click into it first.
    void openPrintDialog() {
        click(kButtonX, kPrintY);
        std::vector<std::string> shown;
        ASSERT_TRUE(eventually(
            [&] { return !(shown = visibleWindows(x_.display(), "^Probe report$")).empty(); },
            kStartPatience))
            << probe_->output();
        xdotool(x_.display(), {"windowfocus", shown.front()});
        ASSERT_TRUE(waitForDialog(x_.display(), "^Probe report$")) << probe_->output();
    }
    std::optional<unsigned> pixel(int x, int y) {
        return screenPixel(x_.display(), originX_ + x, originY_ + y);
    }

    XServer x_{1280, 800};
    std::unique_ptr<XWatch> watch_;
    std::string workDir_;
    std::string configDir_;
    std::unique_ptr<Process> probe_;
    int originX_ = 0;
    int originY_ = 0;
};

TEST_F(GtkProbe, TypedTextIncludingAccentsReachesTheTextField) {
    click(kEditX + 40, kEditY + 14);
    ASSERT_TRUE(xdotool(x_.display(), {"type", "--delay", "40", "Zoë café"}));
    ASSERT_TRUE(waitForLine("text Zoë café")) << probe_->output();
    // Every character arrived once, in order: one report per change.
    EXPECT_EQ(countLines("text Zoë"), 1);
    EXPECT_EQ(countLines("text Zoë caf"), 1);

    struct Step {
        std::vector<std::string> xdotoolArgs;
        std::string text; // the field's text afterwards
    };
    const std::vector<Step> steps = {
        {{"key", "BackSpace"}, "Zoë caf"},
        {{"key", "dead_acute", "e"}, "Zoë café"},           // a dead key, then the letter
        {{"key", "Multi_key", "o", "e"}, "Zoë caféœ"},      // a compose sequence
        {{"type", "--delay", "40", " ñ!"}, "Zoë caféœ ñ!"}, // keys the layout does not have
        {{"key", "shift+a"}, "Zoë caféœ ñ!A"},
    };
    for (const auto& step : steps) {
        // The same text may have been reported before (while typing it): wait for a new report.
        const std::string expected = "text " + step.text;
        const int before = countLines(expected);
        ASSERT_TRUE(xdotool(x_.display(), step.xdotoolArgs));
        EXPECT_TRUE(waitForLine(expected, before + 1)) << step.text << "\n" << probe_->output();
        EXPECT_EQ(lineStartingWith("text "), expected) << probe_->output();
    }
}

TEST_F(GtkProbe, CopyAndPasteGoThroughTheClipboard) {
    click(kEditX + 40, kEditY + 14);
    ASSERT_TRUE(xdotool(x_.display(), {"type", "--delay", "40", "Noël"}));
    ASSERT_TRUE(waitForLine("text Noël")) << probe_->output();
    // Select all, copy, go to the end, paste: the text comes back from the X clipboard.
    ASSERT_TRUE(xdotool(x_.display(), {"key", "ctrl+a", "ctrl+c", "End", "ctrl+v"}));
    EXPECT_TRUE(waitForLine("text NoëlNoël")) << probe_->output();
    // Cut empties the field; pasting twice brings the text back twice.
    ASSERT_TRUE(xdotool(x_.display(), {"key", "ctrl+a", "ctrl+x"}));
    EXPECT_TRUE(waitForLine("text ")) << probe_->output();
    ASSERT_TRUE(xdotool(x_.display(), {"key", "ctrl+v", "ctrl+v"}));
    EXPECT_TRUE(waitForLine("text NoëlNoëlNoëlNoël")) << probe_->output();
}

TEST_F(GtkProbe, ClicksArriveInClientCoordinatesOfTheWindowHit) {
    struct Case {
        int x, y;           // frame client coordinates clicked
        std::string report; // what the probe must say
    };
    const std::vector<Case> cases = {
        {kCanvasX + 50, kCanvasY + 30, "click canvas 50 30"},
        {kCanvasX, kCanvasY, "click canvas 0 0"}, // the canvas's first pixel is the canvas's
        {kCanvasX + kCanvasW - 1, kCanvasY + kCanvasH - 1, "click canvas 199 119"},
        {kCanvasX - 1, kCanvasY, "click frame 39 100"}, // one pixel to the left is the frame's
        {300, 300, "click frame 300 300"},
    };
    for (const auto& c : cases) {
        click(c.x, c.y);
        EXPECT_TRUE(waitForLine(c.report)) << c.report << "\n" << probe_->output();
    }
    // Wheel notches: button 4 turns away from the user (+120), button 5 towards (-120).
    click(kCanvasX + 10, kCanvasY + 10, "4");
    EXPECT_TRUE(waitForLine("wheel canvas 120")) << probe_->output();
    click(kCanvasX + 10, kCanvasY + 10, "5");
    EXPECT_TRUE(waitForLine("wheel canvas -120")) << probe_->output();
}

TEST_F(GtkProbe, WindowMovedOrResizedByTheHostIsFollowed) {
    // Without a window manager xdotool moves and resizes the X window directly, as a window
    // manager's border would: the layer learns the new bounds and input still lands right.
    const auto window = waitForWindow(x_.display(), "tv-gtk-probe");
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(xdotool(x_.display(), {"windowmove", *window, "300", "200"}));
    ASSERT_TRUE(waitForLine("moved 300 200")) << probe_->output();
    originX_ = 300;
    originY_ = 200;
    click(kCanvasX + 5, kCanvasY + 6);
    EXPECT_TRUE(waitForLine("click canvas 5 6")) << probe_->output();
    EXPECT_EQ(pixel(kCanvasX + 5, kCanvasY + 6), std::optional<unsigned>(kCanvasRgb));

    ASSERT_TRUE(xdotool(x_.display(), {"windowsize", *window, "700", "450"}));
    ASSERT_TRUE(waitForLine("size 700 450")) << probe_->output();
    click(690, 440); // only there since the resize
    EXPECT_TRUE(waitForLine("click frame 690 440")) << probe_->output();
    // The area the window gained is painted by the layer, not left black.
    EXPECT_TRUE(eventually([&] { return pixel(690, 440) == std::optional<unsigned>(kFrameRgb); }))
        << std::hex << pixel(690, 440).value_or(0);
}

TEST_F(GtkProbe, WindowMovedByTheProgramGoesExactlyThere) {
    // Five quick moves, as a drag of a drawn title bar makes them: the window ends exactly where
    // the last one put it, and the layer's idea of where it is stays the same.
    click(kButtonX, kMoveY);
    const int x = originX_ + 50;
    const int y = originY_ + 50;
    const std::string last = "moved " + std::to_string(x) + " " + std::to_string(y);
    ASSERT_TRUE(waitForLine(last)) << probe_->output();
    const auto window = waitForWindow(x_.display(), "tv-gtk-probe");
    ASSERT_TRUE(window.has_value());
    const auto g = windowGeometry(x_.display(), *window);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->x, x);
    EXPECT_EQ(g->y, y);

    originX_ = x;
    originY_ = y;
    click(kCanvasX + 7, kCanvasY + 8);
    EXPECT_TRUE(waitForLine("click canvas 7 8")) << probe_->output();
    EXPECT_EQ(pixel(kCanvasX, kCanvasY), std::optional<unsigned>(kCanvasRgb));
    EXPECT_EQ(pixel(kCanvasX - 1, kCanvasY), std::optional<unsigned>(kFrameRgb));
    // The server told the window of its moves before it sent the click, and the probe reports
    // in the order it hears: no later move report can still be on its way.
    EXPECT_EQ(lineStartingWith("moved "), last) << probe_->output();
    EXPECT_EQ(countLines(last), 1) << probe_->output();
}

TEST_F(GtkProbe, ScreenShowsTheSelfDrawnChildWhereItLies) {
    click(kEditX + 40, kEditY + 14);
    // xdotool types a letter missing from the keymap by remapping a spare key for it; typed
    // without a pause, a loaded machine can see the key after it was remapped back.
    ASSERT_TRUE(xdotool(x_.display(), {"type", "--delay", "40", "Zoë"}));
    ASSERT_TRUE(waitForLine("text Zoë")) << probe_->output();
    const std::string shot = shotsDir() + "/e2e-gtk-probe.png";
    ASSERT_TRUE(screenshot(x_.display(), shot));
    EXPECT_TRUE(std::filesystem::file_size(shot) > 0);

    struct Case {
        int x, y;
        unsigned rgb;
        const char* what;
    };
    const std::vector<Case> cases = {
        {kCanvasX, kCanvasY, kCanvasRgb, "canvas top-left pixel"},
        {kCanvasX + kCanvasW - 1, kCanvasY + kCanvasH - 1, kCanvasRgb, "canvas bottom-right"},
        {kCanvasX - 1, kCanvasY + 10, kFrameRgb, "frame left of the canvas"},
        {kCanvasX + 10, kCanvasY + kCanvasH, kFrameRgb, "frame below the canvas"},
        {kCanvasX + kMarkX, kCanvasY + kMarkY, kMarkRgb, "mark top-left"},
        {kCanvasX + kMarkX + kMarkW - 1, kCanvasY + kMarkY + kMarkH - 1, kMarkRgb, "mark end"},
        {kCanvasX + kMarkX + kMarkW, kCanvasY + kMarkY, kCanvasRgb, "right of the mark"},
    };
    for (const auto& c : cases) {
        const auto p = pixel(c.x, c.y);
        ASSERT_TRUE(p.has_value()) << c.what;
        EXPECT_EQ(*p, c.rgb) << c.what << std::hex << " got 0x" << *p;
    }
}

TEST_F(GtkProbe, ComboBoxListDropsDownAsAPopupWindowAndChoosesByClick) {
    int faceBottom = 0;
    int rowHeight = 0;
    std::istringstream("" + lineStartingWith("combo-face ").substr(11)) >> faceBottom >> rowHeight;
    ASSERT_GT(faceBottom, kComboY);
    ASSERT_GT(rowHeight, 8);
    const int listX = kComboX + 10;
    const int listProbeY = faceBottom + rowHeight / 2;
    // Closed: the frame's background lies below the face.
    EXPECT_EQ(pixel(listX, listProbeY), std::optional<unsigned>(kFrameRgb));

    click(kComboX + 100, faceBottom - 5);
    // Open: the list (a separate override-redirect window) covers that spot.
    EXPECT_TRUE(eventually([&] { return pixel(listX, listProbeY) != kFrameRgb; }))
        << probe_->output();
    ASSERT_TRUE(screenshot(x_.display(), shotsDir() + "/e2e-gtk-probe-combo.png"));
    // The fourth row, clicked in its middle.
    click(listX, faceBottom + 3 * rowHeight + rowHeight / 2);
    EXPECT_TRUE(waitForLine("combo 3 Déjà vu")) << probe_->output();
    EXPECT_TRUE(eventually([&] { return pixel(listX, listProbeY) == kFrameRgb; }))
        << "the list closes after the choice";

    // The keyboard works on the focused combo box: Alt+Down opens, Up and Enter choose.
    ASSERT_TRUE(xdotool(x_.display(), {"key", "alt+Down"}));
    EXPECT_TRUE(eventually([&] { return pixel(listX, listProbeY) != kFrameRgb; }));
    ASSERT_TRUE(xdotool(x_.display(), {"key", "Up", "Return"}));
    EXPECT_TRUE(waitForLine("combo 2 Gamma")) << probe_->output();
}

TEST_F(GtkProbe, MessageBoxAnswersYesAndNo) {
    struct Case {
        std::string keys;   // what the user presses in the box
        std::string answer; // IDYES = 6, IDNO = 7
    };
    const std::vector<Case> cases = {
        {"Return", "answer 6"}, // Yes is the default button
        {"alt+n", "answer 7"},  // the No button's mnemonic
        {"Escape", "answer 7"}, // closed without a choice: No
    };
    int round = 0;
    for (const auto& c : cases) {
        ++round;
        click(kButtonX, kAskY);
        // The box takes the keyboard focus once it is mapped.
        ASSERT_TRUE(waitForDialog(x_.display(), "^Probe question$")) << probe_->output();
        ASSERT_TRUE(xdotool(x_.display(), {"key", c.keys}));
        EXPECT_TRUE(eventually([&] {
            int answers = 0;
            for (const auto& l : lines(probe_->output()))
                answers += l.rfind("answer ", 0) == 0;
            return answers >= round;
        })) << probe_->output();
        EXPECT_EQ(lineStartingWith("answer "), c.answer) << c.keys;
        // The box is gone again.
        EXPECT_TRUE(eventually([&] {
            return runCommand({"xdotool", "search", "--onlyvisible", "--name", "Probe question"},
                              x_.display())
                       .exitCode != 0;
        }));
    }
    // The keyboard is back with the window (and its EDIT) once the box is gone.
    ASSERT_TRUE(xdotool(x_.display(), {"type", "--delay", "40", "ok"}));
    EXPECT_TRUE(waitForLine("text ok")) << probe_->output();
}

TEST_F(GtkProbe, ModalDialogBoxTakesTheKeyboardAndGivesItBack) {
    struct Case {
        std::string typed;
        std::string key;
        std::string report;
    };
    const std::vector<Case> cases = {
        {"Olá", "Return", "dialog 1 Olá"}, // Enter is the dialog's OK
        {"nope", "Escape", "dialog 0 "},   // Esc its Cancel
    };
    for (const auto& c : cases) {
        click(kButtonX, kDialogY);
        std::string box;
        ASSERT_TRUE(waitForDialog(x_.display(), "^Probe dialog$", &box)) << probe_->output();
        // Without a window manager the host adds no caption: the client area is exactly
        // where the program put it.
        const auto g = windowGeometry(x_.display(), box);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->x, 200);
        EXPECT_EQ(g->y, 150);
        EXPECT_EQ(g->width, 360);
        EXPECT_EQ(g->height, 180);
        ASSERT_TRUE(xdotool(x_.display(), {"type", "--delay", "40", c.typed}));
        ASSERT_TRUE(xdotool(x_.display(), {"key", c.key}));
        EXPECT_TRUE(waitForLine(c.report)) << c.report << "\n" << probe_->output();
        // While the box was up, the frame's EDIT got nothing.
        EXPECT_TRUE(lineStartingWith("text ").empty()) << probe_->output();
    }
    ASSERT_TRUE(xdotool(x_.display(), {"type", "--delay", "40", "ok"}));
    EXPECT_TRUE(waitForLine("text ok")) << probe_->output();
}

TEST_F(GtkProbe, PrintDialogPrintsTwoLandscapePagesToAPdfFile) {
    ASSERT_NO_FATAL_FAILURE(openPrintDialog());
    // Tab to the printer list and Home to its first row, "Print to File" (the only printer
    // the test's settings allow), then the Print button by its mnemonic. The printer list fills in
    // while the dialog is up, so Home and Print are repeated until the job ran. The file is named
    // after the document, in the working directory.
    ASSERT_TRUE(xdotool(x_.display(), {"key", "Tab"}));
    const bool printed = eventually(
        [&] {
            if (!visibleWindows(x_.display(), "^Probe report$").empty())
                xdotool(x_.display(), {"key", "Home", "alt+p"});
            return eventually([&] { return !lineStartingWith("print ").empty(); }, 2s);
        },
        kPatience);
    ASSERT_TRUE(printed) << probe_->output();
    // Landscape A4 at the settings' resolution: wider than high.
    EXPECT_EQ(lineStartingWith("print "), "print printed 2 300 3508x2480");

    const std::string pdf = workDir_ + "/Probe report.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << probe_->output();
    const auto info = runCommand({"pdfinfo", pdf}, x_.display());
    const auto pagesAt = info.output.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos) << info.output;
    EXPECT_EQ(std::atoi(info.output.c_str() + pagesAt + 6), 2) << info.output;
    EXPECT_NE(info.output.find("841.89 x 595.276 pts"), std::string::npos) << info.output;
    const auto text = runCommand({"pdftotext", "-layout", pdf, "-"}, x_.display());
    EXPECT_NE(text.output.find("Probe page 1 çà"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Probe page 2 çà"), std::string::npos) << text.output;
    // The keyboard is back with the window.
    ASSERT_TRUE(xdotool(x_.display(), {"type", "--delay", "40", "ok"}));
    EXPECT_TRUE(waitForLine("text ok")) << probe_->output();
}

TEST_F(GtkProbe, PrintsOnlyThePagesAskedFor) {
    struct Case {
        std::string range; // typed into the dialog's "Pages" field
        int pagesInFile;   // 0: no file at all
        std::string shows; // text the file has
        std::string doesNotShow;
    };
    const std::vector<Case> cases = {
        // A range beyond the document prints nothing and leaves no broken file behind.
        {"5", 0, "", ""},
        {"2", 1, "Probe page 2", "Probe page 1"},
    };
    const std::string pdf = workDir_ + "/Probe report.pdf";
    int round = 0;
    for (const auto& c : cases) {
        ++round;
        ASSERT_NO_FATAL_FAILURE(openPrintDialog());
        if (round == 1) {
            ASSERT_TRUE(xdotool(x_.display(), {"key", "Tab"}));
        }
        // Keys reach the dialog in the order sent: the field has the focus before ctrl+a.
        const bool printed = eventually(
            [&] {
                // Home selects "Print to File"; alt+e is the "Pages" field's mnemonic.
                // (ctrl+a: a retry replaces what an earlier attempt typed.) Keys go to the
                // dialog only while it is there.
                if (!visibleWindows(x_.display(), "^Probe report$").empty()) {
                    xdotool(x_.display(), {"key", "Home", "alt+e", "ctrl+a"});
                    xdotool(x_.display(), {"type", c.range});
                    xdotool(x_.display(), {"key", "alt+p"});
                }
                return eventually(
                    [&] {
                        int n = 0;
                        for (const auto& l : lines(probe_->output()))
                            n += l.rfind("print ", 0) == 0;
                        return n >= round;
                    },
                    2s);
            },
            kPatience);
        ASSERT_TRUE(printed) << probe_->output();
        // The document always draws both pages; the range picks what reaches the file.
        EXPECT_EQ(lineStartingWith("print "), "print printed 2 300 3508x2480");
        if (c.pagesInFile == 0) {
            EXPECT_FALSE(std::filesystem::exists(pdf)) << c.range;
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(pdf)) << c.range;
        const auto info = runCommand({"pdfinfo", pdf}, x_.display());
        const auto pagesAt = info.output.find("Pages:");
        ASSERT_NE(pagesAt, std::string::npos) << info.output;
        EXPECT_EQ(std::atoi(info.output.c_str() + pagesAt + 6), c.pagesInFile) << c.range;
        const auto text = runCommand({"pdftotext", pdf, "-"}, x_.display()).output;
        EXPECT_NE(text.find(c.shows), std::string::npos) << text;
        EXPECT_EQ(text.find(c.doesNotShow), std::string::npos) << text;
    }
}

TEST_F(GtkProbe, CancellingThePrintDialogPrintsNothing) {
    ASSERT_NO_FATAL_FAILURE(openPrintDialog());
    ASSERT_TRUE(xdotool(x_.display(), {"key", "Escape"}));
    ASSERT_TRUE(eventually([&] { return !lineStartingWith("print ").empty(); }, 20s))
        << probe_->output();
    EXPECT_EQ(lineStartingWith("print "), "print cancelled 0 0 0x0");
    EXPECT_TRUE(std::filesystem::is_empty(workDir_));
}

} // namespace
} // namespace tv::e2e

namespace tv::e2e {
namespace {

// Task bars, switchers and start-up notification read a window's title, class and icons when it
// maps: every window of the program (its frame, a drop-down list, a dialog box, a message box)
// has them before its first map and keeps them, as the X server's own order of events shows.
TEST_F(GtkProbe, EveryWindowHasItsTitleClassAndIconsBeforeItFirstMaps) {
    struct Case {
        std::string what;
        std::function<void()> open, close;
        std::string title; // a window without a title of its own carries the program's name
    };
    int faceBottom = 0;
    std::istringstream(lineStartingWith("combo-face ").substr(11)) >> faceBottom;
    const std::vector<Case> cases = {
        {"the frame", [] {}, [] {}, "tv-gtk-probe"},
        {"the drop-down list", [&] { click(kComboX + 100, faceBottom - 5); },
         [&] {
             ASSERT_TRUE(xdotool(x_.display(), {"key", "Escape"}));
         },
         "tv-gtk-probe"},
        {"a dialog box", [&] { click(kButtonX, kDialogY); },
         [&] {
             ASSERT_TRUE(xdotool(x_.display(), {"key", "Escape"}));
         },
         "Probe dialog"},
        {"a message box", [&] { click(kButtonX, kAskY); },
         [&] {
             ASSERT_TRUE(xdotool(x_.display(), {"key", "Escape"}));
         },
         "Probe question"},
    };
    std::size_t seen = 0;
    for (const Case& c : cases) {
        c.open();
        std::vector<unsigned long> mapped;
        ASSERT_TRUE(eventually([&] { return (mapped = mappedWindows(*watch_)).size() > seen; }))
            << c.what << " did not map\n"
            << probe_->output();
        const unsigned long window = mapped[seen];
        seen = mapped.size();
        // Painted: nothing of its start-up is still to come.
        ASSERT_TRUE(eventually([&] {
            for (const XWatch::Event& e : watch_->events())
                if (e.window == window && e.kind == XWatch::Event::Kind::Damaged)
                    return true;
            return false;
        })) << c.what;
        MapOrder order = mapOrderOf(*watch_, window);
        ASSERT_FALSE(order.followedLate) << c.what << ": mapped before the watcher could follow it";
        for (const char* atom : {"WM_NAME", "_NET_WM_NAME", "WM_CLASS", "_NET_WM_ICON"}) {
            EXPECT_TRUE(order.setBeforeMap.count(atom)) << c.what << " mapped without " << atom;
            EXPECT_FALSE(order.changedAfterMap.count(atom))
                << c.what << " changed " << atom << " after its map";
        }
        EXPECT_EQ(order.valuesAtMap["_NET_WM_NAME"], c.title) << c.what;
        EXPECT_EQ(order.valuesAtMap["WM_NAME"], c.title) << c.what;
        EXPECT_EQ(order.valuesAtMap["WM_CLASS"], "tv-gtk-probe\ntv-gtk-probe") << c.what;
        // Sizes from 16 to 128 pixels square, each two items of size and then its pixels.
        EXPECT_GT(std::atoi(order.valuesAtMap["_NET_WM_ICON"].c_str()), 16 * 16 + 2) << c.what;
        c.close();
    }
    EXPECT_TRUE(waitForLine("dialog 0 ")) << probe_->output();
    EXPECT_TRUE(eventually([&] { return lineStartingWith("answer ") == "answer 7"; }))
        << probe_->output();
}

} // namespace
} // namespace tv::e2e
