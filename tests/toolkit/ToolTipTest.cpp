// The message balloon: its height rule, placement, the ten-second period and the ways it hides.

#include "ToolkitTestSupport.h"

#include "toolkit/controls/Button.h"
#include "toolkit/controls/ToolTip.h"
#include "toolkit/dialogs/Dialog.h"

namespace tv::test {
namespace {

using namespace platform;

// The cases pin the 75-pixel floor up to 34 characters, the steps at 35 and 70 characters, and the
// 400-pixel cap; the billion-character case checks that a huge count still gives the cap rather
// than a wrapped or overgrown height.
TEST(ToolTipHeight, TwentyTwoPixelsPerThirtyFiveCharactersBetween75And400) {
    struct Case {
        std::size_t characters;
        int height;
    };
    const Case cases[] = {
        {0, 75}, {34, 75}, {35, 88}, {69, 88}, {70, 110}, {1000, 400}, {1'000'000'000, 400}};
    for (const Case& c : cases)
        EXPECT_EQ(ToolTip::heightFor(c.characters), c.height) << c.characters;
}

// The balloon is one shared object reached through messageToolTip(), so SetUp clears it and
// TearDown destroys its window and clears it again; without this a message, timer or window owner
// from one test would carry into the next.
class ToolTipTest : public ToolkitTest {
protected:
    void SetUp() override {
        // The frame must be open before any balloon is shown, because the balloon places itself
        // against the anchor's top-level window.
        ASSERT_TRUE(frame.open(Bounds{10, 10, 809, 609}));
        messageToolTip().clear();
    }
    void TearDown() override {
        messageToolTip().destroyWindow();
        messageToolTip().clear();
    }
    Probe anchor;
    // The frame's build callback puts the anchor alone in a 200x50 cell, and onSize applies those
    // columns and rows so the anchor has a real position.
    TestFrame frame{[this](TestFrame& f) {
        f.contentPanel.add(&anchor, 0, 0);
        f.contentPanel.setColumns({200});
        f.contentPanel.setRows({50});
        f.contentPanel.onSize();
    }};
};

TEST_F(ToolTipTest, ShowsAtTheBottomRightOfTheTopLevelWindow) {
    showBalloon(&anchor, L"Incorrect current password", ButtonStyle::Red);
    ToolTip& tip = messageToolTip();
    ASSERT_TRUE(isWindowVisible(tip.getHandle()));
    // With a 300x75 balloon and a 2-pixel margin inside a 794x594 client area, the corner is (794
    // - 302, 594 - 75 - 2) = (492, 517), so the balloon ends at 792 and 592.
    Point corner = clientToScreen(frame.getHandle(), {794 - 302, 594 - 75 - 2});
    EXPECT_EQ(getWindowRect(tip.getHandle()), Rect::fromSize(corner.x, corner.y, 300, 75));
    EXPECT_EQ(tip.colorStyle(), ButtonStyle::Red);
    EXPECT_EQ(getClassName(tip.getHandle()), L"PLTOOLTIP");
    EXPECT_EQ(getFocus() == tip.getHandle(), false); // it never takes the keyboard
    // Its face is the style's top colour inside a rounded frame.
    EXPECT_EQ(driver.pixel(tip.getHandle(), {150, 3}), buttonStyleColors(ButtonStyle::Red).top);
    // The window's own corner pixel shows the window background, not the face colour, because the
    // frame is rounded.
    EXPECT_EQ(driver.pixel(tip.getHandle(), {0, 0}), windowBackground);
}

TEST_F(ToolTipTest, StaysOnTheScreenWhenTheWindowReachesPastItsEdges) {
    // The work area is the screen less taskbars; the balloon must fit inside it, not merely inside
    // the screen.
    const Rect area = workArea();
    struct Case {
        const char* where;
        Point topLeft;
    };
    const Case cases[] = {
        {"past the bottom right", {area.right - 250, area.bottom - 60}},
        {"past the top left", {area.left - 700, area.top - 500}},
    };
    for (const Case& c : cases) {
        // Each case moves the 800x600 frame so that its bottom-right corner, where the balloon
        // would go, lies past one edge of the work area.
        moveWindow(frame.getHandle(), c.topLeft.x, c.topLeft.y, 800, 600);
        showBalloon(&anchor, L"Invalid credentials", ButtonStyle::Red);
        const Rect tip = getWindowRect(messageToolTip().getHandle());
        EXPECT_TRUE(tip.left >= area.left && tip.top >= area.top && tip.right <= area.right &&
                    tip.bottom <= area.bottom)
            << c.where << ": " << tip.left << "," << tip.top << " " << tip.width() << "x"
            << tip.height();
    }
}

// A small dialog whose content is one probe, in the middle of the screen, right of the frame's
// bottom-right corner.
class ProbeDialog : public Dialog {
public:
    ProbeDialog() {
        width = 200;
        height = 100;
    }
    // A width and height of -1 let the probe fill the whole dialog, so the dialog and a component
    // inside it are both valid anchors.
    bool buildContent() override {
        contentPanel.add(&inside, 0, 0);
        contentPanel.setColumns({-1});
        contentPanel.setRows({-1});
        return true;
    }
    Probe inside;
};

TEST_F(ToolTipTest, AMessageFromADialogShowsAtItsOwnersCornerClearOfTheDialog) {
    ProbeDialog dialog;
    Rect tipRect, dialogRect;
    // The queued work runs inside the modal loop that showModal starts, since showModal does not
    // return until endModal is called.
    driver.queue([&] {
        // The dialog itself and a component inside it both lead to the frame that owns it.
        for (Component* anchor :
             {static_cast<Component*>(&dialog), static_cast<Component*>(&dialog.inside)}) {
            showBalloon(anchor, L"You must select the payment date", ButtonStyle::Red);
            ASSERT_TRUE(isWindowVisible(messageToolTip().getHandle()));
            tipRect = getWindowRect(messageToolTip().getHandle());
            dialogRect = getWindowRect(dialog.getHandle());
            const Point corner = clientToScreen(frame.getHandle(), {794 - 302, 594 - 75 - 2});
            EXPECT_EQ(tipRect, Rect::fromSize(corner.x, corner.y, 300, 75));
            // The balloon goes to the owning frame's corner and must not overlap the dialog, or
            // the dialog would hide the message.
            EXPECT_TRUE(tipRect.intersect(dialogRect).isEmpty());
        }
        dialog.endModal(0);
    });
    EXPECT_EQ(dialog.showModal(&frame), 1);
}

// Times are on the driver's clock: the second message comes at 6 s, and at 15 s it is still
// visible, so the period restarted. It hides only at 16 s, ten seconds after the second message.
TEST_F(ToolTipTest, HidesAfterTenSecondsAndANewMessageRestartsThePeriod) {
    showBalloon(&anchor, L"First", ButtonStyle::Blue);
    ToolTip& tip = messageToolTip();
    driver.advanceClock(6000);
    EXPECT_TRUE(isWindowVisible(tip.getHandle()));
    showBalloon(&anchor, std::wstring(35, L'x'),
                ButtonStyle::Blue); // taller, and a fresh ten seconds
    // 35 characters is the first length that gives the taller 88-pixel balloon, so the new message
    // also resizes the window it reuses.
    EXPECT_EQ(getWindowRect(tip.getHandle()).height(), 88);
    driver.advanceClock(9000);
    EXPECT_TRUE(isWindowVisible(tip.getHandle()));
    driver.advanceClock(1000);
    EXPECT_FALSE(isWindowVisible(tip.getHandle()));
}

TEST_F(ToolTipTest, ClickingItOrAnywhereElseHidesIt) {
    showBalloon(&anchor, L"Click me", ButtonStyle::Blue);
    ToolTip& tip = messageToolTip();
    driver.click(tip.getHandle());
    EXPECT_FALSE(isWindowVisible(tip.getHandle()));
    showBalloon(&anchor, L"Again", ButtonStyle::Blue);
    ASSERT_TRUE(isWindowVisible(tip.getHandle()));
    driver.click(anchor.getHandle());
    EXPECT_FALSE(isWindowVisible(tip.getHandle()));
}

// Empty text does not show the balloon. A null anchor hides one that is already visible.
TEST_F(ToolTipTest, EmptyTextOrNoAnchorShowsNothing) {
    showBalloon(&anchor, L"", ButtonStyle::Blue);
    EXPECT_FALSE(isWindowVisible(messageToolTip().getHandle()));
    showBalloon(&anchor, L"Shown", ButtonStyle::Blue);
    ASSERT_TRUE(isWindowVisible(messageToolTip().getHandle()));
    showToolTip(nullptr); // hides it
    EXPECT_FALSE(isWindowVisible(messageToolTip().getHandle()));
}

// The balloon's window is owned by whichever frame showed it last; when that frame is destroyed,
// the window goes with it and a later showBalloon must create it again.
TEST_F(ToolTipTest, ItsWindowGoesWithItsOwnerAndComesBackOnNextUse) {
    ToolTip& tip = messageToolTip();
    {
        TestFrame other;
        // inOther is declared after other, so it is destroyed first and the frame still exists
        // when its child goes.
        Probe inOther;
        ASSERT_TRUE(other.open(Bounds{100, 100, 499, 399}));
        ASSERT_TRUE(inOther.create(&other.contentPanel, Bounds{0, 0, 9, 9}));
        showBalloon(&inOther, L"Owned by the other frame", ButtonStyle::Blue);
        ASSERT_TRUE(isWindowVisible(tip.getHandle()));
    }
    // The block has ended, so the other frame and the window it owned are gone, while the ToolTip
    // object remains.
    EXPECT_FALSE(tip.hasWindow());
    showBalloon(&anchor, L"Back", ButtonStyle::Blue);
    EXPECT_TRUE(isWindowVisible(tip.getHandle()));
}

} // namespace
} // namespace tv::test
