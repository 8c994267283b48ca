// Painting: children clipped out of their parents, siblings above clipped out of those below,
// uncovered areas repainted, only dirty rectangles presented, frames drawn by the layer.

#include "Support.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace tv::platform::test {
namespace {

// Distinct colours, so each check on a presented pixel tells which window painted it.
constexpr Colorref kRed = rgb(200, 0, 0);
constexpr Colorref kBlue = rgb(0, 0, 200);
constexpr Colorref kGreen = rgb(0, 160, 0);
constexpr Colorref kGrey = rgb(90, 90, 90);

class Painting : public PlatformTest {
protected:
    // A borderless popup at screen (50, 50), 300 x 200.
    Hwnd frame = make("frame", kPopup, Rect::fromSize(50, 50, 300, 200));

    // The pixel as presented now, without painting what is pending first.
    Colorref shown(Hwnd w, Point client) {
        // Reads the top-level surface directly, so a window with an update pending still shows its
        // old pixels.
        Hwnd t = getTopLevel(w);
        Point s = clientToScreen(w, client);
        Rect r = getWindowRect(t);
        return driver.backend().pixel(surfaceOf(t), {s.x - r.left, s.y - r.top});
    }
};

TEST_F(Painting, AParentNeverPaintsOverItsChildren) {
    Hwnd panel = make("panel", kChild, Rect::fromSize(10, 10, 200, 150), frame);
    Hwnd child = make("child", kChild, Rect::fromSize(20, 20, 40, 30), panel);
    fill(frame, kGrey);
    fill(panel, kRed);
    fill(child, kBlue);
    driver.pump();
    EXPECT_EQ(shown(child, {0, 0}), kBlue);
    // (19, 19) in the panel lies just left of and above the child, which starts at (20, 20).
    EXPECT_EQ(shown(panel, {19, 19}), kRed);

    // Only the panel repaints (its child was made valid again): the child keeps its pixels.
    record({MessageId::Paint});
    fill(panel, kGreen);
    // As the next test shows, invalidating a parent without WS_CLIPCHILDREN also invalidates its
    // children underneath, so validating the child leaves the panel as the only window with a
    // paint pending.
    validateRect(child, nullptr);
    updateWindow(panel);
    EXPECT_EQ(log, (std::vector<std::string>{"panel:paint"}));
    EXPECT_EQ(shown(child, {0, 0}), kBlue);
    EXPECT_EQ(shown(child, {39, 29}), kBlue);
    EXPECT_EQ(shown(panel, {19, 20}), kGreen);
    // (60, 50) in the panel is just past the child's far corner, at 20+40 and 20+30.
    EXPECT_EQ(shown(panel, {60, 50}), kGreen);
    EXPECT_EQ(shown(frame, {5, 5}), kGrey);
}

TEST_F(Painting, RepaintingAWindowRepaintsTheChildrenUnderItUnlessItClipsThem) {
    Hwnd panel = make("panel", kChild, Rect::fromSize(10, 10, 200, 150), frame);
    make("inside", kChild, Rect::fromSize(20, 20, 40, 30), panel);
    make("elsewhere", kChild, Rect::fromSize(100, 100, 40, 30), panel); // outside the corner
    Hwnd clipping =
        make("clipping", kChild | WS_CLIPCHILDREN, Rect::fromSize(220, 10, 70, 70), frame);
    make("clipped", kChild, Rect::fromSize(5, 5, 20, 20), clipping);
    driver.pump();
    record({MessageId::Paint});
    Rect corner = Rect::fromSize(0, 0, 50, 50);
    invalidateRect(panel, &corner, false);
    invalidateRect(clipping, nullptr, false);
    driver.pump();
    // The corner (0,0)-(50,50) overlaps inside at (20,20) but not elsewhere at (100,100), and
    // WS_CLIPCHILDREN keeps clipping's invalidation away from clipped.
    EXPECT_EQ(log, (std::vector<std::string>{"panel:paint", "inside:paint", "clipping:paint"}));
    log.clear();
    // RDW_ALLCHILDREN reaches children even through WS_CLIPCHILDREN, and RDW_UPDATENOW paints
    // before returning, so no pump is needed.
    redrawWindow(clipping, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(log, (std::vector<std::string>{"clipping:paint", "clipped:paint"}));
    log.clear();
    redrawWindow(panel, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(log, (std::vector<std::string>{"panel:paint"}));
}

TEST_F(Painting, ASiblingBelowNeverPaintsOverTheOneAbove) {
    Hwnd below = make("below", kChild, Rect::fromSize(10, 10, 100, 100), frame);
    // Created after below, so it lies above it.
    Hwnd above = make("above", kChild, Rect::fromSize(60, 60, 100, 100), frame);
    fill(below, kRed);
    fill(above, kBlue);
    driver.pump();
    record({MessageId::Paint});
    fill(below, kGreen);
    updateWindow(below);
    EXPECT_EQ(log, (std::vector<std::string>{"below:paint"}));
    EXPECT_EQ(shown(above, {0, 0}), kBlue);
    EXPECT_EQ(shown(below, {49, 49}), kGreen);
    // below's client point (50, 50) is frame point (60, 60), which is above's origin, so it shows
    // blue.
    EXPECT_EQ(shown(below, {50, 50}), kBlue);
}

TEST_F(Painting, HidingOrMovingAChildRepaintsWhatItUncovers) {
    Hwnd child = make("child", kChild, Rect::fromSize(20, 20, 40, 30), frame);
    fill(frame, kGrey);
    fill(child, kBlue);
    driver.pump();
    // Nothing is repainted at the move itself; the following pump repaints the uncovered area
    // grey.
    moveWindow(child, 100, 20, 40, 30, false);
    driver.pump();
    EXPECT_EQ(driver.pixel(frame, {20, 20}), kGrey);
    EXPECT_EQ(driver.pixel(frame, {100, 20}), kBlue);
    showWindow(child, SW_HIDE);
    driver.pump();
    EXPECT_EQ(driver.pixel(frame, {100, 20}), kGrey);
    showWindow(child, SW_SHOW);
    driver.pump();
    // (139, 49) is the last pixel of the child's rectangle, which spans 100..139 by 20..49.
    EXPECT_EQ(driver.pixel(frame, {139, 49}), kBlue);
    destroyWindow(child);
    driver.pump();
    EXPECT_EQ(driver.pixel(frame, {139, 49}), kGrey);
}

TEST_F(Painting, OnlyTheDirtyRectanglesArePresented) {
    Hwnd child = make("child", kChild, Rect::fromSize(20, 20, 100, 50), frame);
    fill(frame, kGrey);
    fill(child, kBlue);
    driver.pump();
    const HeadlessBackend::SurfaceState* s = driver.backend().surface(surfaceOf(frame));
    ASSERT_NE(s, nullptr);
    int presents = s->presentCount;
    Rect dirty = Rect::fromSize(5, 6, 10, 4);
    invalidateRect(child, &dirty, false);
    driver.pump();
    EXPECT_EQ(s->presentCount, presents + 1);
    // Presented rectangles are in the top-level surface's coordinates: the dirty (5,6) 10 x 4
    // moved by the child's position (20, 20).
    EXPECT_EQ(s->lastPresented, (std::vector<Rect>{dirty.offset(20, 20)}));
    driver.pump(); // nothing painted: nothing presented
    EXPECT_EQ(s->presentCount, presents + 1);
}

// Rect{} takes left, top, right, bottom, while fromSize takes a position and a size; with a corner
// covered, the bounding rectangle of the L-shaped rest is still the whole panel.
TEST_F(Painting, BeginPaintReportsOnlyTheAreaThatShows) {
    // The panel is 200 x 100; what its children cover is not its to paint (a full-window panel
    // covered by its cards has nothing to paint at all).
    const struct {
        const char* name;
        std::vector<Rect> children; // in the panel's client coordinates
        Rect expected;
    } cases[] = {
        {"no children", {}, Rect{0, 0, 200, 100}},
        {"the left half covered", {Rect::fromSize(0, 0, 100, 100)}, Rect{100, 0, 200, 100}},
        {"a corner covered", {Rect::fromSize(0, 0, 50, 50)}, Rect{0, 0, 200, 100}},
        {"covered by two",
         {Rect::fromSize(0, 0, 100, 100), Rect::fromSize(100, 0, 100, 100)},
         Rect{}},
        {"covered and more", {Rect::fromSize(-10, -10, 300, 300)}, Rect{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hwnd panel = make("panel", kChild, Rect::fromSize(10, 10, 200, 100), frame);
        for (const Rect& r : c.children)
            make("child", kChild, r, panel);
        driver.pump();
        std::optional<Rect> area;
        hook(panel, [&](const Message& m) -> std::optional<MessageResult> {
            if (m.id != MessageId::Paint)
                return std::nullopt;
            PaintStruct ps;
            beginPaint(panel, ps);
            area = ps.paintRect;
            endPaint(panel, ps);
            return 0;
        });
        invalidateRect(panel, nullptr, false);
        driver.pump();
        // A panel with nothing showing may get no paint message at all.
        EXPECT_EQ(area.value_or(Rect{}), c.expected);
        EXPECT_FALSE(getUpdateRect(panel, nullptr));
        destroyWindow(panel);
    }
}

TEST_F(Painting, TheLayerDrawsBorderFrames) {
    setFrameColor(rgb(1, 2, 3));
    Hwnd edit = make("edit", kChild | WS_BORDER, Rect::fromSize(10, 10, 60, 20), frame);
    fill(frame, kGrey);
    fill(edit, kBlue);
    driver.pump();
    EXPECT_EQ(driver.pixel(frame, {10, 10}), rgb(1, 2, 3));
    EXPECT_EQ(driver.pixel(frame, {69, 29}), rgb(1, 2, 3));
    EXPECT_EQ(driver.pixel(frame, {70, 30}), kGrey);
    // The edit spans frame pixels 10..69 by 10..29 with a one-pixel frame, so its client area is
    // 58 x 18, from (0,0) to (57,17), and stays blue.
    EXPECT_EQ(driver.pixel(edit, {0, 0}), kBlue);
    EXPECT_EQ(driver.pixel(edit, {57, 17}), kBlue);
}

TEST_F(Painting, BeginPaintReportsTheAreaAndValidatesIt) {
    driver.pump();
    Rect area;
    int paints = 0;
    hook(frame, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::Paint) {
            ++paints;
            PaintStruct ps;
            beginPaint(frame, ps);
            area = ps.paintRect;
            endPaint(frame, ps);
            return 0;
        }
        return std::nullopt;
    });
    Rect a = Rect::fromSize(10, 10, 5, 5), b = Rect::fromSize(30, 20, 5, 5);
    invalidateRect(frame, &a, false);
    invalidateRect(frame, &b, false);
    Rect pending;
    EXPECT_TRUE(getUpdateRect(frame, &pending));
    // The two invalidations merge into their bounding rectangle: 10..15 and 30..35 across, 10..15
    // and 20..25 down, giving {10, 10, 35, 25}.
    EXPECT_EQ(pending, (Rect{10, 10, 35, 25}));
    driver.pump();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(area, (Rect{10, 10, 35, 25}));
    EXPECT_FALSE(getUpdateRect(frame, nullptr));
    // Hidden windows get no paint messages; a procedure that ignores paint is not asked again.
    showWindow(frame, SW_HIDE);
    invalidateRect(frame, nullptr, false);
    driver.pump();
    EXPECT_EQ(paints, 1);
    // This hook returns 0 without beginPaint, so the area stays invalid, yet the two pumps below
    // produce only one more paint.
    hook(frame, [&](const Message& m) -> std::optional<MessageResult> {
        if (m.id == MessageId::Paint) {
            ++paints;
            return 0;
        }
        return std::nullopt;
    });
    showWindow(frame, SW_SHOW);
    driver.pump();
    driver.pump();
    EXPECT_EQ(paints, 2);
}

TEST_F(Painting, ScreenshotsArePngFilesOfTheTopLevel) {
    fill(frame, kRed);
    std::string path = ::testing::TempDir() + "platform_screenshot.png";
    std::string error;
    ASSERT_TRUE(driver.screenshot(frame, path, &error)) << error;
    SurfacePtr png(cairo_image_surface_create_from_png(path.c_str()));
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
    // The image has the frame's full 300 x 200, so the whole top-level is captured.
    EXPECT_EQ(cairo_image_surface_get_width(png.get()), 300);
    EXPECT_EQ(cairo_image_surface_get_height(png.get()), 200);
    std::remove(path.c_str());
}

} // namespace
} // namespace tv::platform::test
