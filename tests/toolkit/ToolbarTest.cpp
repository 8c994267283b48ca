// Toolbar layout by caption width, overflow arrows, press and release, the wheel and its events;
// and the drawn-state setters of the toolbar and of the bars, menus and pickers around it.

#include "SetterCases.h"
#include "ToolkitTestSupport.h"

#include "toolkit/controls/ButtonMenu.h"
#include "toolkit/controls/Calendar.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/DateTimePicker.h"
#include "toolkit/controls/MenuBar.h"
#include "toolkit/controls/TitleBar.h"
#include "toolkit/controls/ToolTip.h"
#include "toolkit/controls/Toolbar.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace tv::test {
namespace {

using namespace platform;

// Width of a caption in the font every toolbar paints with.
int captionWidth(const std::wstring& text) {
    // The 4x4 bitmap only supplies a device context to measure with; the text is never drawn into
    // it.
    Bitmap bmp(4, 4);
    Dc dc(bmp);
    dc.selectFont(defaultFont());
    return dc.getTextExtent(text).width;
}

// The toolbar sits in a probe panel rather than directly in the host. handleWheel lets the panel
// record wheel turns, so tests can check which turns the toolbar passes on to its parent.
class ToolbarTest : public ToolkitTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.open(900, 400));
        // A panel between host and toolbar records the wheel turns the toolbar passes on.
        ASSERT_TRUE(panel.create(&host, Bounds::fromSize(0, 0, 900, 400)));
        panel.handleWheel = true;
    }

    // The listener is set before create so that no click is missed. Button rectangles are computed
    // while painting, so tests read them only after the pump.
    void make(Toolbar& tb, int width, int height = 45) {
        tb.setActionListener(&log);
        ASSERT_TRUE(tb.create(&panel, Bounds::fromSize(10, 10, width, height)));
        driver.pump(); // paint, which lays the buttons out
    }

    // Many short buttons: "B0", "B1", ...
    void addPlain(Toolbar& tb, int n) {
        for (int i = 0; i < n; ++i)
            tb.addButton(100 + i, L"B" + std::to_wstring(i));
    }

    // The integer midpoint of a button's rectangle; for a hidden button the rectangle is empty and
    // this point hits nothing useful.
    Point inside(const Toolbar& tb, int index) {
        const Rect& r = tb.buttons()[static_cast<std::size_t>(index)].rect;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    Host host;
    Probe panel;
    ActionLog log;
};

// addButton returns each new button's index in order of addition, and that index, not the id, is
// what the listener later receives.
TEST_F(ToolbarTest, ButtonsAreLaidOutByCaptionWidthWithRoomForTheirIcons) {
    Toolbar tb;
    EXPECT_EQ(tb.typeName, L"Toolbar");
    EXPECT_EQ(tb.addButton(1002, L"Logout", IconSpec::drawn(DrawnIcon::SignOut)), 0);
    EXPECT_EQ(tb.addButton(1003, L"Change Password", IconSpec::drawn(DrawnIcon::Password)), 1);
    EXPECT_EQ(tb.addButton(7, L"Plain"), 2);
    EXPECT_EQ(tb.addButton(8, L""), 3);
    make(tb, 800);
    EXPECT_EQ(getClassName(tb.getHandle()), L"ToolbarClassName");
    // Only the high word, the general window style bits, is compared; the low control-specific
    // bits are ignored.
    EXPECT_EQ(getStyle(tb.getHandle()) & 0xFFFF0000u, 0x50010000u);

    const int h = 45;
    // Example: an icon button is its caption width plus the strip height 45 plus 25, a plain
    // button is its caption plus 20, and an empty caption gives exactly 20. Each button starts 2
    // pixels after the previous one ends.
    const int widths[] = {captionWidth(L"Logout") + h + 25,
                          captionWidth(L"Change Password") + h + 25, captionWidth(L"Plain") + 20,
                          20};
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tb.buttons()[i].rect, (Rect{x, 0, x + widths[i], h})) << i;
        x += widths[i] + 2;
    }
    EXPECT_EQ(tb.buttons()[0].id, 1002);
    EXPECT_EQ(tb.first(), 0);
    EXPECT_EQ(tb.last(), 3);
    EXPECT_FALSE(tb.overflows());
    EXPECT_TRUE(tb.leftArrowRect().isEmpty());
    // The 20-pixel right arrow area at 780..800 is reserved even when everything fits, while the
    // left arrow has no area until the strip is scrolled.
    EXPECT_EQ(tb.rightArrowRect(), (Rect{780, 0, 800, h}));
}

