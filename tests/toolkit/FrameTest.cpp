// The frame and its bars: layout, the title bar's gradient, buttons and dragging, the status
// bar's theme button, the menu bar, and the loop that ends when the frame closes.

#include "ToolkitTestSupport.h"

#include "base/Text.h"
#include "platform/Platform.h"
#include "toolkit/controls/Label.h"

#include <fstream>
#include <initializer_list>
#include <sstream>

namespace tv::test {
namespace {

using namespace platform;

class FrameTest : public ToolkitTest {
protected:
    // Gives a component's window rectangle in its parent's client coordinates, size unchanged: a
    // child whose corner is at screen (13, 53), in a parent whose client area starts at (13, 13),
    // comes out at (0, 40).
    Rect rectIn(Component& c, Component& parent) {
        Rect r = getWindowRect(c.getHandle());
        Point at = screenToClient(parent.getHandle(), {r.left, r.top});
        return Rect::fromSize(at.x, at.y, r.width(), r.height());
    }
};

TEST_F(FrameTest, BarsAroundTheContentPanel) {
    TestFrame frame;
    ASSERT_TRUE(frame.open(Bounds{10, 10, 809, 609})); // 800 x 600, client 794 x 594
    Rect client = getClientRect(frame.getHandle());
    // The 794 x 594 client area leaves a 3-pixel border on each side of the 800 x 600 window.
    ASSERT_EQ(client, (Rect{0, 0, 794, 594}));
    EXPECT_EQ(rectIn(frame.titleBar, frame), Rect::fromSize(0, 0, 794, 40));
    EXPECT_EQ(rectIn(frame.menuBar, frame), Rect::fromSize(0, 40, 794, 0));
    // The content panel takes what the bars leave: 594 - 40 - 40 = 514 pixels, starting under the
    // hidden, zero-high menu bar.
    EXPECT_EQ(rectIn(frame.contentPanel, frame), Rect::fromSize(0, 40, 794, 514));
    EXPECT_EQ(rectIn(frame.statusBar, frame), Rect::fromSize(0, 554, 794, 40));
    EXPECT_EQ(getWindowText(frame.getHandle()), L"Test frame");

    frame.setMenuBarShown(true);
    // After showing the menu bar the test runs onSize before measuring; the 30-pixel menu bar
    // pushes the content down to 70 and shrinks it to 484.
    frame.onSize();
    EXPECT_EQ(rectIn(frame.menuBar, frame), Rect::fromSize(0, 40, 794, 30));
    EXPECT_EQ(rectIn(frame.contentPanel, frame), Rect::fromSize(0, 70, 794, 484));

    // Nothing built: the window background shows between the bars.
    EXPECT_EQ(driver.pixel(frame.getHandle(), {400, 300}),
              panelBackground); // the empty content panel
    EXPECT_EQ(driver.pixel(frame.statusBar.getHandle(), {100, 0}), borderColor); // its top band
    // Row 2 is background already, so the status bar's top band ends before it.
    EXPECT_EQ(driver.pixel(frame.statusBar.getHandle(), {100, 2}), panelBackground);
}

TEST_F(FrameTest, TheFirstFrameIsPaintedAndPresentedBeforeTheLoopRuns) {
    Label label;
    label.setText(L"Content");
    // The callback passed to TestFrame builds the content: one label in a 30-pixel first row.
    TestFrame frame([&](TestFrame& f) {
        f.contentPanel.add(&label, 0, 0);
        f.contentPanel.setColumns({-1});
        f.contentPanel.setRows({30, -1});
    });
    ASSERT_TRUE(frame.open());
    ASSERT_TRUE(isWindowVisible(label.getHandle()));
    // Nothing is left to paint when creation returns, and the picture has gone to the display:
    // the window shows its content the first time it is drawn.
    for (Component* c : std::initializer_list<Component*>{
             &frame, &frame.titleBar, &frame.contentPanel, &frame.statusBar, &label}) {
        // SCOPED_TRACE names the component in any failure below.
        SCOPED_TRACE(toUtf8(c->typeName));
        // A false getUpdateRect means the window has no area waiting to be painted.
        EXPECT_FALSE(getUpdateRect(c->getHandle(), nullptr));
    }
    const SurfaceId surface = surfaceOf(frame.getHandle());
    ASSERT_NE(driver.backend().surface(surface), nullptr);
    EXPECT_GE(driver.backend().surface(surface)->presentCount, 1);
    // What the display was given (nothing pumped since): the title bar and the empty content.
    const Rect window = getWindowRect(frame.getHandle());
    const Point title = clientToScreen(frame.titleBar.getHandle(), {300, 1});
    // The title bar point (300, 1) is turned into surface coordinates by subtracting the window's
    // screen corner, since the backend's pixels are read relative to the surface.
    EXPECT_NE(driver.backend().pixel(surface, {title.x - window.left, title.y - window.top}),
              panelBackground);
    EXPECT_EQ(driver.backend().pixel(surface, {window.width() / 2, window.height() / 2}),
              panelBackground);
}

TEST_F(FrameTest, SetTitleRetitlesWindowAndTitleBar) {
    TestFrame frame;
    frame.setTitle(L"Before creation");
    ASSERT_TRUE(frame.open());
    EXPECT_EQ(getWindowText(frame.getHandle()), L"Before creation");
    EXPECT_EQ(frame.titleBar.caption(), L"Before creation");
    frame.setTitle(L"After");
    EXPECT_EQ(getWindowText(frame.getHandle()), L"After");
    EXPECT_EQ(frame.titleBar.caption(), L"After");
}

TEST_F(FrameTest, FrameEdgesStartResizing) {
    TestFrame frame;
    ASSERT_TRUE(frame.open(Bounds{10, 10, 809, 609}));
    Point origin = clientToScreen(frame.getHandle(), {0, 0});
    struct Case {
        Point client;
        int code;
    };
    // The resize band is the 7 client pixels along each edge: x 3 and y 6 are in it, x 7 and y 7
    // are client; on the far sides x 787 and y 587 are 6 pixels from 793 and 593. The four corner
    // points give the corner codes.
    const Case cases[] = {{{0, 0}, HTTOPLEFT},      {{793, 0}, HTTOPRIGHT},
                          {{0, 593}, HTBOTTOMLEFT}, {{793, 593}, HTBOTTOMRIGHT},
                          {{3, 300}, HTLEFT},       {{787, 300}, HTRIGHT},
                          {{400, 6}, HTTOP},        {{400, 587}, HTBOTTOM},
                          {{400, 7}, HTCLIENT},     {{7, 300}, HTCLIENT}};
    for (const Case& c : cases) {
        Message m = makeMessage(frame.getHandle(), MessageId::NcHitTest);
        // NcHitTest carries screen coordinates, so each client point is shifted by the client
        // origin.
        m.x = origin.x + c.client.x;
        m.y = origin.y + c.client.y;
        EXPECT_EQ(sendMessage(m), c.code) << c.client.x << "," << c.client.y;
    }
}

TEST(TitleBarGradient, RunsOverTheHeightAndStopsChangingAfterRowFortyNine) {
    const Colorref start = rgb(0, 100, 200), end = rgb(200, 0, 40);
    EXPECT_EQ(TitleBar::rowColor(0, 40, start, end), start);
    // Each channel moves linearly in integer steps: row 39 of 40 is start + (end - start) * 39 /
    // 40, that is 0 + 195, 100 - 97 and 200 - 156.
    EXPECT_EQ(TitleBar::rowColor(39, 40, start, end),
              rgb(0 + 200 * 39 / 40, 100 - 100 * 39 / 40, 200 - 160 * 39 / 40));
    // In a 60-row bar rows 49 to 59 share row 49's colour while row 48 differs, so the gradient
    // stops changing at row 49.
    for (int row = 49; row < 60; ++row)
        EXPECT_EQ(TitleBar::rowColor(row, 60, start, end), TitleBar::rowColor(49, 60, start, end));
    EXPECT_NE(TitleBar::rowColor(48, 60, start, end), TitleBar::rowColor(49, 60, start, end));
}

TEST_F(FrameTest, TitleBarPaintsItsGradientIconAndButtons) {
    TestFrame frame;
    ASSERT_TRUE(frame.open(Bounds{10, 10, 809, 609}));
    Hwnd bar = frame.titleBar.getHandle();
    for (int row : {0, 20, 39})
        EXPECT_EQ(driver.pixel(bar, {300, row}),
                  TitleBar::rowColor(row, 40, barTopColor, barBottomColor));
    // s = min(40 - 4, 24) = 24: three squares ending 5 pixels from the right edge.
    EXPECT_EQ(rectIn(frame.titleBar.closeButton, frame.titleBar), Rect::fromSize(765, 8, 24, 24));
    // Each button is 24 wide and centred vertically at y (40 - 24) / 2 = 8; close sits at 794 - 5
    // - 24 = 765, then 741 and 717 to its left.
    EXPECT_EQ(rectIn(frame.titleBar.maximizeButton, frame.titleBar),
              Rect::fromSize(741, 8, 24, 24));
    EXPECT_EQ(rectIn(frame.titleBar.minimizeButton, frame.titleBar),
              Rect::fromSize(717, 8, 24, 24));
    EXPECT_EQ(frame.titleBar.iconRect(), (Rect{10, 5, 37, 31}));
    EXPECT_EQ(frame.titleBar.closeButton.colorStyle(), ButtonStyle::Red);
    EXPECT_EQ(frame.titleBar.maximizeButton.icon().iconNumber, 102);
}

TEST_F(FrameTest, MaximiseAndRestoreReturnToWhereTheWindowWas) {
    TestFrame frame;
    ASSERT_TRUE(frame.open(Bounds{10, 10, 809, 609}));
    Rect before = getWindowRect(frame.getHandle());
    driver.click(frame.titleBar.maximizeButton.getHandle());
    // The maximised rectangle is checked on the driver's 1920 x 1080 screen; the content panel is
    // 6 narrower, the 3-pixel border on each side.
    EXPECT_EQ(getWindowRect(frame.getHandle()), Rect::fromSize(1, 1, 1919, 1039));
    EXPECT_TRUE(frame.titleBar.isMaximized());
    EXPECT_EQ(frame.titleBar.maximizeButton.icon().iconNumber, 101);
    // The content follows the new size.
    EXPECT_EQ(getWindowRect(frame.contentPanel.getHandle()).width(), 1919 - 6);
    driver.click(frame.titleBar.maximizeButton.getHandle());
    EXPECT_EQ(getWindowRect(frame.getHandle()), before);
    EXPECT_EQ(frame.titleBar.maximizeButton.icon().iconNumber, 102);

    // Moved since: restoring goes back to where the user left it.
    frame.setBounds(200, 150, 800, 600, true);
    // Maximising after the move records the moved rectangle, so restoring returns to (200, 150)
    // rather than to the first place.
    driver.click(frame.titleBar.maximizeButton.getHandle());
    driver.click(frame.titleBar.maximizeButton.getHandle());
    EXPECT_EQ(getWindowRect(frame.getHandle()), Rect::fromSize(200, 150, 800, 600));
}

TEST_F(FrameTest, DraggingTheTitleBarMovesTheWindow) {
    TestFrame frame;
    ASSERT_TRUE(frame.open(Bounds{10, 10, 809, 609}));
    // The drag moves by (120, 50), taking the window's corner from (10, 10) to (130, 60) at the
    // same size.
    driver.drag(frame.titleBar.getHandle(), {300, 20}, {420, 70});
    EXPECT_EQ(getWindowRect(frame.getHandle()), Rect::fromSize(130, 60, 800, 600));
    EXPECT_FALSE(frame.titleBar.isDragging());
    driver.moveMouse(frame.titleBar.getHandle(), {10, 10}); // released: moving no longer drags
    EXPECT_EQ(getWindowRect(frame.getHandle()), Rect::fromSize(130, 60, 800, 600));
}

TEST_F(FrameTest, MinimiseButtonMinimisesUntilTheWindowTakesAClickAgain) {
    TestFrame frame;
    ASSERT_TRUE(frame.open());
    driver.click(frame.titleBar.minimizeButton.getHandle());
    EXPECT_TRUE(isIconic(frame.getHandle()));
    // A desktop that left the window shown (one that does not minimise X windows) delivers the
    // next click to it: it is on the screen again, and the click is not lost.
    const Point at = screenOf(frame.titleBar.maximizeButton.getHandle(), {5, 5});
    // A press and release are injected straight into the backend at the maximise button's screen
    // position on the frame's surface, then pumped: the frame leaves the minimised state and the
    // click still maximises it.
    for (auto kind : {InputEvent::Kind::ButtonDown, InputEvent::Kind::ButtonUp}) {
        InputEvent ev;
        ev.kind = kind;
        ev.surface = surfaceOf(frame.getHandle());
        ev.screen = at;
        ev.button = MouseButton::Left;
        driver.backend().inject(ev);
    }
    driver.pump();
    EXPECT_FALSE(isIconic(frame.getHandle()));
    EXPECT_TRUE(frame.titleBar.isMaximized());
}

TEST_F(FrameTest, CloseButtonEndsTheLoopWithStatusZero) {
    TestFrame frame;
    // With runsMessageLoop set, open runs the loop and returns only when the frame has closed, so
    // the steps are queued before it.
    frame.runsMessageLoop = true;
    driver.queue([&] { driver.click(frame.titleBar.closeButton.getHandle()); });
    driver.queue([] {}); // never reached: the loop ended
    ASSERT_TRUE(frame.open());
    EXPECT_FALSE(frame.hasWindow());
    EXPECT_EQ(frame.exitCode(), 0);
    // One step is still pending: the loop ended before the empty step's turn.
    EXPECT_EQ(driver.pendingSteps(), 1u);
    // runSteps runs the left-over step so the queue is empty when the test ends.
    driver.runSteps();
}

TEST_F(FrameTest, ThemeButtonStepsThroughTheSchemesAndRemembersTheChoice) {
    TestFrame frame;
    ASSERT_TRUE(frame.open(Bounds{10, 10, 809, 609}));
    ASSERT_EQ(theme().name, L"darkblue");
    Colorref before = driver.pixel(frame.titleBar.getHandle(), {300, 0});
    EXPECT_EQ(frame.statusBar.themeButton.icon().iconNumber, 18);
    // The theme button is 40 x 30 at y 5, its right edge 5 pixels in from the status bar's right:
    // left 794 - 5 - 40 = 749.
    EXPECT_EQ(rectIn(frame.statusBar.themeButton, frame.statusBar),
              Rect::fromSize(794 - 5 - 40, 5, 40, 30));
    driver.click(frame.statusBar.themeButton.getHandle());
    EXPECT_NE(theme().name, L"darkblue");
    std::ifstream in(theme().filePath);
    std::stringstream text;
    text << in.rdbuf();
    // The saved file starts with the scheme's name before the first ':'; with no ':' the whole
    // text would be compared.
    EXPECT_EQ(text.str().substr(0, text.str().find(':')), toUtf8(theme().name));
    // Every window of the frame repaints in the new colours.
    EXPECT_EQ(driver.pixel(frame.titleBar.getHandle(), {300, 0}), barTopColor);
    EXPECT_NE(driver.pixel(frame.titleBar.getHandle(), {300, 0}), before);
}

TEST_F(FrameTest, CommandsThatReachTheFrameGoToItsListener) {
    TestFrame frame;
    ActionLog log;
    frame.setCommandListener(&log);
    ASSERT_TRUE(frame.open());
    // A Command message sent to the frame itself reaches the listener as an event with the frame's
    // id, the command id and no text.
    Message m = makeMessage(frame.getHandle(), MessageId::Command);
    m.commandId = 77;
    sendMessage(m);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].sourceId, frame.id);
    EXPECT_EQ(log.events[0].commandId, 77);
    EXPECT_TRUE(log.events[0].text.empty());
}

