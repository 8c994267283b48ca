/*
 * Tests the pictograms that Graphics::drawIcon paints and the icons catalogue of names, captions
 * and which numbers have a picture. Each test paints into an off-screen Canvas whose bitmap is
 * first flooded with a background colour and then inspects its pixels. The checks cover exact key
 * pixels of fixed shapes, that each pictogram stays inside the box iconBox reports and hands the
 * device context back unchanged, that chosen pairs of numbers draw identical pixels, and that
 * captions appear only where they fit. The fixture sets the global iconBackground and
 * iconForeground roles and restores the saved colour roles after each test. The last test writes a
 * PNG sheet of every pictogram to the shots directory.
 */
#include "toolkit/draw/Icons.h"

#include "ToolkitTestSupport.h"

#include "toolkit/core/Theme.h"
#include "toolkit/draw/Graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace tv {
namespace {

using platform::Bitmap;
using platform::Dc;
using platform::Point;

// A pixel still equal to this colour counts as untouched, which the inside and outside counting
// and the caption checks rely on.
constexpr Colorref kBackground = 0x00FF00; // green: no pictogram paints in exactly this
// style() outlines in this colour, so outline pixels can be matched exactly in the key-pixel
// tables.
constexpr Colorref kOutline = 0x101010;

// The bitmap is declared before the dc, so it is constructed first and dc(bitmap) binds to a live
// bitmap; members are destroyed in reverse order, so the dc goes first.
struct Canvas {
    Bitmap bitmap;
    Dc dc;
    Canvas(int w, int h, Colorref background = kBackground) : bitmap(w, h), dc(bitmap) {
        dc.fillRect({0, 0, w, h}, background);
        // A distinctive background colour lets tests see pictograms that paint in the context's
        // background colour, such as the sign-out shaft, and confirm that the colour is left
        // unchanged afterwards.
        dc.setBkColor(0xABCDEF);
    }
    // Reads from the bitmap itself, so the result reflects everything drawn through dc.
    Colorref at(int x, int y) const { return bitmap.pixel(x, y); }
};

// Compares over a's size, so b must be at least as large; here both canvases share one side
// length. Returns at the first differing pixel.
bool samePixels(const Canvas& a, const Canvas& b) {
    for (int y = 0; y < a.bitmap.height(); ++y)
        for (int x = 0; x < a.bitmap.width(); ++x)
            if (a.at(x, y) != b.at(x, y))
                return false;
    return true;
}

class IconsTest : public ::testing::Test {
protected:
    // The roles are saved before the globals are changed. The monochrome cases below expect their
    // fills in 0x777777, the iconBackground set here.
    void SetUp() override {
        saved_ = currentColorRoles();
        iconBackground = 0x777777;
        iconForeground = 0xEEEEEE;
    }
    // Restores the saved roles so that later tests, and the sheet's per-cell overrides, start from
    // the original colours.
    void TearDown() override { setColorRoles(saved_); }