TEST_F(ToolbarTest, PaintsRaisedButtonsIconsFrameAndNoArrowsWhenAllFit) {
    Toolbar tb;
    tb.addButton(1002, L"Logout", IconSpec::drawn(DrawnIcon::SignOut));
    make(tb, 400);
    EXPECT_EQ(driver.pixel(tb.getHandle(), {0, 0}), borderColor);
    EXPECT_EQ(driver.pixel(tb.getHandle(), {399, 44}), borderColor);
    const Rect r = tb.buttons()[0].rect;
    // A raised button has the light edge 2 pixels in from the left, the dark shadow 3 in from the
    // right, and the panel background across its face.
    EXPECT_EQ(driver.pixel(tb.getHandle(), {r.left + 2, 20}), sysColor(SysColor::ButtonLight));
    EXPECT_EQ(driver.pixel(tb.getHandle(), {r.right - 3, 20}),
              sysColor(SysColor::ButtonDarkShadow));
    EXPECT_EQ(driver.pixel(tb.getHandle(), {r.left + 6, 20}), panelBackground); // flat face
    // The sign-out door is drawn in its own red left of the caption.
    bool door = false;
    // The search stops at the first pixel in the door's red, anywhere in the band left of the
    // caption.
    for (int y = 5; y < 40 && !door; ++y)
        for (int x = r.left + 10; x < r.left + 50 && !door; ++x)
            door = driver.pixel(tb.getHandle(), {x, y}) == 0x5151E6u;
    EXPECT_TRUE(door);
    // No ">" at the right end: only the strip's background.
    EXPECT_EQ(driver.pixel(tb.getHandle(), {390, 20}), panelBackground);

    // The empty strip right of the buttons does nothing.
    driver.click(tb.getHandle(), {300, 20});
    // Neither the empty strip nor the undrawn arrow area fires, scrolls or keeps a press or
    // capture, yet the toolbar still takes the focus.
    driver.click(tb.getHandle(), {390, 20});
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(tb.first(), 0);
    EXPECT_EQ(tb.pressed(), -1);
    EXPECT_EQ(getCapture(), Hwnd{});
    EXPECT_EQ(getFocus(), tb.getHandle()); // a press takes the focus
}

TEST_F(ToolbarTest, CaptionsAreShownWholeAndCentred) {
    Toolbar tb;
    tb.addButton(1, L"Timesheet");
    tb.addButton(2, L"Change Password", IconSpec::drawn(DrawnIcon::Password));
    make(tb, 600);
    // The theme colours are switched to dark on white so that caption ink stands out clearly from
    // the background; the repaint applies them.
    panelText = 0x000000; // dark ink on a light strip
    panelBackground = 0xFFFFFF;
    tb.repaint();
    for (int i : {0, 1}) {
        const Rect r = tb.buttons()[static_cast<std::size_t>(i)].rect;
        // Ink: pixels much darker than the background, inside the button's edge.
        int left = r.right, right = r.left, top = r.bottom, bottom = r.top;
        // The box of all pixels much farther from white than the threshold gives the ink's extent.
        // The 6- and 4-pixel insets keep the button's edges out of that box.
        for (int y = r.top + 6; y < r.bottom - 6; ++y)
            for (int x = r.left + 4; x < r.right - 4; ++x)
                if (colorDistance(driver.pixel(tb.getHandle(), {x, y}), 0xFFFFFF) > 3 * 120 * 120) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        const std::wstring& text = tb.buttons()[static_cast<std::size_t>(i)].text;
        if (i == 0) { // no icon: the ink is the caption alone
            // Only the icon-less button is checked for width, since an icon's ink would widen the
            // box. The 3-pixel slack allows for glyph overhang.
            EXPECT_GE(right - left + 3, captionWidth(text)) << "clipped";
        }
        // Vertical centring is checked for both buttons to within 3 pixels.
        EXPECT_NEAR((top + bottom) / 2, (r.top + r.bottom) / 2, 3) << i;
    }
}

TEST_F(ToolbarTest, AnEmptyToolbarIsJustItsBackground) {
    Toolbar tb;
    make(tb, 200);
    EXPECT_EQ(driver.pixel(tb.getHandle(), {0, 0}), panelBackground);
    EXPECT_EQ(driver.pixel(tb.getHandle(), {190, 20}), panelBackground);
    driver.click(tb.getHandle(), {190, 20});
    driver.wheel(tb.getHandle(), -120);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(tb.first(), 0);
}

TEST_F(ToolbarTest, ClickTellsTheListenerTheIndexAndCaption) {
    Toolbar tb;
    tb.addButton(1002, L"Logout", IconSpec::drawn(DrawnIcon::SignOut));
    tb.addButton(1003, L"Change Password", IconSpec::drawn(DrawnIcon::Password));
    make(tb, 800);
    for (int i : {1, 0}) {
        log.events.clear();
        driver.click(tb.getHandle(), inside(tb, i));
        ASSERT_EQ(log.events.size(), 1u) << i;
        EXPECT_EQ(log.events[0].sourceId, tb.id);
        // commandId is the button's index (1, then 0), not its id (1003 or 1002); sourceId names
        // the toolbar itself.
        EXPECT_EQ(log.events[0].commandId, i);
        EXPECT_EQ(log.events[0].text, tb.buttons()[i].text);
    }
}