class MenuBarTest : public FrameTest {
protected:
    // The menu bar is shown and its listener set before open, so the bar is laid out with the
    // frame.
    void SetUp() override {
        frame.setMenuBarShown(true);
        frame.menuBar.setActionListener(&log);
        ASSERT_TRUE(frame.open(Bounds{10, 10, 809, 609}));
    }
    TestFrame frame;
    ActionLog log;
};

TEST_F(MenuBarTest, WithoutMenusOnlyBackgroundAndLines) {
    Hwnd bar = frame.menuBar.getHandle();
    // Rows 0 and 29 of the 30-pixel bar are its lines and row 15 is background; a click with no
    // menus reports nothing.
    EXPECT_EQ(driver.pixel(bar, {100, 0}), 0x141414u);
    EXPECT_EQ(driver.pixel(bar, {100, 29}), 0x141414u);
    EXPECT_EQ(driver.pixel(bar, {100, 15}), barTopColor);
    driver.click(bar, {30, 15});
    EXPECT_TRUE(log.events.empty());
}

TEST_F(MenuBarTest, ChoosingAnItemReportsItsCommand) {
    Menu& file = frame.menuBar.addMenu(L"File");
    file.addItem(101, L"Open");
    file.addItem(102, L"Quit");
    frame.menuBar.addMenu(L"Help").addItem(201, L"About");
    driver.pump();
    // Menus added after open get their rectangles once the pump has run; File's title starts at x
    // 20 and Help's lies to its right.
    Rect fileRect = file.rect();
    ASSERT_FALSE(fileRect.isEmpty());
    EXPECT_EQ(fileRect.left, 20);
    EXPECT_GT(frame.menuBar.menus()[1]->rect().left, fileRect.left);
    // Item rows are 26 pixels from the menu's top-left corner under the title.
    Point corner = clientToScreen(frame.menuBar.getHandle(), {fileRect.left, fileRect.bottom});
    // The step is queued before the click because clicking a title opens the menu and the step
    // runs while it is up; the point is 20 across and 1 + 26 + 13 down from the corner under
    // File's title, the middle of the second 26-pixel row, Quit.
    driver.queue([&] { driver.clickAt({corner.x + 20, corner.y + 1 + 26 + 13}); });
    driver.click(frame.menuBar.getHandle(), {fileRect.left + 5, 15});
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].sourceId, frame.menuBar.id);
    EXPECT_EQ(log.events[0].commandId, 102);
    // The event's text is the command id written as text.
    EXPECT_EQ(log.events[0].text, L"102");
}