    // maxSize 48 caps the icon box. With useFill, drawIcon paints in the colour passed to it, as
    // the "caller's fill" case shows with 0x0000FF.
    static IconStyle style(bool monochrome = false, bool useFill = false) {
        IconStyle s;
        s.outlineColor = kOutline;
        s.monochrome = monochrome;
        s.useFillColor = useFill;
        s.maxSize = 48;
        return s;
    }

private:
    ColorRoles saved_{};
};

// The six pictograms whose shape is fixed, at key pixels. Each is drawn into a 24 x 24 rectangle,
// whose icon box is (2, 2) - (22, 22).
TEST_F(IconsTest, FixedPictogramsKeyPixels) {
    struct Pixel {
        int x;
        int y;
        Colorref color;
    };
    struct Case {
        const char* name;
        int number;
        IconStyle style;
        std::vector<Pixel> pixels;
    };
    // The colour of the sign-out door; in monochrome it becomes the iconBackground grey.
    const Colorref door = 0x5151E6;
    const Case cases[] = {
        // Cells of 8: (3,3)-(10,10), (12,3)-(19,10), (3,12)-(10,19), (12,12)-(19,19).
        {"theme cells",
         18,
         style(),
         {{3, 3, kOutline},
          {9, 9, kOutline},
          {6, 6, 0x241CED},
          {15, 6, 0x4CB122},
          {6, 15, 0xA85400},
          {15, 15, 0x00FFFF},
          {10, 6, kBackground},
          {11, 6, kBackground},
          {6, 10, kBackground},
          {12, 12, kOutline},
          {18, 18, kOutline},
          {19, 18, kBackground},
          {2, 2, kBackground}}},
        {"theme cells, monochrome",
         18,
         style(true),
         {{3, 3, kOutline}, {6, 6, 0x777777}, {15, 15, 0x777777}}},
        // G = H = 4: (6,2)-(21,17) then (2,6)-(17,21) over it.
        {"two sheets",
         22,
         style(),
         {{6, 2, kOutline},
          {20, 2, kOutline},
          {20, 16, kOutline},
          {18, 10, 0xFFFFFF},
          {2, 6, kOutline},
          {16, 20, kOutline},
          {6, 10, 0xFFFFFF}, // the back sheet's edge is covered
          {10, 10, 0xFFFFFF},
          {21, 2, kBackground},
          {2, 5, kBackground},
          {18, 18, kBackground}}},
        // W = h = 20: d = 6, x1 = 9, x2 = 14, e = 6, yA = 8, yB = 14, ym = 12, t = 2.
        {"sign out",
         35,
         style(),
         {{2, 4, kOutline},
          {2, 19, kOutline},
          {8, 2, kOutline},
          {8, 21, kOutline},
          {5, 10, door},
          {2, 3, kBackground},
          {9, 4, kOutline}, // frame
          {13, 4, kOutline},
          {14, 7, kOutline},
          {14, 8, kBackground}, // the gap the arrow passes
          {14, 13, kBackground},
          {14, 14, kOutline},
          {10, 19, kOutline},
          {9, 19, kBackground},
          {21, 11, kOutline}, // arrow tip
          {11, 10, kOutline},
          {13, 11, 0xABCDEF}, // shaft in the context's background colour
          {18, 11, 0xABCDEF},
          {10, 11, kBackground}}},
        {"sign out, caller's fill",
         35,
         style(false, true),
         {{13, 11, 0x0000FF}, {18, 11, 0x0000FF}, {5, 10, door}}},
        {"sign out, monochrome", 35, style(true), {{5, 10, 0x777777}, {13, 11, 0xABCDEF}}},
        // d = 3, e = 10: field (2,12)-(21,21); key shaft at y 7 from x 4, teeth at x 4 and 11,
        // bow (14,4)-(19,10).
        {"password",
         63,
         style(),
         {{2, 12, kOutline},
          {20, 20, kOutline},
          {3, 13, 0x00F2FF},
          {21, 16, kBackground},
          {4, 8, kOutline},
          {4, 7, kOutline},
          {8, 7, kOutline},
          {13, 7, kOutline},
          {11, 8, kOutline},
          {5, 8, kBackground},
          {14, 7, kOutline},
          {16, 7, 0x00FF00},
          {12, 6, kBackground}}},
        {"password, monochrome", 63, style(true), {{3, 13, 0x777777}, {16, 7, 0x777777}}},
        {"single window",
         101,
         style(),
         {{4, 4, kOutline},
          {18, 4, kOutline},
          {4, 18, kOutline},
          {18, 18, kOutline},
          {3, 4, kBackground},
          {19, 4, kBackground},
          {4, 19, kBackground},
          {10, 10, kBackground}}},
        // Front (2,5)-(19,22) with its title line at y 6; the back window's edges above and right.
        {"two windows",
         102,
         style(),
         {{2, 5, kOutline},
          {18, 21, kOutline},
          {2, 21, kOutline},
          {10, 6, kOutline},
          {10, 7, kBackground},
          {4, 4, kOutline},
          {4, 2, kOutline},
          {20, 2, kOutline},
          {20, 3, kOutline},
          {21, 2, kOutline},
          {21, 18, kOutline},
          {21, 19, kOutline},
          {19, 19, kOutline},
          {21, 20, kBackground},
          {3, 2, kBackground},
          {3, 3, kBackground},
          {20, 10, kBackground}}},
    };
    // Each case gets a fresh canvas. The fill argument 0x0000FF shows up only where the style sets
    // useFillColor.
    for (const Case& tc : cases) {
        Canvas c(24, 24);
        Graphics(c.dc).drawIcon(tc.style, tc.number, {0, 0, 24, 24}, 0x0000FF);
        for (const Pixel& px : tc.pixels)
            EXPECT_EQ(c.at(px.x, px.y), px.color)
                << tc.name << " at (" << px.x << ", " << px.y << ")";
    }
}

// At 48 pixels the field spans (2, 24) to (45, 35). Only its interior is scanned, and a pixel
// counts as dark when both its red and green are below 0x80. More than four dark pixels means the
// stars were drawn.
TEST_F(IconsTest, PasswordFieldShowsStars) {
    Canvas c(48, 48);
    Graphics(c.dc).drawIcon(style(), 63, {0, 0, 48, 48}, 0);
    // Box (2,2)-(46,46): the field is (2, 24)-(45, 35).
    int dark = 0;
    for (int y = 25; y < 34; ++y)
        for (int x = 3; x < 44; ++x) {
            const Colorref p = c.at(x, y);
            dark += platform::redOf(p) < 0x80 && platform::greenOf(p) < 0x80 ? 1 : 0;
        }
    EXPECT_GT(dark, 4);
}

// Visits every number up to lastIconNumber that has a pictogram, once in colour and once in
// monochrome.
TEST_F(IconsTest, EveryPictogramDrawsInsideItsBoxAndRestoresTheContext) {
    for (int number = 1; number <= icons::lastIconNumber; ++number) {
        if (!icons::hasPictogram(number))
            continue;
        for (bool monochrome : {false, true}) {
            Canvas c(50, 50);
            // A distinctive font, text colour, pen, brush and current position are set before
            // drawing, so the checks after drawing can show that drawIcon put each one back.
            const platform::Font font = createFont(&c.dc, L"Arial", 9);
            c.dc.selectFont(font);
            c.dc.setTextColor(0x010203);
            c.dc.selectPen(platform::Pen::solid(0x040506));
            c.dc.selectBrush(platform::Brush::solid(0x070809));
            c.dc.moveTo(1, 2);
            Graphics(c.dc).drawIcon(style(monochrome), number, {10, 10, 40, 40}, 0x0000FF);
            const Rect box = iconBox({10, 10, 40, 40}, 48); // (12,12)-(38,38)
            // Any non-background pixel outside the box counts as a failure. More than ten inside
            // proves that something was drawn.
            int inside = 0;
            int outside = 0;
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 50; ++x) {
                    if (c.at(x, y) == kBackground)
                        continue;
                    (box.contains({x, y}) ? inside : outside) += 1;
                }
            EXPECT_GT(inside, 10) << "icon " << number;
            EXPECT_EQ(outside, 0) << "icon " << number;
            EXPECT_EQ(c.dc.font(), font) << "icon " << number;
            EXPECT_EQ(c.dc.textColor(), 0x010203u) << "icon " << number;
            // 0xABCDEF comes from the Canvas constructor. Opaque and the full clip box show that
            // no background mode or clip region set during drawing was left behind.
            EXPECT_EQ(c.dc.bkColor(), 0xABCDEFu) << "icon " << number;
            EXPECT_EQ(c.dc.bkMode(), platform::BkMode::Opaque) << "icon " << number;
            EXPECT_EQ(c.dc.pen(), platform::Pen::solid(0x040506)) << "icon " << number;
            EXPECT_EQ(c.dc.brush(), platform::Brush::solid(0x070809)) << "icon " << number;
            EXPECT_EQ(c.dc.currentPosition(), (Point{1, 2})) << "icon " << number;
            EXPECT_EQ(c.dc.clipBox(), (Rect{0, 0, 50, 50})) << "icon " << number;
        }
    }
}