TEST_F(ToolbarTest, PressAndReleaseRules) {
    struct Case {
        const char* name;
        Point press;   // relative to the second button's left, top
        Point release; // likewise
        bool fires;
    };
    // Sentinel x values pick points beside the second button: -1 is its right edge, -2 the 2-pixel
    // gap after it, and -3 lands inside the third button. A release at y 45 is on the bottom edge
    // of a 45-high strip, and that edge still counts as inside.
    const Case cases[] = {
        {"inside", {20, 20}, {25, 30}, true},
        {"released on the right and bottom edge", {20, 20}, {-1, 45}, true}, // -1: rect.right
        {"released on the gap after it", {20, 20}, {-2, 20}, false},         // -2: rect.right + 1
        {"released on the neighbour", {20, 20}, {-3, 20}, false},            // -3: next button
        {"released below the toolbar", {20, 20}, {20, 80}, false},
    };
    for (const Case& c : cases) {
        // Every case builds a new toolbar, so no press, capture or scroll left by one case affects
        // the next.
        Toolbar tb;
        tb.addButton(1, L"First");
        tb.addButton(2, L"Second");
        tb.addButton(3, L"Third");
        make(tb, 600);
        log.events.clear();
        const Rect r = tb.buttons()[1].rect;
        auto at = [&](Point p) -> Point {
            if (p.x == -1)
                return {r.right, p.y};
            if (p.x == -2)
                return {r.right + 1, p.y};
            if (p.x == -3)
                return {r.right + 10, p.y};
            return {r.left + p.x, r.top + p.y};
        };
        driver.drag(tb.getHandle(), at(c.press), at(c.release));
        ASSERT_EQ(log.events.size(), c.fires ? 1u : 0u) << c.name;
        if (c.fires) {
            // The event carries index 1, the second button, which is the one pressed in every
            // case.
            EXPECT_EQ(log.events[0].commandId, 1);
        }
        // Whether it fired or not, each release must clear the press, release the capture and
        // redraw the button raised.
        EXPECT_EQ(tb.pressed(), -1) << c.name;
        EXPECT_EQ(getCapture(), Hwnd{}) << c.name;
        // Raised again.
        EXPECT_EQ(driver.pixel(tb.getHandle(), {r.left + 2, r.top + 10}),
                  sysColor(SysColor::ButtonLight))
            << c.name;
    }
}

TEST_F(ToolbarTest, APressedButtonLooksSunkenUntilReleasedAndMayBeLeftAndReentered) {
    Toolbar tb;
    tb.addButton(1, L"Hold");
    tb.addButton(2, L"Other");
    make(tb, 600);
    const Rect r = tb.buttons()[0].rect;
    const Point screen = clientToScreen(tb.getHandle(), inside(tb, 0));
    // Screen coordinates are used so the driver can move the mouse off the toolbar and back while
    // the toolbar holds the capture.
    driver.mouseDownAt(screen);
    EXPECT_EQ(tb.pressed(), 0);
    EXPECT_EQ(getCapture(), tb.getHandle());
    // While pressed, the light edge becomes the shadow colour on the pressed button only.
    EXPECT_EQ(driver.pixel(tb.getHandle(), {r.left + 2, 10}), sysColor(SysColor::ButtonShadow));
    EXPECT_EQ(driver.pixel(tb.getHandle(), {tb.buttons()[1].rect.left + 2, 10}),
              sysColor(SysColor::ButtonLight));           // only the pressed one
    // Moving far away neither cancels the press nor fires. Only a release back inside the button
    // fires it.
    driver.moveMouseAt({screen.x + 500, screen.y + 200}); // away, the capture keeps the press
    EXPECT_EQ(tb.pressed(), 0);
    driver.moveMouseAt(screen); // and back
    driver.mouseUpAt(screen);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].text, L"Hold");
    EXPECT_EQ(driver.pixel(tb.getHandle(), {r.left + 2, 10}), sysColor(SysColor::ButtonLight));
}

