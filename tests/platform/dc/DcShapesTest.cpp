// Exact pixels of the shape and line primitives on small bitmaps.
#include "DcTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace tv::platform {
namespace {

using namespace test;
using Picture = std::vector<std::string>;

// A Rect is left, top, right, bottom. {1, 1, 5, 3} fills x 1..4 and y 1..2, which is 8 pixels.
TEST(DcShapes, FillRectExcludesRightAndBottomEdges) {
    Bitmap b = paperBitmap(7, 5);
    Dc dc(b);
    dc.fillRect({1, 1, 5, 3}, kBlack);
    EXPECT_EQ(picture(b), (Picture{
                              ".......",
                              ".####..",
                              ".####..",
                              ".......",
                              ".......",
                          }));
}

TEST(DcShapes, EmptyOrInvertedRectanglesDrawNothing) {
    // The cases are zero width, zero height, a rectangle inverted on both axes, and one wholly
    // above and left of the picture. None of the five primitives may change any of the 36 pixels.
    const std::array<Rect, 4> cases{Rect{2, 2, 2, 4}, Rect{2, 2, 4, 2}, Rect{4, 4, 2, 2},
                                    Rect{-5, -5, -1, -1}};
    for (const Rect& r : cases) {
        Bitmap b = paperBitmap(6, 6);
        Dc dc(b);
        dc.fillRect(r, kBlack);
        dc.frameRect(r, kBlack);
        dc.rectangle(r);
        dc.ellipse(r);
        dc.roundRect(r, 2, 2);
        EXPECT_EQ(countColour(b, kWhite), 36)
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(DcShapes, FrameRectDrawsOnePixelJustInside) {
    Bitmap b = paperBitmap(7, 6);
    Dc dc(b);
    // The frame takes the outermost pixels inside {1, 1, 6, 5}: columns 1 and 5, and rows 1 and 4.
    dc.frameRect({1, 1, 6, 5}, kBlack);
    EXPECT_EQ(picture(b),
              (Picture{".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}));
}

TEST(DcShapes, RectangleOutlinesWithPenAndFillsWithBrush) {
    struct Case {
        const char* name;
        Pen pen;
        Brush brush;
        Picture expected;
    };
    const std::vector<Case> cases{
        {"pen and brush",
         Pen::solid(kBlack),
         Brush::solid(kRed),
         {".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####.", "......."}},
        {"null brush",
         Pen::solid(kBlack),
         Brush::null(),
         {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}},
        // Without a pen the fill stops one pixel short on the right and at the bottom.
        {"null pen",
         Pen::null(),
         Brush::solid(kRed),
         {".......", ".oooo..", ".oooo..", ".oooo..", ".......", "......."}},
    };
    for (const Case& c : cases) {
        Bitmap b = paperBitmap(7, 6);
        Dc dc(b);
        dc.selectPen(c.pen);
        dc.selectBrush(c.brush);
        // With a pen the outline reaches x 5 and y 4. Without one the brush fills only x 1..4 and
        // y 1..3.
        dc.rectangle({1, 1, 6, 5});
        EXPECT_EQ(picture(b), c.expected) << c.name;
    }
}

TEST(DcShapes, LineToExcludesItsEndPointAndMovesTheCurrentPosition) {
    struct Case {
        Point from, to;
        Picture expected;
    };
    // The end point is left out in either direction: (5, 1) to (1, 1) draws x 5..2. A shallow
    // diagonal such as (0, 0) to (4, 2) steps two pixels per row. A zero-length line draws
    // nothing, yet still sets the current position.
    const std::vector<Case> cases{
        {{1, 1}, {5, 1}, {"......", ".####.", "......", "......", "......"}},
        {{5, 1}, {1, 1}, {"......", "..####", "......", "......", "......"}},
        {{1, 0}, {1, 4}, {".#....", ".#....", ".#....", ".#....", "......"}},
        {{0, 0}, {4, 4}, {"#.....", ".#....", "..#...", "...#..", "......"}},
        {{0, 0}, {4, 2}, {"##....", "..##..", "......", "......", "......"}},
        {{0, 0}, {2, 4}, {"#.....", "#.....", ".#....", ".#....", "......"}},
        {{3, 4}, {1, 0}, {"......", "..#...", "..#...", "...#..", "...#.."}},
        {{2, 2}, {2, 2}, {"......", "......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        Bitmap b = paperBitmap(6, 5);
        Dc dc(b);
        dc.selectPen(Pen::solid(kBlack));
        dc.moveTo(c.from.x, c.from.y);
        dc.lineTo(c.to.x, c.to.y);
        EXPECT_EQ(picture(b), c.expected)
            << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        EXPECT_EQ(dc.currentPosition(), c.to);
    }
}

TEST(DcShapes, PolylineDrawsEveryJointButNotTheLastPoint) {
    Bitmap b = paperBitmap(6, 5);
    Dc dc(b);
    dc.selectPen(Pen::solid(kBlack));
    dc.moveTo(3, 3);
    const std::array<Point, 3> points{Point{1, 1}, Point{4, 1}, Point{4, 4}};
    // Drawing starts at the first array point, so the current position (3, 3) is neither used nor
    // changed. The joint (4, 1) is drawn, and the last point (4, 4) is not.
    dc.polyline(points);
    EXPECT_EQ(picture(b), (Picture{"......", ".####.", "....#.", "....#.", "......"}));
    EXPECT_EQ(dc.currentPosition(), (Point{3, 3}));
}

TEST(DcShapes, PolygonClosesItsOutlineAndFillsInside) {
    Bitmap b = paperBitmap(9, 7);
    Dc dc(b);
    dc.selectPen(Pen::solid(kBlack));
    dc.selectBrush(Brush::solid(kRed));
    const std::array<Point, 3> triangle{Point{1, 1}, Point{7, 1}, Point{4, 4}};
    // The closing edge from (4, 4) back to (1, 1) is drawn, so unlike a polyline the apex at (4,
    // 4) is inked. The brush fills the rows between the edges.
    dc.polygon(triangle);
    EXPECT_EQ(picture(b), (Picture{".........", ".#######.", "..#ooo#..", "...#o#...", "....#....",
                                   ".........", "........."}));
}

TEST(DcShapes, EllipseFitsInsideItsBoxWithOnePixelOutline) {
    Bitmap b = paperBitmap(12, 10);
    Dc dc(b);
    dc.selectPen(Pen::solid(kBlack));
    dc.selectBrush(Brush::solid(kRed));
    // The outline stays inside the 10 x 8 box: its rightmost column is 10 and its bottom row is 8.
    dc.ellipse({1, 1, 11, 9});
    EXPECT_EQ(picture(b), (Picture{"............", "....####....", "..##oooo##..", ".#oooooooo#.",
                                   ".#oooooooo#.", ".#oooooooo#.", ".#oooooooo#.", "..##oooo##..",
                                   "....####....", "............"}));
}

TEST(DcShapes, EllipseWithoutPenFillsOnePixelLess) {
    Bitmap b = paperBitmap(8, 8);
    Dc dc(b);
    dc.selectPen(Pen::null());
    dc.selectBrush(Brush::solid(kRed));
    // Without a pen the fill stops one pixel short on the right and at the bottom: the box {1, 1,
    // 8, 8} fills columns 1..6 and rows 1..6.
    dc.ellipse({1, 1, 8, 8});
    EXPECT_EQ(picture(b), (Picture{"........", "..oooo..", ".oooooo.", ".oooooo.", ".oooooo.",
                                   ".oooooo.", "..oooo..", "........"}));
}

TEST(DcShapes, RoundRectRoundsItsCorners) {
    Bitmap b = paperBitmap(12, 9);
    Dc dc(b);
    dc.selectPen(Pen::solid(kBlack));
    dc.selectBrush(Brush::solid(kRed));
    // 5 x 5 corners cut one pixel from each corner of the outline: rows 1 and 7 run from x 2 to x
    // 9.
    dc.roundRect({1, 1, 11, 8}, 5, 5);
    EXPECT_EQ(picture(b), (Picture{"............", "..########..", ".#oooooooo#.", ".#oooooooo#.",
                                   ".#oooooooo#.", ".#oooooooo#.", ".#oooooooo#.", "..########..",
                                   "............"}));
}

TEST(DcShapes, RoundRectWithLargeCornersApproachesAnEllipse) {
    Bitmap rounded = paperBitmap(12, 10);
    Bitmap oval = paperBitmap(12, 10);
    for (Bitmap* b : {&rounded, &oval}) {
        Dc dc(*b);
        dc.selectBrush(Brush::solid(kRed));
        if (b == &rounded)
            dc.roundRect({1, 1, 11, 9}, 40, 40); // corners larger than the box are clamped
        else
            dc.ellipse({1, 1, 11, 9});
    }
    EXPECT_EQ(picture(rounded), picture(oval));
}

TEST(DcShapes, WidePenThickensLinesAndOutlines) {
    Bitmap b = paperBitmap(8, 8);
    Dc dc(b);
    dc.selectPen(Pen::solid(kBlack, 2));
    dc.moveTo(1, 1);
    dc.lineTo(6, 1);
    // A 2-wide pen thickens the line downward as well: rows 1 and 2 both have x 1..5, which is 10
    // pixels in all.
    EXPECT_EQ(picture(b)[1], ".#####..");
    EXPECT_EQ(picture(b)[2], ".#####..");
    EXPECT_EQ(countColour(b, kBlack), 10);

    Bitmap box = paperBitmap(8, 8);
    Dc boxDc(box);
    boxDc.selectPen(Pen::solid(kBlack, 2));
    boxDc.selectBrush(Brush::solid(kRed));
    boxDc.ellipse({0, 0, 8, 8});
    // The outline is two pixels deep at the sides and the middle is filled.
    EXPECT_EQ(picture(box)[4], "##oooo##");
    EXPECT_EQ(box.pixel(4, 4), kRed);
}

TEST(DcShapes, DashAndDotPensRepeatTheirPatternAlongTheLine) {
    struct Case {
        PenStyle style;
        std::string expected;
    };
    // Read off the strings, Dot repeats 3 pixels on and 3 off, and Dash repeats 18 on and 6 off.
    // The 34-pixel line stops before x 34, past the picture's end.
    const std::vector<Case> cases{
        {PenStyle::Dot, "###...###...###...###...###...###."},
        {PenStyle::Dash, "##################......##########"},
        {PenStyle::Null, ".................................."},
    };
    for (const Case& c : cases) {
        Bitmap b = paperBitmap(34, 1);
        Dc dc(b);
        // The pen is built from style, width 1 and colour.
        dc.selectPen({c.style, 1, kBlack});
        dc.moveTo(0, 0);
        dc.lineTo(34, 0);
        EXPECT_EQ(picture(b)[0], c.expected);
    }
}

TEST(DcShapes, DrawEdgeDrawsTwoToneRings) {
    const Colorref light = sysColor(SysColor::ButtonLight);
    const Colorref highlight = sysColor(SysColor::ButtonHighlight);
    const Colorref shadow = sysColor(SysColor::ButtonShadow);
    const Colorref dark = sysColor(SysColor::ButtonDarkShadow);
    const std::vector<std::pair<char, Colorref>> legend{
        {'.', kBlack}, {'L', light}, {'H', highlight}, {'s', shadow}, {'D', dark}};

    Bitmap raised = paperBitmap(6, 6, kBlack);
    Dc raisedDc(raised);
    // Raised uses light and highlight on the top and left and dark and shadow on the bottom and
    // right, outer ring first. It returns the box shrunk by 2 on each side.
    EXPECT_EQ(raisedDc.drawEdge({0, 0, 6, 6}, EdgeKind::Raised), (Rect{2, 2, 4, 4}));
    EXPECT_EQ(picture(raised, legend),
              (Picture{"LLLLLD", "LHHHsD", "LH..sD", "LH..sD", "LssssD", "DDDDDD"}));

    Bitmap sunken = paperBitmap(6, 6, kBlack);
    Dc sunkenDc(sunken);
    EXPECT_EQ(sunkenDc.drawEdge({0, 0, 6, 6}, EdgeKind::Sunken), (Rect{2, 2, 4, 4}));
    // Sunken reverses the tones: shadow and dark on the top and left, highlight and light on the
    // bottom and right.
    EXPECT_EQ(picture(sunken, legend),
              (Picture{"sssssH", "sDDDLH", "sD..LH", "sD..LH", "sLLLLH", "HHHHHH"}));

    // Only the chosen sides are drawn, and only they move the inside.
    Bitmap partial = paperBitmap(6, 6, kBlack);
    Dc partialDc(partial);
    // Bottom only draws rows 5 (outer) and 4 (inner) and moves only the bottom of the returned
    // inside, from 6 to 4.
    EXPECT_EQ(partialDc.drawEdge({0, 0, 6, 6}, EdgeKind::Sunken, edge::Bottom), (Rect{0, 0, 6, 4}));
    EXPECT_EQ(picture(partial, legend)[3], "......");
    EXPECT_EQ(picture(partial, legend)[4], "LLLLLL");
    EXPECT_EQ(picture(partial, legend)[5], "HHHHHH");
}

TEST(DcShapes, GradientStripsNeverQuiteReachTheEndColour) {
    Bitmap b = paperBitmap(3, 10);
    Dc dc(b);
    dc.gradientFill({0, 0, 3, 10}, rgb(0, 0, 0), rgb(255, 0, 0), false);
    // Row y of the 10 rows gets 255 * y / 10 truncated, for example 25 for row 1 and 229 for row
    // 9. Even the last strip never reaches 255.
    const int expected[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229};
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(b.pixel(2, y), rgb(expected[y], 0, 0)) << "row " << y;

    Bitmap h = paperBitmap(4, 1);
    Dc hdc(h);
    hdc.gradientFill({0, 0, 4, 1}, rgb(0, 0, 0), rgb(0, 0, 100), true);
    EXPECT_EQ(h.pixel(0, 0), rgb(0, 0, 0));
    // Across 4 columns toward 100, column 3 gets 100 * 3 / 4 = 75.
    EXPECT_EQ(h.pixel(3, 0), rgb(0, 0, 75));
}

TEST(DcShapes, SetPixelAndGetPixel) {
    Bitmap b = paperBitmap(4, 4);
    Dc dc(b);
    dc.setPixel(2, 1, rgb(10, 20, 30));
    EXPECT_EQ(dc.getPixel(2, 1), rgb(10, 20, 30));
    EXPECT_EQ(b.pixel(2, 1), rgb(10, 20, 30));
    EXPECT_EQ(dc.getPixel(0, 0), kWhite);
    // Outside the picture, the Dc and the Bitmap both return invalidColor; x = 4 is already one
    // past the last column.
    EXPECT_EQ(dc.getPixel(4, 0), invalidColor);
    EXPECT_EQ(dc.getPixel(-1, 2), invalidColor);
    EXPECT_EQ(b.pixel(9, 9), invalidColor);
}

TEST(DcShapes, FocusRectDotsEveryOtherPixelOfTheFrame) {
    Bitmap b = paperBitmap(6, 5);
    Dc dc(b);
    dc.drawFocusRect({1, 1, 5, 4});
    // Every other pixel of the walk around the frame is inked, starting at (1, 1) and going right,
    // down the right side, then left along the bottom: (1, 1), (3, 1), (4, 2), (3, 3), (1, 3).
    EXPECT_EQ(picture(b), (Picture{"......", ".#.#..", "....#.", ".#.#..", "......"}));
}

TEST(DcShapes, ADeadDcDoesNothing) {
    // A default-constructed Dc has no target. Each call then leaves everything unchanged: drawText
    // returns 0, getPixel returns invalidColor, and there is no Cairo target.
    Dc dead;
    EXPECT_TRUE(dead.isNull());
    dead.fillRect({0, 0, 5, 5}, kBlack);
    dead.lineTo(3, 3);
    EXPECT_EQ(dead.drawText(L"text", {0, 0, 50, 20}, dt::SingleLine), 0);
    EXPECT_EQ(dead.getPixel(0, 0), invalidColor);
    EXPECT_EQ(cairoTargetOf(dead), nullptr);
}

} // namespace
} // namespace tv::platform
