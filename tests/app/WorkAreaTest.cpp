// The main window and its dialogs keep to the desktop's work area (the screen less its panels
// and docks): placed inside it at start, maximised into it, and moved back into it when it
// changes; where the usual place fits, it is kept.

#include "ShellTestSupport.h"

#include "app/ChangePasswordDialog.h"
#include "platform/Platform.h"

namespace tv::test {
namespace {

using platform::Rect;

bool inside(const Rect& r, const Rect& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
           r.bottom <= area.bottom && !r.isEmpty();
}

std::string text(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " +
           std::to_string(r.right) + "," + std::to_string(r.bottom);
}

class WorkAreaTest : public ShellTest {
protected:
    Rect frameRect() { return platform::getWindowRect(frame->getHandle()); }
};

TEST_F(WorkAreaTest, TheMainWindowStartsInsideTheWorkAreaAndKeepsItsSizeWhereItFits) {
    struct Case {
        Rect area;
        bool sameSize; // the usual size fits
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, true},  // no panel: the usual place
        {{0, 32, 1920, 1080}, true}, // a thin panel at the top: moved down only
        {{0, 64, 1920, 1080}, false},
        {{48, 0, 1920, 1080}, false}, // a dock on the left
        {{0, 0, 1920, 1000}, false},  // a task bar at the bottom
    };
    Rect usual;
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.area));
        frame.reset();
        driver.backend().setWorkArea(c.area);
        driver.pump();
        start();
        const Rect r = frameRect();
        EXPECT_TRUE(inside(r, c.area)) << text(r);
        if (usual.isEmpty())
            usual = r;
        if (c.sameSize) {
            EXPECT_EQ(r.width(), usual.width());
            EXPECT_EQ(r.height(), usual.height());
        }
        EXPECT_EQ(r.width(), std::min(usual.width(), c.area.width()));
        EXPECT_EQ(r.height(), std::min(usual.height(), c.area.height()));
    }
}

TEST_F(WorkAreaTest, TheWindowFollowsAChangingWorkAreaAndMaximisesIntoIt) {
    start();
    const Rect before = frameRect();
    driver.backend().setWorkArea({0, 64, 1920, 1080});
    driver.pump();
    EXPECT_TRUE(inside(frameRect(), {0, 64, 1920, 1080})) << text(frameRect());
    EXPECT_EQ(frameRect().width(), before.width());

    driver.backend().setWorkArea({0, 0, 1920, 900});
    driver.pump();
    EXPECT_TRUE(inside(frameRect(), {0, 0, 1920, 900})) << text(frameRect());

    // Maximised: the whole of the work area's width, inside it.
    driver.click(frame->titleBar.maximizeButton.getHandle());
    EXPECT_TRUE(inside(frameRect(), {0, 0, 1920, 900})) << text(frameRect());
    EXPECT_GE(frameRect().width(), 1918);
    EXPECT_GE(frameRect().height(), 898);
}

// A desktop that places the window itself (a compositor putting it below its panel) may push
// its right and bottom edges off the screen: the window keeps the desktop's place and is made to
// fit from there, or, where too little would be left, moves back inside. A desktop that puts it
// there again is left alone rather than fought.
TEST_F(WorkAreaTest, AWindowTheDesktopPlacesPartlyOffTheScreenComesBackInside) {
    start();
    const Rect before = frameRect();
    const platform::SurfaceId surface = platform::surfaceOf(frame->getHandle());
    struct Case {
        Rect placed;
        Rect expected;
    };
    const Case cases[] = {
        {Rect::fromSize(32, 64, before.width(), before.height()), {32, 64, 1920, 1080}},
        {Rect::fromSize(1500, 900, before.width(), before.height()),
         Rect::fromSize(15, 55, before.width(), before.height())},
        {Rect::fromSize(-40, 10, before.width(), before.height()),
         Rect::fromSize(0, 10, before.width(), before.height())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.placed));
        platform::InputEvent placed;
        placed.kind = platform::InputEvent::Kind::Configure;
        placed.surface = surface;
        placed.rect = c.placed;
        driver.backend().inject(placed);
        driver.pump();
        EXPECT_EQ(frameRect(), c.expected) << text(frameRect());
        EXPECT_EQ(driver.backend().surface(surface)->bounds, c.expected) << "asked of the host";

        // The host puts it there again: it insists.
        driver.backend().inject(placed);
        driver.pump();
        EXPECT_EQ(frameRect(), c.placed) << text(frameRect());
    }

    // Only a new place is second-guessed: a size reported at the window's own place (one step
    // of a resize on its way) is taken as it is.
    const Rect now = frameRect();
    platform::InputEvent sized;
    sized.kind = platform::InputEvent::Kind::Configure;
    sized.surface = surface;
    sized.rect = Rect::fromSize(now.left, now.top, 1919, 1039);
    driver.backend().inject(sized);
    driver.pump();
    EXPECT_EQ(frameRect(), sized.rect) << text(frameRect());
}

TEST_F(WorkAreaTest, ADialogOpensInsideTheWorkArea) {
    storeAccount(L"Alice", L"Secret1!");
    start();
    ASSERT_EQ(signIn(L"Alice", L"Secret1!"), L"");
    for (const Rect area : {Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 600}, Rect{0, 760, 1920, 1080},
                            Rect{1500, 0, 1920, 1080}}) {
        SCOPED_TRACE(text(area));
        driver.backend().setWorkArea(area);
        driver.pump();
        Rect shown;
        driver.queue([&] {
            auto* dialog = findOpenDialog<ChangePasswordDialog>();
            ASSERT_TRUE(dialog);
            shown = platform::getWindowRect(dialog->getHandle());
            driver.click(dialog->cancelButton.getHandle());
        });
        clickToolbarButton(L"Change Password");
        EXPECT_TRUE(inside(shown, area)) << text(shown);
        if (area.height() >= 400 && area.width() >= 400) {
            EXPECT_EQ(shown.width(), 400) << "the usual size where it fits";
        }
    }
}

} // namespace
} // namespace tv::test