TEST_F(ToolbarTest, DisabledButtonsCannotBePressedAndLookDisabled) {
    Toolbar tb;
    tb.addButton(1, L"WWWWWW");
    tb.addButton(2, L"WWWWWW");
    // Index 5 does not exist, and setting it must be ignored rather than failing or touching
    // another button.
    tb.setButtonDisabled(1, true);
    tb.setButtonDisabled(5, true); // no such button: ignored
    make(tb, 600);
    driver.click(tb.getHandle(), inside(tb, 1));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(tb.pressed(), -1);
    EXPECT_EQ(getCapture(), Hwnd{});

    // The caption pixel farthest from the background is in each button's caption colour.
    auto ink = [&](int index) {
        const Rect r = tb.buttons()[static_cast<std::size_t>(index)].rect;
        Colorref best = panelBackground;
        for (int y = 10; y < 35; ++y)
            for (int x = r.left + 12; x < r.right - 12; ++x) {
                Colorref c = driver.pixel(tb.getHandle(), {x, y});
                if (colorDistance(c, panelBackground) > colorDistance(best, panelBackground))
                    best = c;
            }
        return best;
    };
    EXPECT_LT(colorDistance(ink(0), panelText), colorDistance(ink(0), disabledTextColor));
    EXPECT_LT(colorDistance(ink(1), disabledTextColor), colorDistance(ink(1), panelText));

    // Re-enabling the button lets the same click fire, reporting index 1.
    tb.setButtonDisabled(1, false);
    driver.click(tb.getHandle(), inside(tb, 1));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].commandId, 1);
}

TEST_F(ToolbarTest, ArrowsScrollOneButtonPerClickWhenTheButtonsDoNotFit) {
    Toolbar tb;
    addPlain(tb, 12);
    make(tb, 200);
    EXPECT_EQ(tb.first(), 0);
    // Twelve buttons cannot fit in 200 pixels. Only the right arrow is drawn until the strip has
    // been scrolled.
    EXPECT_LT(tb.last(), 11);
    EXPECT_TRUE(tb.leftArrowRect().isEmpty());
    EXPECT_EQ(driver.pixel(tb.getHandle(), {190, 20}), buttonBottomColor); // ">" shown
    EXPECT_EQ(driver.pixel(tb.getHandle(), {5, 20}), panelBackground);     // "<" not

    const Point right{190, 20};
    driver.click(tb.getHandle(), right);
    EXPECT_EQ(tb.first(), 1);
    // After one scroll the left arrow takes 0..20, so button 1 starts at 20, and button 0 gets an
    // empty rectangle so that it cannot be hit.
    EXPECT_EQ(tb.leftArrowRect(), (Rect{0, 0, 20, 45}));
    EXPECT_EQ(driver.pixel(tb.getHandle(), {5, 20}), buttonBottomColor); // "<" shown once scrolled
    EXPECT_EQ(tb.buttons()[1].rect.left, 20);                            // buttons start after it
    EXPECT_TRUE(tb.buttons()[0].rect.isEmpty());                         // hidden: cannot be hit
    EXPECT_TRUE(log.events.empty());

    // Clicking on until the last button is completely shown; then ">" is gone and does nothing.
    int clicks = 1;
    // Scrolling goes on until button 11 is drawn and nothing is cut off. The assertion stops the
    // loop if it fails to move by exactly one per click.
    while (tb.last() < 11 || tb.overflows()) {
        driver.click(tb.getHandle(), right);
        ASSERT_EQ(tb.first(), ++clicks);
        ASSERT_LT(clicks, 12);
    }
    const int end = tb.first();
    EXPECT_EQ(driver.pixel(tb.getHandle(), {190, 20}), panelBackground);
    driver.click(tb.getHandle(), right);
    EXPECT_EQ(tb.first(), end);

    // A shown button is pressed as usual, reporting its own index.
    driver.click(tb.getHandle(), inside(tb, 11));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].commandId, 11);
    EXPECT_EQ(log.events[0].text, L"B11");

    const Point left{5, 20};
    driver.click(tb.getHandle(), left);
    EXPECT_EQ(tb.first(), end - 1);
    // Twenty clicks are more than enough to reach the start, and the left arrow must clamp at 0,
    // where it disappears.
    for (int i = 0; i < 20; ++i)
        driver.click(tb.getHandle(), left);
    EXPECT_EQ(tb.first(), 0);
    EXPECT_TRUE(tb.leftArrowRect().isEmpty());
}