TEST_F(MenuBarTest, TheKeyboardChoosesToo) {
    Menu& file = frame.menuBar.addMenu(L"File");
    file.addItem(101, L"Open");
    file.addItem(102, L"Save");
    driver.pump();
    driver.queue([&] {
        // With the menu opened by the click, two Downs reach the second item, Save, and Return
        // chooses it.
        driver.press(VK_DOWN);
        driver.press(VK_DOWN);
        driver.press(VK_RETURN);
    });
    driver.click(frame.menuBar.getHandle(), {file.rect().left + 5, 15});
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].commandId, 102);
}

TEST_F(MenuBarTest, EscapeOrAClickElsewhereChoosesNothing) {
    Menu& file = frame.menuBar.addMenu(L"File");
    file.addItem(101, L"Open");
    driver.pump();
    driver.queue([&] { driver.press(VK_ESCAPE); });
    driver.click(frame.menuBar.getHandle(), {file.rect().left + 5, 15});
    // No step left pending shows that the menu opened and took the queued key or click before
    // closing.
    EXPECT_EQ(driver.pendingSteps(), 0u);
    driver.queue([&] { driver.clickAt({700, 500}); });
    driver.click(frame.menuBar.getHandle(), {file.rect().left + 5, 15});
    EXPECT_EQ(driver.pendingSteps(), 0u);
    EXPECT_TRUE(log.events.empty());
    // clear removes every menu from the bar.
    frame.menuBar.clear();
    EXPECT_TRUE(frame.menuBar.menus().empty());
}

} // namespace
} // namespace tv::test
