// The waits every end-to-end test leans on: how an empty field, a blinking caret and a settled
// region are told apart, that the screen is read as a window painted it, and that a wait for a
// change that never comes fails, naming the step and leaving a screenshot.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Last: Xlib's macros must not reach the headers above.
#include <X11/Xlib.h>

namespace tv::e2e {
namespace {

constexpr unsigned kWhite = 0xFFFFFF, kInk = 0x202020;

// A white picture w x h with the given columns inked from top to bottom.
Pixels withColumns(int w, int h, const std::vector<int>& columns) {
    Pixels p{w, h, std::vector<unsigned>(static_cast<std::size_t>(w * h), kWhite)};
    for (int x : columns)
        for (int y = 0; y < h; ++y)
            p.rgb[static_cast<std::size_t>(y * w + x)] = kInk;
    return p;
}

TEST(Support, AFieldIsBlankButForItsCaret) {
    struct Case {
        std::vector<int> inked;
        bool blank;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{}, true, "nothing"},
        {{3}, true, "a caret"},
        {{3, 4, 5}, true, "a caret repainted with a pixel either side"},
        {{3, 4, 5, 6}, false, "a narrow character"},
        {{3, 9}, false, "a character and the caret after it"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blankButCaret(withColumns(20, 10, c.inked)), c.blank) << c.what;
}

TEST(Support, TwoLooksAreTheSameButForACaretBlink) {
    struct Case {
        std::vector<int> before, after;
        bool same;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{2, 3}, {2, 3}, true, "unchanged"},
        {{2, 3}, {2, 3, 10}, true, "the caret shown"},
        {{2, 3, 10}, {2, 3}, true, "the caret hidden"},
        {{10}, {2, 3, 12}, false, "a character typed, the caret moved on"},
        {{}, {5, 6, 7, 8}, false, "a character drawn"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameButCaret(withColumns(20, 10, c.before), withColumns(20, 10, c.after)), c.same)
            << c.what;
    EXPECT_FALSE(sameButCaret(withColumns(20, 10, {}), withColumns(21, 10, {})))
        << "grabs of different sizes";
    EXPECT_FALSE(sameButCaret(withColumns(20, 10, {}), Pixels{})) << "no grab yet";
}

// A plain window of one colour on a private X server, drawn by the test itself.
class SupportScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << x_.error();
        display_ = XOpenDisplay(x_.display().c_str());
        ASSERT_NE(display_, nullptr);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), kLeft, kTop, kWidth,
                                      kHeight, 0, 0, 0x3366CC);
        XMapWindow(display_, window_);
        XFlush(display_);
    }
    void TearDown() override {
        if (display_)
            XCloseDisplay(display_);
    }
    void paint(unsigned long colour) {
        XSetWindowBackground(display_, window_, colour);
        XClearWindow(display_, window_);
        XFlush(display_);
    }

    static constexpr int kLeft = 100, kTop = 50, kWidth = 200, kHeight = 80;
    XServer x_{640, 480};
    ::Display* display_ = nullptr;
    ::Window window_ = 0;
};

TEST_F(SupportScreen, AGrabShowsWhatTheWindowPaintedCutToTheScreen) {
    const Region window{kLeft, kTop, kWidth, kHeight};
    ASSERT_TRUE(waitForLook(x_.display(), window, "the window mapped", [](const Pixels& p) {
        return mostCommonColour(p) == 0x3366CC && inkIn(p) == 0;
    }));
    // One pixel beyond each corner is the root's black.
    const Pixels around = grab(x_.display(), {kLeft - 1, kTop - 1, kWidth + 2, kHeight + 2});
    ASSERT_EQ(around.width, kWidth + 2);
    EXPECT_EQ(around.at(0, 0), 0u);
    EXPECT_EQ(around.at(1, 1), 0x3366CCu);
    EXPECT_EQ(around.at(kWidth, kHeight), 0x3366CCu);
    EXPECT_EQ(around.at(kWidth + 1, kHeight + 1), 0u);
    // A rectangle over the screen's edge is cut to it; one wholly off it is nothing.
    const Pixels edge = grab(x_.display(), {600, 450, 100, 100});
    EXPECT_EQ(edge.width, 40);
    EXPECT_EQ(edge.height, 30);
    EXPECT_TRUE(grab(x_.display(), {700, 10, 10, 10}).empty());
}

TEST_F(SupportScreen, AChangeIsWaitedForAndOneThatNeverComesFailsWithAScreenshot) {
    const Region window{kLeft, kTop, kWidth, kHeight};
    ASSERT_TRUE(waitForLook(x_.display(), window, "the window mapped",
                            [](const Pixels& p) { return mostCommonColour(p) == 0x3366CC; }));
    const Pixels blue = grab(x_.display(), window);

    paint(0xCC3333);
    EXPECT_TRUE(waitForChange(x_.display(), window, blue, "the window painted red"));
    EXPECT_EQ(mostCommonColour(grab(x_.display(), window)), 0xCC3333u);

    const Pixels red = grab(x_.display(), window);
    const auto stuck = waitForChange(x_.display(), window, red, "a repaint that never comes", 1s);
    ASSERT_FALSE(stuck);
    const std::string message = stuck.message();
    EXPECT_NE(message.find("a repaint that never comes"), std::string::npos) << message;
    const auto at = message.find(shotsDir() + "/stuck-");
    ASSERT_NE(at, std::string::npos) << message;
    const std::string shot = message.substr(at, message.find(".png", at) + 4 - at);
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
    std::filesystem::remove(shot);
}

} // namespace
} // namespace tv::e2e