TEST_F(ToolbarTest, ALastButtonCutOffDrawsNoArrowYetItsAreaScrollsUpToTheLastButton) {
    // One button wider than the strip: it is drawn and reaches under ">", which is not drawn.
    Toolbar tb;
    tb.addButton(1, L"A caption far too long for this strip");
    make(tb, 150);
    EXPECT_EQ(tb.last(), 0);
    EXPECT_TRUE(tb.overflows());
    EXPECT_NE(driver.pixel(tb.getHandle(), {140, 20}), buttonBottomColor);
    // With only one button there is nothing later to scroll to, so neither a click in the arrow
    // area nor the wheel moves the strip.
    driver.click(tb.getHandle(), {140, 20});
    EXPECT_EQ(tb.first(), 0); // nothing after it to scroll to
    driver.wheel(tb.getHandle(), -120 * 3);
    EXPECT_EQ(tb.first(), 0);

    // Two buttons, the second cut off: no ">" is drawn, but a click there scrolls to it, then
    // stops.
    Toolbar two;
    two.addButton(1, L"One");
    two.addButton(2, L"A second caption that is long");
    make(two, 200);
    EXPECT_EQ(two.last(), 1);
    EXPECT_TRUE(two.overflows());
    EXPECT_NE(driver.pixel(two.getHandle(), {190, 20}), buttonBottomColor);
    // Even though no arrow is drawn, a click in the arrow area scrolls once to the cut-off last
    // button, and a second click stays at index 1.
    driver.click(two.getHandle(), {190, 20});
    EXPECT_EQ(two.first(), 1);
    driver.click(two.getHandle(), {190, 20});
    EXPECT_EQ(two.first(), 1);
}

TEST_F(ToolbarTest, WheelScrollsTheStripAndPassesOnWhatItCannotUse) {
    struct Case {
        const char* name;
        // A delta of -120 is one notch towards the user and moves the strip forward by one button,
        // while positive deltas move it back. A turn is passed on to the panel only when the strip
        // cannot move at all in that direction.
        int buttons; // 0: "One" and a second button cut off at the strip's end
        int startFirst;
        int delta;
        int expectFirst;
        bool passedOn;
    };
    const Case cases[] = {
        {"all fit, towards the user", 3, 0, -120, 0, true},
        {"all fit, away", 3, 0, 120, 0, true},
        {"overflowing, one notch towards the user", 12, 0, -120, 1, false},
        {"three notches", 12, 0, -360, 3, false},
        {"many notches stop at the last button", 12, 0, -120 * 40, 11, false},
        {"away from the user", 12, 5, 240, 3, false},
        {"away, not below the first button", 12, 2, 600, 0, false},
        {"away at the first button", 12, 0, 120, 0, true},
        {"half a notch stays here", 12, 0, -60, 0, false},
        {"the last button cut off: towards the user moves nothing", 0, 0, -360, 0, false},
        {"the last button cut off, away at the first button", 0, 0, 120, 0, true},
    };
    for (const Case& c : cases) {
        Toolbar tb;
        addPlain(tb, c.buttons);
        if (c.buttons == 0) {
            tb.addButton(1, L"One");
            tb.addButton(2, L"A second caption that is long");
        }
        // setFirst is called before the window exists. Its value is kept and used when the first
        // paint lays the buttons out.
        tb.setFirst(c.startFirst);
        make(tb, 200);
        panel.wheel.clear();
        driver.wheel(tb.getHandle(), c.delta);
        EXPECT_EQ(tb.first(), c.expectFirst) << c.name;
        EXPECT_EQ(!panel.wheel.empty(), c.passedOn) << c.name;
    }
}

TEST_F(ToolbarTest, WheelStopsOnceTheLastButtonIsDrawn) {
    Toolbar tb;
    addPlain(tb, 12);
    make(tb, 200);
    int turns = 0;
    // Each notch must move exactly one button until button 11 is drawn, whether whole or cut off.
    // The assertion stops the loop if the wheel stops moving.
    while (tb.last() < 11) {
        driver.wheel(tb.getHandle(), -120);
        ASSERT_EQ(tb.first(), ++turns);
        ASSERT_LT(turns, 12);
    }
    // Drawn, whole or cut off: the wheel moves it no further.
    panel.wheel.clear();
    driver.wheel(tb.getHandle(), -120);
    EXPECT_EQ(tb.first(), turns);
    EXPECT_EQ(tb.last(), 11);
    // Passed on only when nothing is cut off; a cut-off button keeps the turn here.
    EXPECT_EQ(!panel.wheel.empty(), !tb.overflows());
}

// Adding a button to a toolbar that is already shown triggers a repaint, and the pump is needed
// for that paint to lay the new button out.
TEST_F(ToolbarTest, AddingAButtonToAShownToolbarRepaintsIt) {
    Toolbar tb;
    tb.addButton(1, L"One");
    make(tb, 400);
    EXPECT_EQ(tb.last(), 0);
    tb.addButton(2, L"Two");
    driver.pump();
    EXPECT_EQ(tb.last(), 1);
    EXPECT_FALSE(tb.buttons()[1].rect.isEmpty());
    driver.click(tb.getHandle(), inside(tb, 1));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].text, L"Two");
}

