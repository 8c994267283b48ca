// Button press and release rules, face colours, and Label painting.

#include "ToolkitTestSupport.h"

#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"

namespace tv::test {
namespace {

using namespace platform;

class ButtonTest : public ToolkitTest {
protected:
    // ASSERT_TRUE in SetUp stops the test when the host fails to open, so no test goes on to
    // create a button without its parent window.
    void SetUp() override { ASSERT_TRUE(host.open()); }

    // A button of 100 x 40 at (20, 20) of the host, telling `log`.
    void make(Button& b) {
        // The listener is set before create, so the log can receive actions from the moment the
        // window exists.
        b.setActionListener(&log);
        ASSERT_TRUE(b.create(&host, Bounds::fromSize(20, 20, 100, 40)));
    }

    Host host;
    ActionLog log;
};

TEST_F(ButtonTest, PressAndReleaseRules) {
    struct Case {
        const char* name;
        Point press;
        Point release;
        std::size_t actions;
    };
    // Points are in the button's 100 x 40 client coordinates and each drag runs from press to
    // release. Releasing at {100, 40} still acts, so the right and bottom edges count as inside,
    // while {101, 20} and {50, -1} are outside and give no action.
    const Case cases[] = {
        {"inside", {50, 20}, {60, 25}, 1},
        {"released outside", {50, 20}, {150, 20}, 0},
        {"released on the right and bottom edge", {50, 20}, {100, 40}, 1},
        {"released one past the edge", {50, 20}, {101, 20}, 0},
        {"released above", {50, 20}, {50, -1}, 0},
    };
    for (const Case& c : cases) {
        Button b(L"OK");
        b.setCommandId(7);
        make(b);
        // The fixture's log is shared by every loop round, so it is cleared each time to keep the
        // count for one case only.
        log.events.clear();
        driver.drag(b.getHandle(), c.press, c.release);
        ASSERT_EQ(log.events.size(), c.actions) << c.name;
        // Whether or not the action fires, a release must drop the pressed look and give up mouse
        // capture.
        EXPECT_FALSE(b.pressed) << c.name;
        EXPECT_EQ(getCapture(), Hwnd{}) << c.name;
        if (c.actions) {
            EXPECT_EQ(log.events[0].sourceId, b.id);
            EXPECT_EQ(log.events[0].commandId, -1); // creation resets it
            EXPECT_EQ(log.events[0].text, L"OK");
        }
    }
}

TEST_F(ButtonTest, PressedLookLastsUntilReleaseWherever) {
    Button b(L"Hold");
    make(b);
    // A press at client (10, 10) followed by a move 300 pixels to the right leaves the button, but
    // capture keeps the button getting mouse events until the release.
    Point screen = clientToScreen(b.getHandle(), {10, 10});
    driver.mouseDownAt(screen);
    EXPECT_TRUE(b.pressed);
    EXPECT_EQ(getCapture(), b.getHandle());
    driver.moveMouseAt({screen.x + 300, screen.y});
    EXPECT_TRUE(b.pressed); // moving out does not change the look
    driver.mouseUpAt({screen.x + 300, screen.y});
    EXPECT_FALSE(b.pressed);
    // The release falls outside the button, so no action is logged.
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ButtonTest, DoubleClickActsTwice) {
    Button b(L"Twice");
    make(b);
    // The double click is counted as two press and release pairs, and each pair fires one action.
    driver.doubleClick(b.getHandle());
    EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(ButtonTest, UnknownStylesDrawLikeStyleOne) {
    // Each call builds a fresh button and samples all 40 rows of column 30, so the whole vertical
    // run of the face is compared, not one pixel.
    auto face = [&](int style) {
        Button b(L"");
        b.setColorStyle(static_cast<ButtonStyle>(style));
        make(b);
        std::vector<Colorref> column;
        for (int y = 0; y < 40; ++y)
            column.push_back(driver.pixel(b.getHandle(), {30, y}));
        return column;
    };
    std::vector<Colorref> one = face(1);
    // Rows 2 and 30 can differ only when the top and bottom colours differ. Tying the check to
    // that condition keeps it true when both colours are equal.
    EXPECT_EQ(one[2] != one[30], buttonTopColor != buttonBottomColor); // a gradient
    EXPECT_EQ(face(0), one);
    EXPECT_EQ(face(25), one);
    EXPECT_NE(face(2), one);
}

TEST_F(ButtonTest, StyleTwentyIsOneColourEvenWithTheGradient) {
    Button b(L"");
    b.setColorStyle(ButtonStyle::Custom);
    // Only the face colour changes, and the current text colour is passed back unchanged. Both
    // sampled rows must then show the same fill.
    b.setCustomColors(0x123456, b.customTextColor());
    make(b);
    EXPECT_EQ(driver.pixel(b.getHandle(), {10, 2}), 0x123456u);
    EXPECT_EQ(driver.pixel(b.getHandle(), {10, 35}), 0x123456u);
}

// The face pixel that differs most from the fill colour: part of the caption.
Colorref captionInk(testing::Driver& driver, Hwnd w, Colorref fill) {
    // best starts at the fill colour, so a uniform face returns the fill. The 5 to 95 by 5 to 35
    // window keeps out the edges and the shadow columns, and the strict > keeps the first of
    // equally distant pixels.
    Colorref best = fill;
    for (int y = 5; y < 35; ++y)
        for (int x = 5; x < 95; ++x) {
            Colorref c = driver.pixel(w, {x, y});
            if (colorDistance(c, fill) > colorDistance(best, fill))
                best = c;
        }
    return best;
}

TEST_F(ButtonTest, DisabledButtonsDrawTheirCaptionInTheDisabledColour) {
    for (bool enabled : {true, false}) {
        Button b(L"WWWW");
        b.setColorStyle(ButtonStyle::Custom);
        b.setCustomColors(0x000000, 0xFFFFFF);
        make(b);
        b.setEnabled(enabled);
        // The button is repainted after setEnabled so the sampled pixels show the new state.
        b.repaint();
        Colorref ink = captionInk(driver, b.getHandle(), 0x000000);
        Colorref expected = enabled ? 0xFFFFFF : disabledTextColor;
        Colorref other = enabled ? disabledTextColor : 0xFFFFFF;
        // Asking which colour the ink is closer to, rather than testing for equality, allows for
        // blended edge pixels in the caption.
        EXPECT_LT(colorDistance(ink, expected), colorDistance(ink, other)) << enabled;
    }
}

TEST_F(ButtonTest, FlatButtonWithoutShadowHasABorder) {
    Button b(L"");
    b.setFlat(true);
    b.setShadow(false);
    make(b);
    // With no shadow, the outermost pixels (0, 0) and (99, 39) belong to the border.
    EXPECT_EQ(driver.pixel(b.getHandle(), {0, 0}), borderColor);
    EXPECT_EQ(driver.pixel(b.getHandle(), {99, 39}), borderColor);
    EXPECT_EQ(driver.pixel(b.getHandle(), {50, 20}), buttonBottomColor);
}

TEST_F(ButtonTest, ShadowKeepsTheLastTwoColumnsForTheBackground) {
    Button b(L"");
    make(b);
    // With the default shadow, the right-hand columns and the bottom row show the window
    // background, and the face's frame stands at x = 97.
    EXPECT_EQ(driver.pixel(b.getHandle(), {99, 20}), windowBackground);
    EXPECT_EQ(driver.pixel(b.getHandle(), {50, 39}), windowBackground);
    EXPECT_EQ(driver.pixel(b.getHandle(), {97, 20}), borderColor); // the face's own frame
}

TEST_F(ButtonTest, ChangingTheCaptionRepaintsAndUpdatesTheWindowText) {
    Button b(L"Old");
    make(b);
    b.setText(L"New");
    EXPECT_EQ(getWindowText(b.getHandle()), L"New");
    driver.click(b.getHandle());
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].text, L"New");
}

// LabelTest reuses the opened host and the log of ButtonTest.
class LabelTest : public ButtonTest {};

TEST_F(LabelTest, EmptyLabelDrawsOnlyItsBackgroundAndBorder) {
    Label plain;
    ASSERT_TRUE(plain.create(&host, Bounds::fromSize(0, 0, 60, 30)));
    EXPECT_FALSE(plain.hasBorder());
    for (Point p : {Point{0, 0}, Point{30, 15}, Point{59, 29}})
        EXPECT_EQ(driver.pixel(plain.getHandle(), p), panelBackground);

    Label framed;
    framed.setBorder(true);
    framed.setBackgroundColor(0x00AA00);
    ASSERT_TRUE(framed.create(&host, Bounds::fromSize(0, 40, 60, 30)));
    EXPECT_EQ(driver.pixel(framed.getHandle(), {0, 0}), borderColor);
    EXPECT_EQ(driver.pixel(framed.getHandle(), {59, 29}), borderColor);
    EXPECT_EQ(driver.pixel(framed.getHandle(), {30, 15}), 0x00AA00u);
}

// Rows of the label that hold any pixel other than the background.
std::vector<int> inkRows(testing::Driver& driver, Hwnd w, Colorref bg) {
    Rect r = getClientRect(w);
    std::vector<int> rows;
    // Each row is scanned until its first non-background pixel, so a row appears once and the rows
    // come out in ascending order.
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (driver.pixel(w, {x, y}) != bg) {
                rows.push_back(y);
                break;
            }
    return rows;
}

TEST_F(LabelTest, LongTextWrapsFromTheTopAndShortTextIsCentred) {
    Label wide(L"alpha beta gamma delta");
    wide.setTextColor(0x000000);
    wide.setBackgroundColor(0xFFFFFF);
    ASSERT_TRUE(wide.create(&host, Bounds::fromSize(0, 0, 400, 100)));
    auto one = inkRows(driver, wide.getHandle(), 0xFFFFFF);
    ASSERT_FALSE(one.empty());
    // At 400 wide the text fits on one line. In a 100-high label, ink that starts below row 30
    // means the line is centred.
    EXPECT_GT(one.front(), 30); // one line, centred vertically

    Label narrow(L"alpha beta gamma delta");
    narrow.setTextColor(0x000000);
    narrow.setBackgroundColor(0xFFFFFF);
    ASSERT_TRUE(narrow.create(&host, Bounds::fromSize(0, 120, 90, 100)));
    auto rows = inkRows(driver, narrow.getHandle(), 0xFFFFFF);
    ASSERT_FALSE(rows.empty());
    // At 90 wide the text must wrap, and ink then starts near the top instead of at the centre.
    EXPECT_LT(rows.front(), 12);    // wrapped lines start at the top
    EXPECT_GT(rows.back(), 23 + 1); // and there is more than one of them
}

TEST_F(LabelTest, CustomTextColourAndAlignment) {
    Label right(L"IIII");
    right.setTextAlignment(1);
    right.setTextColor(0x0000FF);
    right.setBackgroundColor(0xFFFFFF);
    ASSERT_TRUE(right.create(&host, Bounds::fromSize(0, 0, 300, 30)));
    auto inkColumns = [&](Hwnd w) {
        std::vector<int> xs;
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 30; ++y)
                if (driver.pixel(w, {x, y}) != 0xFFFFFF) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    };
    auto xs = inkColumns(right.getHandle());
    ASSERT_FALSE(xs.empty());
    // In a 300-wide label, a first ink column past 250 means the text sits against the right edge.
    // The -1 alignment below moves it to the left edge.
    EXPECT_GT(xs.front(), 250);
    right.setTextAlignment(-1);
    xs = inkColumns(right.getHandle());
    ASSERT_FALSE(xs.empty());
    EXPECT_LT(xs.front(), 10);
}

} // namespace
} // namespace tv::test