// Both numbers of a pair must give the same pixels at 22 and at 47. a is always drawn with the
// default style and the fill 0x0000FF, b with its own style and fill.
TEST_F(IconsTest, PairsDrawnAlike) {
    struct Case {
        int a;
        int b;
        IconStyle styleB;
        Colorref fillB;
    };
    const Case cases[] = {
        {6, 82, style(), 0},
        {32, 60, style(), 0},
        {49, 75, style(), 0},
        // 16 takes the caller's colour; 61 is the same picture in bright green.
        {61, 16, style(false, true), 0x00FF00},
    };
    for (const Case& tc : cases)
        for (int side : {22, 47}) {
            Canvas a(side, side);
            Canvas b(side, side);
            Graphics(a.dc).drawIcon(style(), tc.a, {0, 0, side, side}, 0x0000FF);
            Graphics(b.dc).drawIcon(tc.styleB, tc.b, {0, 0, side, side}, tc.fillB);
            EXPECT_TRUE(samePixels(a, b)) << tc.a << " and " << tc.b << " at " << side;
        }
}

TEST_F(IconsTest, LinePatternsDiffer) {
    std::vector<Canvas> drawn;
    // With the space reserved, emplace_back never reallocates, so no Canvas whose dc refers to its
    // bitmap is relocated.
    drawn.reserve(6);
    // Six pictograms, 95 to 100. Each pair is compared once, which makes fifteen comparisons that
    // must all differ.
    for (int number = 95; number <= 100; ++number) {
        drawn.emplace_back(30, 30);
        Graphics(drawn.back().dc).drawIcon(style(), number, {0, 0, 30, 30}, 0);
    }
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_FALSE(samePixels(drawn[i], drawn[j])) << 95 + i << " and " << 95 + j;
}