// The listener empties the toolbar while the toolbar is still handling the click. The test checks
// that the event still carries the caption and that the toolbar survives the change.
TEST_F(ToolbarTest, AListenerMayRemoveTheButtonsWhileBeingTold) {
    struct Clearing : ActionListener {
        Toolbar* tb = nullptr;
        std::wstring text;
        void onAction(ActionEvent& e) override {
            text = e.text;
            tb->clearButtons();
        }
    } clearing;
    Toolbar tb;
    tb.addButton(1, L"Gone");
    make(tb, 400);
    clearing.tb = &tb;
    tb.setActionListener(&clearing);
    driver.click(tb.getHandle(), inside(tb, 0));
    EXPECT_EQ(clearing.text, L"Gone");
    driver.pump();
    // A toolbar with no buttons reports -1 as its last index.
    EXPECT_EQ(tb.last(), -1);
}

// A picture of both controls as the home screen uses them, and of their scrolled states.
ToolbarButton toolbarButton(int id, const std::wstring& text, bool disabled = false) {
    ToolbarButton b;
    b.id = id;
    b.text = text;
    b.disabled = disabled;
    return b;
}

ButtonMenuEntry menuEntry(const std::wstring& text, bool disabled = false) {
    ButtonMenuEntry e;
    e.text = text;
    e.disabled = disabled;
    return e;
}

std::unique_ptr<Toolbar> toolbarWithThree() {
    auto tb = std::make_unique<Toolbar>();
    for (int i = 0; i < 3; ++i)
        tb->addButton(i, L"B" + std::to_wstring(i));
    return tb;
}

std::unique_ptr<ButtonMenu> menuWithThree() {
    auto m = std::make_unique<ButtonMenu>();
    for (const wchar_t* text : {L"Clients", L"Invoices", L"Payments"})
        m->addEntry(text);
    return m;
}

std::unique_ptr<MenuBar> barWithFile() {
    auto bar = std::make_unique<MenuBar>();
    bar->addMenu(L"File").addItem(101, L"Open");
    return bar;
}

std::unique_ptr<ComboBox> comboWithTwo() {
    auto combo = std::make_unique<ComboBox>();
    combo->setItems({L"Hourly", L"Fixed"});
    return combo;
}

// The fixed clock makes "today" 2024-03-05, so each new calendar starts with that date selected.
// The "month shown" case checks that paging to another month leaves this selection unchanged.
const FixedClock setterClock(2024, 3, 5);

// The balloon's window starts hidden, and a hidden window is never painted: this one shows
// itself, so that a repaint it asked for is done and the next one can be seen.
struct ShownToolTip : ToolTip {
    // SW_SHOWNA shows the window without activating it, so the focus stays where the other checks
    // expect it.
    void onCreated() override { showWindow(getHandle(), SW_SHOWNA); }
};

