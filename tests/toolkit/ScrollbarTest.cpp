// Scrollbar geometry from total, position and page, and its pointer handling.

#include "ToolkitTestSupport.h"

#include "toolkit/controls/Scrollbar.h"

namespace tv::test {
namespace {

using namespace platform;

struct ScrollLog : ScrollbarListener {
    std::vector<int> positions;
    int repaints = 0;
    void onScroll(int position) override { positions.push_back(position); }
    void onScrollbarRepaint() override { ++repaints; }
};

// Paints the bar on an off-screen bitmap.
void paintBar(Scrollbar& bar, const Rect& area, std::int64_t total, std::int64_t position,
              int page) {
    Bitmap bmp(area.right + 1, area.bottom + 1);
    Dc dc(bmp);
    Graphics g(&dc);
    bar.paint(g, area, total, position, page);
}

TEST(ScrollbarGeometry, LayoutFromTotalPositionAndPage) {
    struct Case {
        std::int64_t total;
        std::int64_t position;
        int page;
        Rect thumb;
    };
    // Area (0, 0, 200, 100): track 82 pixels from y 10.
    const Case cases[] = {
        {50, 0, 10, {191, 10, 199, 30}},  // 10/50 of 82 is 16: the thumb is at least 20
        {50, 40, 10, {191, 72, 199, 92}}, // at the end of the travel (82 - 20 = 62)
        {50, 20, 10, {191, 41, 199, 61}}, // halfway: 20/40 of 62 = 31
        {4, 0, 2, {191, 10, 199, 51}},    // 2/4 of 82 = 41
        {5, 0, 10, {191, 10, 199, 174}},  // page larger than total: thumb longer than the track
    };
    for (const Case& c : cases) {
        Scrollbar bar;
        paintBar(bar, {0, 0, 200, 100}, c.total, c.position, c.page);
        EXPECT_EQ(bar.bounds(), (Rect{190, 1, 200, 99}));
        EXPECT_EQ(bar.upRect(), (Rect{191, 2, 199, 10}));
        EXPECT_EQ(bar.downRect(), (Rect{191, 91, 199, 99}));
        EXPECT_EQ(bar.thumbRect(), c.thumb) << c.total << " " << c.position << " " << c.page;
    }
}

TEST(ScrollbarGeometry, NothingToShowKeepsThePreviousLayout) {
    Scrollbar bar;
    paintBar(bar, {0, 0, 200, 100}, 50, 0, 10);
    Rect thumb = bar.thumbRect();
    paintBar(bar, {0, 0, 300, 300}, 0, 0, 10);
    paintBar(bar, {0, 0, 300, 300}, 50, 0, 0);
    EXPECT_EQ(bar.thumbRect(), thumb);
    EXPECT_EQ(bar.total(), 50);
    Scrollbar fresh;
    paintBar(fresh, {0, 0, 200, 100}, 0, 0, 10);
    EXPECT_TRUE(fresh.bounds().isEmpty());
    EXPECT_FALSE(fresh.mouseDown(Hwnd{1}, 195, 50)); // never drawn: takes nothing
}

TEST(ScrollbarGeometry, DrawsTrackArrowsAndThumbInTheirColours) {
    resetColorRoles();
    Bitmap bmp(201, 101);
    Dc dc(bmp);
    dc.fillRect({0, 0, 201, 101}, 0x00FF00);
    Graphics g(&dc);
    Scrollbar bar;
    bar.paint(g, {0, 0, 200, 100}, 50, 0, 10);
    EXPECT_EQ(bmp.pixel(189, 50), 0x00FF00u); // left of the bar: untouched
    EXPECT_EQ(bmp.pixel(190, 50), borderColor);
    EXPECT_EQ(bmp.pixel(192, 60), scrollTrackColor);
    EXPECT_EQ(bmp.pixel(191, 15), borderColor); // the thumb's frame
}

class ScrollbarTest : public ToolkitTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.open(400, 300));
        bar.setListener(&log);
        paintBar(bar, {0, 0, 200, 100}, 50, 0, 10);
    }
    void press(int x, int y) { ASSERT_TRUE(bar.mouseDown(host.getHandle(), x, y)); }

    Host host;
    Scrollbar bar;
    ScrollLog log;
};

TEST_F(ScrollbarTest, PressesOutsideTheBarAreNotTaken) {
    EXPECT_FALSE(bar.mouseDown(host.getHandle(), 189, 50));
    EXPECT_FALSE(bar.mouseDown(Hwnd{}, 195, 50));
    EXPECT_TRUE(bar.pressedPart().empty());
    EXPECT_FALSE(bar.mouseUp(195, 50));
    EXPECT_FALSE(bar.mouseMove(50));
}

TEST_F(ScrollbarTest, ArrowsStepByOneWithinLimits) {
    press(195, 5);
    EXPECT_EQ(bar.pressedPart(), L"up");
    EXPECT_EQ(getCapture(), host.getHandle());
    EXPECT_TRUE(bar.mouseUp(195, 5));
    EXPECT_TRUE(log.positions.empty()); // already at 0
    EXPECT_EQ(getCapture(), Hwnd{});

    paintBar(bar, {0, 0, 200, 100}, 50, 38, 10); // 38 + 10 = 48 < 49: one more step
    press(195, 95);
    EXPECT_EQ(bar.pressedPart(), L"down");
    bar.mouseUp(195, 95);
    EXPECT_EQ(log.positions, std::vector<int>{39});
    press(195, 95);
    bar.mouseUp(195, 95); // 39 + 10 reached total - 1: stops
    EXPECT_EQ(log.positions, std::vector<int>{39});

    press(195, 95);
    bar.mouseUp(150, 95); // released off the arrow
    EXPECT_EQ(log.positions.size(), 1u);
    EXPECT_GE(log.repaints, 4);
}

TEST_F(ScrollbarTest, TrackPressesMoveByAPageWithinLimits) {
    paintBar(bar, {0, 0, 200, 100}, 50, 4, 10);
    press(195, 60); // below the thumb (10..30)
    EXPECT_EQ(bar.pressedPart(), L"track");
    bar.mouseUp(195, 60);
    EXPECT_EQ(log.positions.back(), 14);
    paintBar(bar, {0, 0, 200, 100}, 50, 14, 10); // thumb now at 31..51
    press(195, 20);
    bar.mouseUp(195, 20); // above the thumb: back a page
    EXPECT_EQ(log.positions.back(), 4);
    press(195, 20);
    bar.mouseUp(195, 20); // and never below 0
    EXPECT_EQ(log.positions.back(), 0);
    paintBar(bar, {0, 0, 200, 100}, 50, 38, 10); // thumb at 68..88
    press(195, 89);
    bar.mouseUp(195, 89);
    EXPECT_EQ(log.positions.back(), 41); // at most total - page + 1
}

TEST_F(ScrollbarTest, DraggingTheThumbToTheEnds) {
    press(195, 15);
    EXPECT_EQ(bar.pressedPart(), L"thumb");
    EXPECT_EQ(bar.dragOffset(), 5);
    EXPECT_TRUE(bar.mouseMove(200));
    EXPECT_EQ(log.positions.back(), 41); // the bottom: total - page + 1
    EXPECT_TRUE(bar.mouseMove(-40));
    EXPECT_EQ(log.positions.back(), 0);
    EXPECT_TRUE(bar.mouseMove(15 + 31)); // halfway down the 62-pixel travel
    EXPECT_EQ(log.positions.back(), 20);
    bar.mouseUp(195, 46);
    EXPECT_FALSE(bar.mouseMove(60)); // released: no more dragging
}

} // namespace
} // namespace tv::test