// For each number this checks hasPictogram, the caption at the given box width, and that the name
// is empty exactly when there is no pictogram. For example, number 2 captions "ADD" at width 41
// but "ADD-ONS" at 42, so the chosen text depends on the width. Numbers 18 and 105 have pictograms
// but no caption.
TEST_F(IconsTest, NumbersNamesAndCaptions) {
    struct Case {
        int number;
        int boxWidth;
        bool pictogram;
        std::wstring_view caption;
    };
    const Case cases[] = {
        {0, 40, false, L""},
        {4, 40, false, L""},
        {28, 40, false, L""},
        {62, 40, false, L""},
        {106, 40, false, L""},
        {-2, 40, false, L""},
        {1, 40, true, L""},
        {2, 41, true, L"ADD"},
        {2, 42, true, L"ADD-ONS"},
        {8, 40, true, L"BIZ\nTYPE"},
        {21, 20, true, L"TERMS"},
        {36, 40, true, L"EXP"},
        {44, 40, true, L"GIFT\nCARD"},
        {50, 40, true, L"INV"},
        {51, 40, true, L"JOB"},
        {52, 40, true, L"LWY"},
        {63, 40, true, L"****"},
        {67, 40, true, L"PAY"},
        {69, 40, true, L"PO"},
        {71, 40, true, L"PROD"},
        {74, 40, true, L"QTE"},
        {78, 40, true, L"RENT"},
        {83, 40, true, L"SERVICE"},
        {84, 40, true, L"ADMIN\nSETUP"},
        {87, 40, true, L"SMS"},
        {88, 40, true, L"VENDOR"},
        {90, 40, true, L"TAX"},
        {91, 40, true, L"TODO"},
        {18, 40, true, L""},
        {105, 40, true, L""},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(icons::hasPictogram(tc.number), tc.pictogram) << tc.number;
        EXPECT_EQ(icons::iconCaption(tc.number, tc.boxWidth), tc.caption) << tc.number;
        EXPECT_EQ(icons::iconName(tc.number).empty(), !tc.pictogram) << tc.number;
    }
}

TEST_F(IconsTest, CaptionsShowWhereTheyFit) {
    // The invoice's caption is printed in white on its blue label where it fits and left out
    // where the label is too small for it (a cut-off word reads worse than none); the label is
    // drawn either way.
    const Colorref labelBlue = platform::rgb(0x00, 0x54, 0xA8);
    struct Label {
        int blue = 0;    // pixels inside the label in its own blue
        int caption = 0; // pixels inside the label in any other colour
    };
    // Finds the bounding rectangle of every pixel in the label's blue, then counts only inside it
    // shrunk by one pixel on each side. This keeps the rectangle's edge out of both counts.
    auto label = [&](int side) {
        Canvas c(side, side);
        Graphics(c.dc).drawIcon(style(), 50, {0, 0, side, side}, 0);
        Rect strip;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (c.at(x, y) == labelBlue)
                    strip = strip.unite(Rect{x, y, x + 1, y + 1});
        Label seen;
        for (int y = strip.top + 1; y < strip.bottom - 1; ++y)
            for (int x = strip.left + 1; x < strip.right - 1; ++x)
                ++(c.at(x, y) == labelBlue ? seen.blue : seen.caption);
        return seen;
    };
    struct Case {
        int side;
        bool captionShown;
    };
    // Sides of 22 and above must show the caption, and sides of 16 and below must leave it out.
    const Case cases[] = {{47, true}, {32, true}, {22, true}, {16, false}, {12, false}, {9, false}};
    for (const Case& tc : cases) {
        const Label seen = label(tc.side);
        EXPECT_GT(seen.blue, 0) << tc.side << ": no label";
        if (tc.captionShown)
            EXPECT_GT(seen.caption, 0) << tc.side << ": the caption is missing";
        else
            EXPECT_EQ(seen.caption, 0) << tc.side << ": a caption that does not fit was drawn";
    }
}