TEST_F(ToolbarTest, ControlSettersRepaintOnlyWhatChanged) {
    // Each case pairs a setter with a predicate that checks the new state; preparedCase first
    // builds the control with a factory so that clearing or disabling has something to act on.
    const SetterCase cases[] = {
        setterCase<ShownToolTip>(
            "tool-tip text", [](ShownToolTip& t) { t.setText(L"Saved"); },
            [](const ShownToolTip& t) { return t.text() == L"Saved"; }),
        setterCase<ShownToolTip>(
            "tool-tip colour style", [](ShownToolTip& t) { t.setColorStyle(ButtonStyle::Red); },
            [](const ShownToolTip& t) { return t.colorStyle() == ButtonStyle::Red; }),
        setterCase<Toolbar>(
            "toolbar buttons",
            [](Toolbar& tb) {
                tb.setButtons({toolbarButton(7, L"Save"), toolbarButton(8, L"Quit")});
            },
            [](const Toolbar& tb) {
                return tb.buttons().size() == 2 && tb.buttons()[0].id == 7 &&
                       tb.buttons()[1].text == L"Quit";
            }),
        preparedCase<Toolbar>(
            "toolbar buttons cleared", toolbarWithThree, [](Toolbar& tb) { tb.clearButtons(); },
            [](const Toolbar& tb) { return tb.buttons().empty(); }),
        preparedCase<Toolbar>(
            "toolbar button disabled", toolbarWithThree,
            [](Toolbar& tb) { tb.setButtonDisabled(1, true); },
            [](const Toolbar& tb) {
                return tb.buttons()[1].disabled && !tb.buttons()[0].disabled;
            }),
        preparedCase<Toolbar>(
            "toolbar first button", toolbarWithThree, [](Toolbar& tb) { tb.setFirst(1); },
            [](const Toolbar& tb) { return tb.first() == 1; }),
        setterCase<ButtonMenu>(
            "menu entries",
            [](ButtonMenu& m) {
                m.setEntries({menuEntry(L"Clients"), menuEntry(L"Vault", true)});
            },
            [](const ButtonMenu& m) {
                return m.entries().size() == 2 && m.entries()[0].key == L"Clients" &&
                       m.entries()[1].disabled;
            }),
        preparedCase<ButtonMenu>(
            "menu entries cleared", menuWithThree, [](ButtonMenu& m) { m.clearEntries(); },
            [](const ButtonMenu& m) { return m.entries().empty(); }),
        preparedCase<ButtonMenu>(
            "menu entry disabled", menuWithThree,
            [](ButtonMenu& m) { m.setEntryDisabled(2, true); },
            [](const ButtonMenu& m) { return m.entries()[2].disabled; }),
        preparedCase<ButtonMenu>(
            "menu selection", menuWithThree, [](ButtonMenu& m) { m.setSelected(1); },
            [](const ButtonMenu& m) { return m.selected() == 1; }),
        setterCase<ButtonMenu>(
            "menu title", [](ButtonMenu& m) { m.setTitle(L"Screens"); },
            [](const ButtonMenu& m) { return m.title() == L"Screens"; }),
        setterCase<ButtonMenu>(
            "menu icon position", [](ButtonMenu& m) { m.setIconPosition(IconPosition::Above); },
            [](const ButtonMenu& m) {
                // Putting the icon above the caption also doubles the row pitch to 90.
                return m.iconPosition() == IconPosition::Above && m.rowPitch() == 90;
            }),
        setterCase<ButtonMenu>(
            "menu shows its selection", [](ButtonMenu& m) { m.setShowSelection(true); },
            [](const ButtonMenu& m) { return m.showsSelection(); }),
        setterCase<ButtonMenu>(
            "menu entry style", [](ButtonMenu& m) { m.setEntryStyle(2); },
            [](const ButtonMenu& m) { return m.entryStyle() == 2; }),
        preparedCase<MenuBar>(
            "menu bar cleared", barWithFile, [](MenuBar& bar) { bar.clear(); },
            [](const MenuBar& bar) { return bar.menus().empty(); }),
        // The title lives in the menu; the bar that draws it repaints.
        preparedCase<MenuBar>(
            "menu title in the bar", barWithFile,
            [](MenuBar& bar) { bar.menus()[0]->setTitle(L"Edit"); },
            [](const MenuBar& bar) { return bar.menus()[0]->title() == L"Edit"; }),
        setterCase<TitleBar>(
            "title bar caption", [](TitleBar& t) { t.setCaption(L"Invoices"); },
            [](const TitleBar& t) { return t.caption() == L"Invoices"; }),
        setterCase<TitleBar>(
            "title bar drawn icon", [](TitleBar& t) { t.setIconNumber(35); },
            [](const TitleBar& t) { return t.iconKind() == 2 && t.iconNumber() == 35; }),
        setterCase<TitleBar>(
            "title bar icon file", [](TitleBar& t) { t.setIconFile(L"/nonexistent/logo.png"); },
            [](const TitleBar& t) {
                return t.iconKind() == 1 && t.iconFile() == L"/nonexistent/logo.png";
            }),
        setterCase<TitleBar>(
            "title bar icon resource", [](TitleBar& t) { t.setIconResource(4, 2); },
            [](const TitleBar& t) {
                return t.iconKind() == 3 && t.iconResourceId() == 4 && t.iconResourceFormat() == 2;
            }),
        preparedCase<Calendar>(
            "calendar layout", [] { return std::make_unique<Calendar>(setterClock); },
            [](Calendar& c) { c.setLayout(L"HORZ"); },
            [](const Calendar& c) { return c.layout() == L"HORZ"; }),
        preparedCase<Calendar>(
            "calendar month shown", [] { return std::make_unique<Calendar>(setterClock); },
            [](Calendar& c) { c.showMonth(2025, 7); },
            [](const Calendar& c) {
                return c.shownYear() == 2025 && c.shownMonth() == 7 &&
                       c.selectedDateText() == L"2024-03-05";
            }),
        preparedCase<Calendar>(
            "calendar selection", [] { return std::make_unique<Calendar>(setterClock); },
            [](Calendar& c) { c.setSelectedDate(2024, 3, 20); },
            [](const Calendar& c) {
                return c.selectedDateText() == L"2024-03-20" && c.shownMonth() == 3;
            }),
        preparedCase<Calendar>(
            "calendar date", [] { return std::make_unique<Calendar>(setterClock); },
            [](Calendar& c) { c.setDate(L"2025-01-09"); },
            [](const Calendar& c) {
                return c.selectedDateText() == L"2025-01-09" && c.shownYear() == 2025 &&
                       c.shownMonth() == 1;
            }),
        preparedCase<DateTimePicker>(
            "date field", [] { return std::make_unique<DateTimePicker>(setterClock); },
            [](DateTimePicker& p) { p.setDate(L"2024-03-21"); },
            [](const DateTimePicker& p) {
                return p.date() == L"2024-03-21" && p.calendar.selectedDateText() == L"2024-03-21";
            }),
        // Items added leave the face as it was (the dropped list draws them), so they are no
        // case here; taking them all away resets the control, face and list.
        preparedCase<ComboBox>(
            "combo items cleared", comboWithTwo, [](ComboBox& c) { c.clearItems(); },
            [](const ComboBox& c) { return c.items().empty(); }),
        preparedCase<ComboBox>(
            "combo selection", comboWithTwo, [](ComboBox& c) { c.setSelectedText(L"Fixed"); },
            [](const ComboBox& c) {
                // The selected index is checked only when the combo has a window; without one,
                // only the selected text is required to change.
                return c.selectedText() == L"Fixed" &&
                       (!c.hasWindow() || c.getSelectedIndex() == 1);
            }),
    };
    expectSettersRepaintOnlyWhatChanged(driver, cases);
}

// One host window holds the home toolbar, a menu with a visible selection, a scrolled toolbar, an
// overflowing one with a disabled button, a menu too short for its entries, and a titled
// link-style menu. The result is saved as a PNG for viewing.
TEST_F(ToolbarTest, Screenshot) {
    Host shot;
    ASSERT_TRUE(shot.open(770, 430));

    Toolbar home;
    home.addButton(1002, L"Logout", IconSpec::drawn(DrawnIcon::SignOut));
    home.addButton(1003, L"Change Password", IconSpec::drawn(DrawnIcon::Password));
    ASSERT_TRUE(home.create(&shot, Bounds::fromSize(0, 0, 770, 45)));

    const std::vector<std::wstring> screens = {L"Clients", L"Timesheet", L"Invoices", L"Payments",
                                               L"Passwords"};
    ButtonMenu menu;
    menu.setShowSelection(true);
    for (const std::wstring& s : screens)
        menu.addEntry(s);
    ASSERT_TRUE(menu.create(&shot, Bounds::fromSize(0, 50, 300, 380)));
    // y = 10 + 2 * 48 + 20 = 126, which lands in the third entry.
    driver.click(menu.getHandle(), {150, 10 + 2 * 48 + 20}); // "Invoices"

    // Too many buttons for the strip: scrolled by one, so both arrows show.
    Toolbar scrolled;
    scrolled.addButton(1002, L"Logout", IconSpec::drawn(DrawnIcon::SignOut));
    scrolled.addButton(1003, L"Change Password", IconSpec::drawn(DrawnIcon::Password));
    for (const std::wstring& s : screens)
        scrolled.addButton(0, s);
    ASSERT_TRUE(scrolled.create(&shot, Bounds::fromSize(310, 60, 450, 45)));
    driver.pump();
    // x 440 lies in the last 20 pixels of the 450-wide strip, the right arrow's area, so one click
    // scrolls the strip by one.
    driver.click(scrolled.getHandle(), {440, 20});
    ASSERT_EQ(scrolled.first(), 1);

    Toolbar overflowing;
    overflowing.addButton(1002, L"Logout", IconSpec::drawn(DrawnIcon::SignOut));
    overflowing.addButton(1003, L"Change Password", IconSpec::drawn(DrawnIcon::Password));
    for (const std::wstring& s : screens)
        overflowing.addButton(0, s);
    // Index 2 is "Clients", the first screen button after the two icon buttons.
    overflowing.setButtonDisabled(2, true);
    ASSERT_TRUE(overflowing.create(&shot, Bounds::fromSize(310, 115, 450, 45)));

    // The five entries in 200 pixels: three rows, a partial one and the scrollbar.
    ButtonMenu partial;
    for (const std::wstring& s : screens)
        partial.addEntry(s);
    ASSERT_TRUE(partial.create(&shot, Bounds::fromSize(310, 170, 210, 200)));

    ButtonMenu links;
    links.setTitle(L"Go to");
    links.setEntryStyle(2);
    for (const std::wstring& s : screens)
        links.addEntry(s);
    links.setEntryDisabled(4, true);
    ASSERT_TRUE(links.create(&shot, Bounds::fromSize(530, 170, 230, 255)));
    driver.pump();

    const std::filesystem::path dir = shotsDirectory();
    const std::string path = (dir / "toolbar.png").string();
    std::string error;
    // The path is printed so that the saved picture can be found after the run; if saving fails,
    // the error text explains why.
    ASSERT_TRUE(driver.screenshot(shot.getHandle(), path, &error)) << error;
    std::cout << "toolbar and button menu: " << path << std::endl;
}

} // namespace
} // namespace tv::test