// Draws every pictogram at two sizes, in light and dark colours and in the dark theme's
// monochrome, each in a labelled cell, and writes the sheet as a PNG for people to look at.
TEST_F(IconsTest, SheetOfAllDrawnIcons) {
    const int cellW = 250;
    const int cellH = 80;
    const int columns = 7;
    std::vector<int> numbers;
    for (int n = 1; n <= icons::lastIconNumber; ++n)
        if (icons::hasPictogram(n))
            numbers.push_back(n);
    // Rows round up. For example, 50 pictograms give (50 + 6) / 7 = 8 rows. The extra 30 pixels
    // hold the title line.
    const int rows = (static_cast<int>(numbers.size()) + columns - 1) / columns;
    Canvas sheet(columns * cellW, rows * cellH + 30, 0xFFFFFF);
    Dc& dc = sheet.dc;
    dc.selectFont(createFont(&dc, L"Arial", 9));
    dc.setBkMode(platform::BkMode::Transparent);
    dc.setTextColor(0x000000);
    dc.drawText(L"Drawn icons: small and large on light, on dark, and monochrome on dark",
                {8, 0, columns * cellW, 28}, platform::dt::SingleLine | platform::dt::VCenter);

    const Colorref dark = 0x323232;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int number = numbers[i];
        const int cx = static_cast<int>(i % columns) * cellW;
        const int cy = 30 + static_cast<int>(i / columns) * cellH;
        dc.frameRect({cx, cy, cx + cellW, cy + cellH}, 0xD0D0D0);
        // The cell's left 100 pixels hold the label and the light drawings, and the rest is filled
        // dark for the dark drawings.
        dc.fillRect({cx + 100, cy + 1, cx + cellW - 1, cy + cellH - 1}, dark);
        const std::wstring label =
            std::to_wstring(number) + L"  " + std::wstring(icons::iconName(number));
        dc.setTextColor(0x000000);
        dc.drawText(label, {cx + 6, cy + 2, cx + 100, cy + 20},
                    platform::dt::SingleLine | platform::dt::VCenter | platform::dt::NoPrefix);

        IconStyle light;
        light.outlineColor = 0x6C6C6C;
        IconStyle onDark;
        onDark.outlineColor = 0xB2B2B2;
        IconStyle mono = onDark;
        mono.monochrome = true;

        Graphics g(dc);
        // The background colour is set to match the cell behind each group, because some
        // pictograms paint in the context's background colour.
        dc.setBkColor(0xFFFFFF);
        g.drawIcon(light, number, Rect::fromSize(cx + 8, cy + 36, 22, 22), 0);
        g.drawIcon(light, number, Rect::fromSize(cx + 42, cy + 24, 47, 47), 0);
        dc.setBkColor(dark);
        g.drawIcon(onDark, number, Rect::fromSize(cx + 106, cy + 36, 22, 22), 0);
        g.drawIcon(onDark, number, Rect::fromSize(cx + 136, cy + 24, 47, 47), 0);
        // The monochrome drawing takes its colours from the global roles, so they are overridden
        // for that one icon and then restored before the next cell.
        const ColorRoles roles = currentColorRoles();
        iconBackground = dark;
        iconForeground = 0xFFFFFF;
        g.drawIcon(mono, number, Rect::fromSize(cx + 194, cy + 24, 47, 47), 0);
        setColorRoles(roles);
    }

    const std::filesystem::path dir = test::shotsDirectory();
    const std::string path = (dir / "icons.png").string();
    std::string error;
    // If writing the PNG fails, the test stops here and reports the writer's error text.
    ASSERT_TRUE(sheet.bitmap.writePng(path, &error)) << error;
    std::cout << "icon sheet: " << path << std::endl;
}

} // namespace
} // namespace tv
