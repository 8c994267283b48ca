/*
 * Tests the drawing helpers of Graphics and the free functions beside it (createFont,
 * buttonStyleColors, iconBox, placeImage, loadImageResource). Each test paints onto a small
 * in-memory bitmap and checks chosen pixels. Canvas pairs a bitmap with a device context that
 * starts filled with a background colour. samePixels, countPixels and allPixels compare or count
 * pixels over half-open rectangles. The fixture saves the theme's colour roles, sets distinct
 * values for them in SetUp and restores them in TearDown, so expected pixels can be named by role.
 * Several tests build a reference picture with lower-level calls and demand an exact pixel match.
 */
#include "toolkit/draw/Graphics.h"

#include "platform/Resource.h"
#include "toolkit/core/Theme.h"
#include "toolkit/draw/Icons.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tv {
namespace {

using platform::Bitmap;
using platform::Dc;
using platform::Font;
using platform::Image;
using platform::Point;

// A white bitmap with a device context on it.
struct Canvas {
    // bitmap is declared before dc, and members are constructed in declaration order, so
    // dc(bitmap) in the constructor always receives a bitmap that already exists.
    Bitmap bitmap;
    Dc dc;
    // The whole bitmap is painted first, so any pixel a test did not draw reads as the background.
    // Colorref keeps red in the low byte: 0x0000FF is red and 0xFFFFFF is white.
    Canvas(int w, int h, Colorref background = 0xFFFFFF) : bitmap(w, h), dc(bitmap) {
        dc.fillRect({0, 0, w, h}, background);
    }
    Colorref at(int x, int y) const { return bitmap.pixel(x, y); }
    int width() const { return bitmap.width(); }
    int height() const { return bitmap.height(); }
};

// Canvases of different sizes count as different. Otherwise every pixel is compared, and the loop
// stops at the first one that differs.
bool samePixels(const Canvas& a, const Canvas& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.at(x, y) != b.at(x, y))
                return false;
    return true;
}

// The rectangle is half-open: left and top are included, right and bottom are not. For example {2,
// 2, 12, 3} covers x 2 to 11 on row 2, which is 10 pixels.
int countPixels(const Canvas& c, const Rect& r, Colorref color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += c.at(x, y) == color ? 1 : 0;
    return n;
}

// True only when the count of matching pixels equals the rectangle's area, so a single stray pixel
// fails the check.
bool allPixels(const Canvas& c, const Rect& r, Colorref color) {
    return countPixels(c, r, color) == r.width() * r.height();
}

// Every test paints with colours of its own choosing and gets the theme back afterwards.
class GraphicsTest : public ::testing::Test {
protected:
    // The roles are saved before any of them is changed. Each role gets its own value, for example
    // header text 0x00FFFF and header fill 0x995500, so a pixel check shows which role painted a
    // pixel.
    void SetUp() override {
        saved_ = currentColorRoles();
        windowBackground = 0xEEEEEE;
        borderColor = 0x404040;
        headerBottomColor = 0x995500;
        headerTextColor = 0x00FFFF;
        selectionColor = 0x553300;
        selectionTextColor = 0xFFFFFF;
        shadowColor = 0x999999;
        disabledTextColor = 0x808080;
        buttonTopColor = 0xF0F0F0;
        buttonBottomColor = 0xD0D0D0;
        buttonTextColor = 0x000000;
        style8TextColor = 0x111111;
        style17TextColor = 0x222222;
        windowText = 0x333333;
    }
    // Restoring the saved roles keeps the values set in SetUp from reaching later tests.
    void TearDown() override { setColorRoles(saved_); }

private:
    // Holds the theme's colour roles as they were before SetUp changed them.
    ColorRoles saved_{};
};

// ---- fonts ------------------------------------------------------------------------------------

TEST_F(GraphicsTest, CreateFontAppliesThePointSizeRule) {
    // expectedEm is the em height in pixels for a point size at a vertical resolution of
    // logPixelsY dots per inch.
    struct Case {
        int size;
        int logPixelsY;
        int expectedEm;
    };
    // The rule these cases pin: sizes below 8 become 14, then em = size × dpi / 72, rounded to
    // nearest. For example 7 at 96 dpi gives 14 × 96 / 72 = 18.67, which rounds to 19, and 5 at
    // 600 dpi gives 14 × 600 / 72 = 116.67, which rounds to 117.
    const Case cases[] = {
        {11, 96, 15},  // mulDiv(11, 96, 72) = 14.67 -> 15
        {8, 96, 11},   // the smallest size taken as given
        {7, 96, 19},   // below 8 becomes 14
        {0, 96, 19},   // likewise
        {-3, 96, 19},  // likewise
        {14, 96, 19},  //
        {10, 600, 83}, // a printer: mulDiv(10, 600, 72) = 83.3
        {5, 600, 117}, // 14 points on the printer
    };
    for (const Case& c : cases) {
        // Each case builds its own target, so the context reports that case's logPixelsY to
        // createFont.
        Bitmap bitmap(4, 4);
        Dc::Target target;
        target.bitmap = bitmap;
        target.logPixelsY = c.logPixelsY;
        Dc dc(target);
        const Font font = createFont(&dc, L"Arial", c.size);
        EXPECT_EQ(font.emPixels(), c.expectedEm) << c.size << " at " << c.logPixelsY;
        // The spec stores the size as the negative of the em height in pixels.
        EXPECT_EQ(font.spec().height, -c.expectedEm) << c.size << " at " << c.logPixelsY;
        EXPECT_EQ(font.spec().face, L"Arial");
    }
}

TEST_F(GraphicsTest, CreateFontStylesAndFaceResolution) {
    Canvas canvas(4, 4);
    // The three trailing flags ask for bold, italic and underline. Bold shows as weight 700 and
    // normal text as 400.
    const Font bold = createFont(&canvas.dc, L"Arial", 11, true, true, true);
    EXPECT_EQ(bold.spec().weight, 700);
    EXPECT_TRUE(bold.spec().italic);
    EXPECT_TRUE(bold.spec().underline);
    const Font plain = createFont(&canvas.dc, L"Arial", 11);
    EXPECT_EQ(plain.spec().weight, 400);
    EXPECT_FALSE(plain.spec().italic);
    EXPECT_FALSE(plain.spec().underline);
    // The face asked for is mapped to the installed family the test expects.
    EXPECT_EQ(plain.resolvedFamily(), "Liberation Sans");
    // Without a context the screen's 96 dpi applies.
    EXPECT_EQ(createFont(nullptr, L"Arial", 11).emPixels(), 15);
}

// ---- lines and gradients ----------------------------------------------------------------------

TEST_F(GraphicsTest, DrawLineLeavesOutItsEndPoint) {
    // The canvas is white by default, so only pixels the line touches change.
    Canvas c(20, 5);
    Graphics g(c.dc);
    // Like the rectangles, the line is half-open: it covers x 2 to 11 on row 2, and the end point
    // (12, 2) stays white.
    g.drawLine(2, 2, 12, 2, 0x0000FF);
    EXPECT_EQ(c.at(1, 2), 0xFFFFFFu);
    EXPECT_TRUE(allPixels(c, {2, 2, 12, 3}, 0x0000FF));
    EXPECT_EQ(c.at(12, 2), 0xFFFFFFu);
}

TEST_F(GraphicsTest, FillGradientStrips) {
    // red holds the expected red channel of each of the 10 strips, in drawing order.
    struct Case {
        const char* name;
        Colorref from;
        Colorref to;
        bool horizontal;
        std::vector<int> red; // red channel of each strip
    };
    // Strip i of n has channel from + (to − from) × i / n, with integer division that truncates
    // toward zero. From 0 to 255 over 10 strips, strip 1 is 255 / 10 = 25 and strip 9 is 229, so
    // the last strip never reaches the end colour.
    const Case cases[] = {
        {"down to red", 0x000000, 0x0000FF, false, {0, 25, 51, 76, 102, 127, 153, 178, 204, 229}},
        {"across to red", 0x000000, 0x0000FF, true, {0, 25, 51, 76, 102, 127, 153, 178, 204, 229}},
        // A falling channel truncates toward zero as well: 255 - 25.5 -> 230.
        {"red fading", 0x0000FF, 0x000000, false, {255, 230, 204, 179, 153, 128, 102, 77, 51, 26}},
        {"one colour",
         0x000080,
         0x000080,
         true,
         {128, 128, 128, 128, 128, 128, 128, 128, 128, 128}},
    };
    // A fresh 14 × 14 canvas per case leaves a 2-pixel white margin around the 10 × 10 rectangle
    // at (2, 2).
    for (const Case& tc : cases) {
        Canvas c(14, 14);
        Graphics g(c.dc);
        // When horizontal is true, the strips are columns and the colour changes from left to
        // right. Otherwise they are rows and the colour changes from top to bottom.
        g.fillGradient({2, 2, 12, 12}, tc.from, tc.to, tc.horizontal);
        for (int i = 0; i < 10; ++i) {
            // The whole strip has one colour.
            for (int j = 0; j < 10; ++j) {
                // i picks the strip and j walks along it. The two are swapped between x and y
                // depending on the direction, so every strip is checked over all 10 of its pixels.
                const int x = tc.horizontal ? 2 + i : 2 + j;
                const int y = tc.horizontal ? 2 + j : 2 + i;
                ASSERT_EQ(platform::redOf(c.at(x, y)), tc.red[static_cast<std::size_t>(i)])
                    << tc.name << " strip " << i;
                // Only the red channel differs between the colours in these cases, so blue must
                // stay 0 everywhere.
                ASSERT_EQ(platform::blueOf(c.at(x, y)), 0) << tc.name;
            }
        }
        // These pixels lie just to the left, just to the right and just below the rectangle. The
        // fill must not spill onto them.
        EXPECT_EQ(c.at(1, 5), 0xFFFFFFu) << tc.name;
        EXPECT_EQ(c.at(12, 5), 0xFFFFFFu) << tc.name;
        EXPECT_EQ(c.at(5, 12), 0xFFFFFFu) << tc.name;
    }
}

TEST_F(GraphicsTest, FillGradientOfNoSizeDrawsNothing) {
    // Zero width, zero height, right below left with bottom below top, and all zero. None of these
    // has any area, in either direction.
    const Rect rects[] = {{5, 5, 5, 15}, {5, 5, 15, 5}, {10, 10, 4, 4}, {0, 0, 0, 0}};
    for (const Rect& r : rects)
        for (bool horizontal : {false, true}) {
            Canvas c(20, 20);
            Graphics g(c.dc);
            g.fillGradient(r, 0x000000, 0x0000FF, horizontal);
            EXPECT_TRUE(allPixels(c, {0, 0, 20, 20}, 0xFFFFFF));
        }
}

// ---- text -------------------------------------------------------------------------------------

TEST_F(GraphicsTest, DrawTextLineUnderlinePlacement) {
    // The probe uses the same default font as the canvases in the loop, so its measurements match
    // what drawTextLine draws.
    Canvas probe(10, 10);
    const int textWidth = probe.dc.getTextExtent(L"Total").width;
    // The underline sits at the bottom of a band 8 pixels taller than the text, and the band is
    // centred vertically in the rectangle.
    const int band = probe.dc.getTextMetrics().height + 8;
    ASSERT_GT(textWidth, 0);
    struct Case {
        int alignment;
        int rectWidth;
        int expectedLength;
        int expectedStart; // from the rectangle's left
    };
    // The underline is the text width plus 10 long. Only the alignment (−1 left, 0 centre, 1
    // right) moves its start.
    const int len = textWidth + 10;
    // With a 100-pixel rectangle, the centred start is (100 − len) / 2. When the rectangle is only
    // textWidth + 4 wide, the line takes the full width from the left edge, whatever the
    // alignment.
    const Case cases[] = {
        {-1, 100, len, 0},
        {0, 100, len, (100 - len) / 2},
        {1, 100, len, 100 - len},
        {0, textWidth + 4, textWidth + 4, 0}, // never longer than the rectangle
        {1, textWidth + 4, textWidth + 4, 0},
    };
    for (const Case& tc : cases) {
        Canvas c(tc.rectWidth + 20, 60);
        c.dc.setTextColor(0x0000FF);
        Graphics g(c.dc);
        const Rect r{10, 5, 10 + tc.rectWidth, 45};
        g.drawTextLine(r, L"Total", tc.alignment, true);
        // For r.top 5 and height 40 this is 5 + (40 − band) / 2 + band, the row just below the
        // centred band.
        const int y = r.top + (r.height() - band) / 2 + band;
        const int x0 = r.left + tc.expectedStart;
        EXPECT_TRUE(allPixels(c, {x0, y, x0 + tc.expectedLength, y + 1}, 0x0000FF))
            << "alignment " << tc.alignment << " width " << tc.rectWidth;
        // The pixels just before and just after the line must not have its colour, which pins both
        // ends exactly.
        EXPECT_NE(c.at(x0 - 1, y), 0x0000FFu) << "alignment " << tc.alignment;
        EXPECT_NE(c.at(x0 + tc.expectedLength, y), 0x0000FFu) << "alignment " << tc.alignment;
        // The DC's background mode must come back as it was before the call, which is Opaque here.
        EXPECT_EQ(c.dc.bkMode(), platform::BkMode::Opaque) << "background mode restored";
    }
}

TEST_F(GraphicsTest, UnderlineOfAFortyPixelTextInAHundredPixelRectangle) {
    // A 40-pixel text in a 100-pixel rectangle: a 50-pixel line 25 pixels from the left.
    Canvas c(140, 50);
    // The expected numbers only hold for exactly 40 pixels of text, so the test searches for a
    // string of that width in the current font.
    std::wstring text;
    // The first candidate that measures exactly 40 pixels wins.
    for (const wchar_t* candidate : {L"0000", L"00000", L"ABCD", L"abcdef", L"Total", L"Items",
                                     L"Hours", L"x", L"xx", L"xxxx", L"xxxxx", L"xxxxxx"}) {
        if (c.dc.getTextExtent(candidate).width == 40) {
            text = candidate;
            break;
        }
    }
    // As a fallback, runs of 'i' of growing length are tried. The loop condition stops at the
    // first run of width 40.
    for (int n = 1; text.empty() && n < 40; ++n) {
        const std::wstring dots(static_cast<std::size_t>(n), L'i');
        if (c.dc.getTextExtent(dots).width == 40)
            text = dots;
    }
    // If no string is exactly 40 pixels wide, the test is skipped instead of failing.
    if (text.empty())
        GTEST_SKIP() << "no 40-pixel text in this font";
    c.dc.setTextColor(0x00FF00);
    Graphics g(c.dc);
    // The line is 40 + 10 = 50 pixels long, centred in 100 pixels: it starts at (100 − 50) / 2 =
    // 25 from the left and covers x 45 to 94.
    g.drawTextLine({20, 0, 120, 40}, text, 0, true);
    const int band = c.dc.getTextMetrics().height + 8;
    // The rectangle starts at top 0 and is 40 high, so the underline row is (40 − band) / 2 +
    // band.
    const int y = (40 - band) / 2 + band;
    EXPECT_EQ(c.at(20 + 24, y), 0xFFFFFFu);
    EXPECT_TRUE(allPixels(c, {20 + 25, y, 20 + 75, y + 1}, 0x00FF00));
    EXPECT_EQ(c.at(20 + 75, y), 0xFFFFFFu);
}

// Renders the lines a wrapped text should produce, with drawTextLine, for comparison.
void drawLines(Canvas& c, const Rect& r, const std::vector<std::wstring>& lines, int alignment) {
    // The expected picture for drawText: each line in its own band, the bands stacked from r.top,
    // no underline, and the same alignment as the real call.
    Graphics g(c.dc);
    // The band height matches the one the underline tests use: text height plus 8.
    const int lineHeight = c.dc.getTextMetrics().height + 8;
    int y = r.top;
    for (const std::wstring& line : lines) {
        g.drawTextLine({r.left, y, r.right, y + lineHeight}, line, alignment, false);
        y += lineHeight;
    }
}

TEST_F(GraphicsTest, DrawTextWrapsAtSpaces) {
    // Measurements come from a separate canvas so the canvases under test are not touched.
    Canvas probe(10, 10);
    const int lineHeight = probe.dc.getTextMetrics().height + 8;
    // A rectangle exactly as wide as "alpha beta" holds those two words, and "gamma" has to wrap
    // to the next line.
    const int twoWords = probe.dc.getTextExtent(L"alpha beta").width;
    const int twoWordsWide = probe.dc.getTextExtent(L"alpha  beta").width;
    struct Case {
        const char* name;
        std::wstring text;
        int width;
        int height;
        std::vector<std::wstring> lines; // empty: drawn as one centred line
        int alignment = -1;
    };
    // Heights pick how many bands fit. Three bands show both lines. Exactly one band shows only
    // the first line. One pixel less leaves the expected canvas blank, so nothing may be drawn.
    const Case cases[] = {
        {"two lines", L"alpha beta gamma", twoWords, 3 * lineHeight, {L"alpha beta", L"gamma"}},
        {"room for one line", L"alpha beta gamma", twoWords, lineHeight, {L"alpha beta"}},
        {"room for less than a line", L"alpha beta gamma", twoWords, lineHeight - 1, {}},
        {"right aligned",
         L"alpha beta gamma",
         twoWords + 3,
         3 * lineHeight,
         {L"alpha beta", L"gamma"},
         1},
        {"centred",
         L"alpha beta gamma",
         twoWords + 3,
         3 * lineHeight,
         {L"alpha beta", L"gamma"},
         0},
        // Narrower than one character: one word per line, and the drawing ends.
        {"one pixel wide", L"alpha beta gamma", 1, 10 * lineHeight, {L"alpha", L"beta", L"gamma"}},
        {"zero width", L"alpha beta", 0, 10 * lineHeight, {L"alpha", L"beta"}},
        // Consecutive spaces make empty words; a final space makes none.
        {"double space",
         L"alpha  beta gamma ",
         twoWordsWide,
         3 * lineHeight,
         {L"alpha  beta", L"gamma"}},
        {"one long word", L"Incomprehensibilities", 20, 3 * lineHeight, {L"Incomprehensibilities"}},
    };
    for (const Case& tc : cases) {
        const Rect r{5, 5, 5 + tc.width, 5 + tc.height};
        // The canvases are 200 pixels wider than the rectangle, so text drawn past its right edge
        // would show up as a difference.
        Canvas actual(tc.width + 200, tc.height + 20);
        Canvas expected(tc.width + 200, tc.height + 20);
        {
            Graphics g(actual.dc);
            g.drawText(r, tc.text, tc.alignment, false);
        }
        // The reference lines clip to the same rectangle as the real thing.
        expected.dc.intersectClipRect(r);
        // Clipping the reference to r keeps it inside the same rectangle that the real call is
        // limited to.
        drawLines(expected, r, tc.lines, tc.alignment);
        // Both canvases start white, so any pixel drawn by only one of them fails the match.
        EXPECT_TRUE(samePixels(actual, expected)) << tc.name;
    }
}

TEST_F(GraphicsTest, DrawTextThatFitsIsCentredVertically) {
    // Text that fits on one line must come out exactly like drawTextLine over the whole rectangle,
    // with the underline and with vertical centring.
    Canvas actual(200, 80);
    Canvas expected(200, 80);
    const Rect r{10, 10, 190, 70};
    Graphics(actual.dc).drawText(r, L"alpha beta", 0, true);
    // A temporary Graphics is enough here, because nothing is selected that would need to outlive
    // the statement.
    Graphics(expected.dc).drawTextLine(r, L"alpha beta", 0, true);
    EXPECT_TRUE(samePixels(actual, expected));
    // This makes sure something was drawn, so two blank canvases cannot pass as equal. The default
    // text colour is black.
    EXPECT_GT(countPixels(actual, r, 0x000000), 0);
}

TEST_F(GraphicsTest, TextShowsAmpersandsAsTyped) {
    // The reference draws the string with NoPrefix, so '&' appears as typed and is not turned into
    // an underline marker for the next letter.
    Canvas actual(200, 40);
    Canvas expected(200, 40);
    const Rect r{0, 0, 200, 40};
    Graphics(actual.dc).drawText(r, L"Smith & Sons", -1);
    // The reference paints text without a background box, single line and vertically centred.
    // drawText with left alignment must produce the same pixels.
    expected.dc.setBkMode(platform::BkMode::Transparent);
    expected.dc.drawText(L"Smith & Sons", r,
                         platform::dt::SingleLine | platform::dt::VCenter | platform::dt::NoPrefix);
    EXPECT_TRUE(samePixels(actual, expected));
}

TEST_F(GraphicsTest, EmptyTextAndMissingContextDrawNothing) {
    // Empty text must leave the canvas untouched, even with the underline asked for.
    Canvas c(50, 50);
    Graphics g(c.dc);
    g.drawText({0, 0, 50, 50}, L"", 0, true);
    g.drawTextLine({0, 0, 50, 50}, L"", 0, true);
    EXPECT_TRUE(allPixels(c, {0, 0, 50, 50}, 0xFFFFFF));

    // Every operation is safe without a context.
    Graphics none(nullptr);
    // A default-constructed Dc is wrapped just like a null pointer. Both must report dc() as
    // nullptr.
    Dc dead;
    Graphics deadToo(dead);
    // Each call below is made on both objects. The test passes only if all of them return and
    // nothing is drawn anywhere.
    for (Graphics* n : {&none, &deadToo}) {
        EXPECT_EQ(n->dc(), nullptr);
        n->drawLine(0, 0, 5, 5, 0);
        n->fillGradient({0, 0, 5, 5}, 0, 0xFF, true);
        n->drawText({0, 0, 50, 50}, L"alpha beta", 0, true);
        n->drawTextLine({0, 0, 50, 50}, L"alpha", 0, true);
        n->drawHeaderCell({0, 0, 50, 20}, L"x");
        n->drawCheckBox({0, 0, 20, 20}, true);
        n->drawSortMarker({0, 0, 20, 20}, SortDirection::Ascending);
        n->roundRect({0, 0, 20, 20}, 3, 3, 0);
        n->drawDropDownArrow({0, 0, 20, 20}, 0);
        n->drawButton({0, 0, 80, 30}, L"OK", ButtonStyle::Default, false, false,
                      IconSpec::drawn(DrawnIcon::Theme), IconPosition::Left, true, true, true, 0,
                      0);
        n->drawIcon({}, 18, {0, 0, 20, 20}, 0);
        n->drawImageFile({0, 0, 20, 20}, L"/nonexistent.png", 5);
        n->selectFont(createFont(nullptr, L"Arial", 11));
        n->selectPen(platform::Pen::solid(0));
        n->selectBrush(platform::Brush::solid(0));
    }
}

// ---- header cells, check boxes, sort markers, rounded rectangles, arrows ------------------------

TEST_F(GraphicsTest, HeaderCell) {
    Canvas c(120, 40);
    c.dc.setTextColor(0x000001);
    {
        Graphics g(c.dc);
        g.drawHeaderCell({10, 5, 110, 30}, L"Name");
    }
    // Filled, the caption in the header text colour, the line one pixel below the cell.
    EXPECT_EQ(c.at(10, 5), headerBottomColor);
    EXPECT_EQ(c.at(109, 29), headerBottomColor);
    EXPECT_GT(countPixels(c, {10, 5, 110, 30}, headerTextColor), 0);
    // The border row is exactly the cell's width, x 10 to 109, on row 30, directly below the cell.
    EXPECT_TRUE(allPixels(c, {10, 30, 110, 31}, borderColor));
    EXPECT_EQ(c.at(110, 30), 0xFFFFFFu);
    EXPECT_EQ(c.at(9, 30), 0xFFFFFFu);
    // The text colour is changed to draw the caption, then set back to what it was.
    EXPECT_EQ(c.dc.textColor(), 0x000001u);
    // Without text only the fill and the line.
    Canvas blank(120, 40);
    // With an empty caption, every pixel of the cell has the header fill colour.
    Graphics(blank.dc).drawHeaderCell({10, 5, 110, 30}, L"");
    EXPECT_TRUE(allPixels(blank, {10, 5, 110, 30}, headerBottomColor));
}

TEST_F(GraphicsTest, CheckBoxGeometryAndMarks) {
    // box is where the square check box ends up inside rect. It is compared against the drawn
    // pixels.
    struct Case {
        const char* name;
        Rect rect;
        Rect box; // where the rounded box lands
    };
    // Tall: a 20 × 30 rectangle gives a box 20 wide and 19 high, placed (30 − 19) / 2 = 5 pixels
    // down, which is top 15. Wide and grid cell: the box is 19 wide and 20 high, at the left edge.
    const Case cases[] = {
        {"square", {10, 10, 30, 30}, {10, 10, 30, 30}},
        // Taller than wide: centred vertically, side one less than the width.
        {"tall", {10, 10, 30, 40}, {10, 15, 30, 34}},
        // Wider than tall: stays at the left.
        {"wide", {10, 10, 40, 30}, {10, 10, 29, 30}},
        // The grid's cell box: 22 x 20.
        {"grid cell", {10, 10, 32, 30}, {10, 10, 29, 30}},
    };
    for (const Case& tc : cases) {
        for (bool checked : {false, true}) {
            // A green background tells the box's white inside apart from pixels the call never
            // touched.
            Canvas c(50, 50, 0x00FF00);
            Graphics(c.dc).drawCheckBox(tc.rect, checked);
            const Rect& b = tc.box;
            // Midpoints of the edges are used because the corners are rounded and would not be on
            // the outline.
            const int midX = (b.left + b.right) / 2;
            const int midY = (b.top + b.bottom) / 2;
            // Outline on the box's edges (corners are rounded), nothing outside it.
            EXPECT_EQ(c.at(midX, b.top), borderColor) << tc.name;
            EXPECT_EQ(c.at(midX, b.bottom - 1), borderColor) << tc.name;
            EXPECT_EQ(c.at(b.left, midY), borderColor) << tc.name;
            EXPECT_EQ(c.at(b.right - 1, midY), borderColor) << tc.name;
            EXPECT_EQ(c.at(midX, b.top - 1), 0x00FF00u) << tc.name;
            EXPECT_EQ(c.at(b.right, midY), 0x00FF00u) << tc.name;
            EXPECT_EQ(c.at(midX, b.bottom), 0x00FF00u) << tc.name;
            // The box is checked both filled and empty, for every case.
            if (checked) {
                // The crossing diagonals in the selection text colour on the selection colour.
                EXPECT_EQ(c.at(b.left + 3, b.top + 3), selectionTextColor) << tc.name;
                EXPECT_EQ(c.at(b.left + 3, b.bottom - 4), selectionTextColor) << tc.name;
                EXPECT_EQ(c.at(b.left + 1, midY), selectionColor) << tc.name;
            } else {
                EXPECT_EQ(c.at(b.left + 3, b.top + 3), 0xFFFFFFu) << tc.name;
                EXPECT_EQ(c.at(midX, midY), 0xFFFFFFu) << tc.name;
            }
        }
    }
}

TEST_F(GraphicsTest, SortMarkers) {
    const Rect r{10, 10, 38, 30}; // x = 10, top 10, bottom 30, right 38
    struct Pixel {
        int x;
        int y;
        bool on;
    };
    struct Case {
        int direction;
        std::vector<Pixel> pixels;
    };
    // Pixels are listed as on when they must be in the header text colour. Directions 1 and 2 draw
    // an arrow near the left edge and bars every 3 rows. In direction 1 the bar on row bottom − 3
    // = 27 runs from x 19 up to, but not including, right − 5 = 33, and each higher bar ends 2
    // pixels further left. Direction 2 stacks the bars the other way up. Direction 3 has barbs at
    // both ends and no bars. Direction 0 has neither.
    const Case cases[] = {
        {1,
         {{12, 10, true}, // shaft from the top
          {12, 25, true},
          {13, 30, true}, // tip at the bottom
          {10, 26, true}, // barb
          {13, 20, false},
          // Lines at bottom-3, bottom-6, ... ending at right-5, right-7, ...
          {19, 27, true},
          {32, 27, true},
          {33, 27, false},
          {30, 24, true},
          {31, 24, false},
          {19, 26, false},
          {28, 21, true},
          {26, 18, true},
          {24, 15, true},
          {22, 12, true},
          {21, 12, true},
          {23, 12, false}}},
        {2,
         {{12, 30, true},
          {13, 10, true},
          {10, 14, true},
          {19, 13, true},
          {32, 13, true},
          {33, 13, false},
          {30, 16, true},
          {31, 16, false},
          {22, 28, true},
          {23, 28, false}}},
        {3,
         {{13, 10, true},
          {13, 30, true},
          {16, 14, true},
          {16, 26, true},
          {10, 14, true},
          {10, 26, true},
          {19, 27, false},
          {19, 13, false}}},
        {0, {{13, 10, true}, {13, 30, true}, {19, 27, false}}},
    };
    // Each direction gets a fresh canvas so marks from one case cannot satisfy another.
    for (const Case& tc : cases) {
        Canvas c(50, 40);
        Graphics(c.dc).drawSortMarker(r, static_cast<SortDirection>(tc.direction));
        for (const Pixel& px : tc.pixels)
            EXPECT_EQ(c.at(px.x, px.y) == headerTextColor, px.on)
                << "direction " << tc.direction << " at (" << px.x << ", " << px.y << ")";
    }
}

// The fill colour inside must differ from the outline, so the four edge midpoints show the outline
// alone.
TEST_F(GraphicsTest, RoundRectIsOutlinedInTheBorderColour) {
    Canvas c(60, 40);
    // 15 is passed for both corner values, so the corners are rounded enough that (5, 5) is left
    // unpainted.
    Graphics(c.dc).roundRect({5, 5, 55, 35}, 15, 15, 0x0000FF);
    EXPECT_EQ(c.at(30, 5), borderColor);
    EXPECT_EQ(c.at(30, 34), borderColor);
    EXPECT_EQ(c.at(5, 20), borderColor);
    EXPECT_EQ(c.at(54, 20), borderColor);
    EXPECT_EQ(c.at(30, 20), 0x0000FFu);
    // The bottom edge is on row 34; row 35 is outside the half-open rectangle.
    EXPECT_EQ(c.at(5, 5), 0xFFFFFFu); // the corner is rounded off
    EXPECT_EQ(c.at(30, 35), 0xFFFFFFu);
}

TEST_F(GraphicsTest, DropDownArrow) {
    struct Case {
        Rect rect;
        Point apex;    // lowest point
        Point topLeft; // first corner
        int topRightX; // the top edge ends here
    };
    const Case cases[] = {
        // The scrollbar's 8 x 8 box: e = 8 - 2 = 6 -> 7, s = 7.
        {{0, 0, 8, 8}, {3, 5}, {2, 2}, 5},
        // 20 x 20: e = 20 - 6 = 14 -> 15, s = 12, left 4, top y 4 + 2.
        {{0, 0, 20, 20}, {10, 14}, {6, 6}, 14},
        // A date picker's 20 x 30 strip: e = 14 -> 15, s = 12: left 4, top 9 + 2, bottom 9+12-2.
        {{0, 0, 20, 30}, {10, 19}, {6, 11}, 14},
        // Wider than 20: e = 40 - 10 = 30 -> 31, s = 12.
        {{0, 0, 60, 40}, {30, 24}, {26, 16}, 34},
    };
    // Each case checks the apex with the white pixel below it, the top-left corner with white to
    // its left and above it, and the last pixel of the top edge with white after it.
    for (const Case& tc : cases) {
        Canvas c(tc.rect.right + 4, tc.rect.bottom + 4);
        Graphics(c.dc).drawDropDownArrow(tc.rect, 0x0000FF);
        EXPECT_EQ(c.at(tc.apex.x, tc.apex.y), 0x0000FFu) << tc.rect.right;
        EXPECT_EQ(c.at(tc.apex.x, tc.apex.y + 1), 0xFFFFFFu) << tc.rect.right;
        EXPECT_EQ(c.at(tc.topLeft.x, tc.topLeft.y), 0x0000FFu) << tc.rect.right;
        EXPECT_EQ(c.at(tc.topLeft.x - 1, tc.topLeft.y), 0xFFFFFFu) << tc.rect.right;
        EXPECT_EQ(c.at(tc.topLeft.x, tc.topLeft.y - 1), 0xFFFFFFu) << tc.rect.right;
        EXPECT_EQ(c.at(tc.topRightX, tc.topLeft.y), 0x0000FFu) << tc.rect.right;
        EXPECT_EQ(c.at(tc.topRightX + 1, tc.topLeft.y), 0xFFFFFFu) << tc.rect.right;
    }
    // A rectangle with zero width leaves the whole canvas untouched.
    Canvas empty(10, 10);
    Graphics(empty.dc).drawDropDownArrow({5, 5, 5, 9}, 0);
    EXPECT_TRUE(allPixels(empty, {0, 0, 10, 10}, 0xFFFFFF));
}

// ---- button faces -----------------------------------------------------------------------------

TEST_F(GraphicsTest, ButtonStyleColours) {
    // expected holds the face's top colour, bottom colour and text colour.
    struct Case {
        int style;
        ButtonColors expected;
    };
    // Styles 1, 0, 25 and −4 give the theme's button colours. Style 8 takes style8TextColor and
    // style 17 takes style17TextColor as text. Style 19 uses windowBackground for both face
    // colours and windowText for the text. Style 20 uses the two colours passed in: 0x123456 for
    // the face and 0x654321 for the text.
    const Case cases[] = {
        {1, {0xF0F0F0, 0xD0D0D0, 0x000000}},  {2, {0x804000, 0x4E0E00, 0xFFFFFF}},
        {3, {0xD09000, 0x9E5E00, 0xFFFFFF}},  {4, {0x241CED, 0x0000BB, 0xFFFFFF}},
        {5, {0x4AA445, 0x187213, 0xFFFFFF}},  {6, {0x0094FF, 0x0062CD, 0xFFFFFF}},
        {7, {0x8C8C8C, 0x6E6E6E, 0xFFFFFF}},  {8, {0xBEBEBE, 0x969696, 0x111111}},
        {9, {0xE9821B, 0xB75000, 0xFFFFFF}},  {10, {0xEDA101, 0xBB6F00, 0xFFFFFF}},
        {11, {0x7D8C00, 0x4B5A00, 0xFFFFFF}}, {12, {0xC1AC00, 0x8F7A00, 0xFFFFFF}},
        {13, {0x601AD8, 0x2E00A6, 0xFFFFFF}}, {14, {0xB04C3A, 0x7E1A08, 0xFFFFFF}},
        {15, {0x1D52F6, 0x0020C4, 0xFFFFFF}}, {16, {0x435073, 0x111E41, 0xFFFFFF}},
        {17, {0xF3F3F3, 0xC1C1C1, 0x222222}}, {18, {0x3440F2, 0x020EC0, 0xFFFFFF}},
        {19, {0xEEEEEE, 0xEEEEEE, 0x333333}}, {20, {0x123456, 0x123456, 0x654321}},
        {0, {0xF0F0F0, 0xD0D0D0, 0x000000}},  {25, {0xF0F0F0, 0xD0D0D0, 0x000000}},
        {-4, {0xF0F0F0, 0xD0D0D0, 0x000000}},
    };
    // The last two arguments only matter for style 20.
    for (const Case& tc : cases)
        EXPECT_EQ(buttonStyleColors(static_cast<ButtonStyle>(tc.style), 0x123456, 0x654321),
                  tc.expected)
            << "style " << tc.style;
}

TEST_F(GraphicsTest, GradientButtonFace) {
    // lastRowNot is the bottom colour. The test shows that no row of the face reaches it.
    struct Case {
        const char* name;
        int style;
        bool pressed;
        Colorref firstRow;
        Colorref lastRowNot; // the face never reaches the end colour
    };
    const Case cases[] = {
        {"red", 4, false, 0x241CED, 0x0000BB},
        {"red pressed", 4, true, 0x0000BB, 0x241CED},
        {"unknown style", 25, false, 0xF0F0F0, 0xD0D0D0},
    };
    // The trailing flags turn shadow, border and gradient on. The button is 30 pixels high on a
    // 40-pixel canvas.
    for (const Case& tc : cases) {
        Canvas c(100, 40);
        Graphics(c.dc).drawButton({0, 0, 100, 30}, L"", static_cast<ButtonStyle>(tc.style),
                                  tc.pressed, false, {}, IconPosition::Left, true, true, true, 0,
                                  0);
        // The frame takes the outermost pixels; the gradient shows inside it.
        EXPECT_EQ(c.at(0, 0), borderColor) << tc.name;
        EXPECT_EQ(c.at(99, 29), borderColor) << tc.name;
        EXPECT_EQ(c.at(50, 30), 0xFFFFFFu) << tc.name;
        const Colorref from = tc.firstRow;
        const Colorref to = tc.lastRowNot;
        // Rows 0 and 29 belong to the frame, so only rows 1 to 28 carry the gradient.
        for (int y = 1; y < 29; ++y) {
            // Shifts 0, 8 and 16 pick red, green and blue, in the order rgb() takes them.
            auto channel = [&](int shift) {
                const int a = static_cast<int>((from >> shift) & 0xFF);
                const int b = static_cast<int>((to >> shift) & 0xFF);
                // The row's share is y / 30, over the button's full height. For red style 4, row 1
                // of the red channel is 237 + (187 − 237) × 1 / 30 = 237 − 1 = 236.
                return a + (b - a) * y / 30;
            };
            const Colorref expected = platform::rgb(channel(0), channel(8), channel(16));
            ASSERT_EQ(c.at(50, y), expected) << tc.name << " row " << y;
        }
    }
    // Style 20 is one colour even with the gradient on.
    Canvas flat(100, 40);
    // With ButtonStyle::Custom, the face colour 0x3366CC fills every inner pixel, even though the
    // gradient flag is set.
    Graphics(flat.dc).drawButton({0, 0, 100, 30}, L"", ButtonStyle::Custom, false, false, {},
                                 IconPosition::Left, true, true, true, 0x3366CC, 0xFFFFFF);
    EXPECT_TRUE(allPixels(flat, {1, 1, 99, 29}, 0x3366CC));
}

TEST_F(GraphicsTest, FlatButtonFaces) {
    // pixels holds expected colours at given points for each set of shadow, pressed and border
    // flags.
    struct Case {
        const char* name;
        bool shadow;
        bool pressed;
        bool border;
        std::vector<std::pair<Point, Colorref>> pixels;
    };
    const Colorref face = 0x0000BB; // style 4's bottom colour
    // The button is {10, 10, 90, 40}. With a shadow the raised face ends one pixel short (right
    // edge at 88, bottom at 38), and the shadow shows on row 41 and up to x 91. Pressed, the face
    // moves onto the shadow's place, with its corner at (91, 41).
    const Case cases[] = {
        // Raised: the shadow below and to the right, the face a pixel smaller.
        {"shadow",
         true,
         false,
         true,
         {{{10, 10}, borderColor},
          {{88, 10}, borderColor},
          {{89, 10}, 0xFFFFFF},
          {{50, 38}, borderColor},
          {{50, 20}, face},
          {{91, 41}, shadowColor},
          {{50, 41}, shadowColor},
          {{12, 41}, 0xFFFFFF},
          {{92, 42}, 0xFFFFFF}}},
        // Pressed: the face moves over its shadow.
        {"shadow pressed",
         true,
         true,
         true,
         {{{10, 10}, borderColor},
          {{91, 41}, borderColor},
          {{90, 40}, face},
          {{92, 42}, 0xFFFFFF}}},
        // No shadow: a plain rectangle framed in the border colour.
        {"plain",
         false,
         false,
         true,
         {{{10, 10}, borderColor},
          {{89, 39}, borderColor},
          {{50, 25}, face},
          {{90, 40}, 0xFFFFFF}}},
        // Without border the outline takes the face colour.
        {"plain without border",
         false,
         false,
         false,
         {{{10, 10}, face}, {{89, 39}, face}, {{50, 25}, face}}},
    };
    for (const Case& tc : cases) {
        Canvas c(100, 50);
        // The gradient flag is false, so the face is one flat colour, style 4's bottom colour.
        Graphics(c.dc).drawButton({10, 10, 90, 40}, L"", ButtonStyle::Red, tc.pressed, false, {},
                                  IconPosition::Left, tc.shadow, tc.border, false, 0, 0);
        for (const auto& [pt, color] : tc.pixels)
            EXPECT_EQ(c.at(pt.x, pt.y), color) << tc.name << " at (" << pt.x << ", " << pt.y << ")";
    }
    // Pressed without shadow: a sunken edge, darker on the top-left.
    Canvas sunk(100, 50);
    // Pressed with neither shadow nor border gives a sunken edge instead.
    Graphics(sunk.dc).drawButton({10, 10, 90, 40}, L"", ButtonStyle::Red, true, false, {},
                                 IconPosition::Left, false, false, false, 0, 0);
    EXPECT_NE(sunk.at(50, 10), sunk.at(50, 39));
    EXPECT_NE(sunk.at(50, 10), face);
}

TEST_F(GraphicsTest, ButtonCaptionColours) {
    // caption must appear somewhere inside the frame, and notCaption must not appear anywhere
    // there.
    struct Case {
        const char* name;
        int style;
        bool disabled;
        Colorref caption;
        Colorref notCaption;
    };
    // Enabled style 4 writes its text colour, white. Disabled switches to disabledTextColor,
    // 0x808080. Style 20 takes the custom text colour 0x00FFFF.
    const Case cases[] = {
        {"enabled", 4, false, 0xFFFFFF, 0x808080},
        {"disabled", 4, true, 0x808080, 0xFFFFFF},
        {"style 20", 20, false, 0x00FFFF, 0x000000},
    };
    for (const Case& tc : cases) {
        Canvas c(160, 40);
        // This colour must come back once the button has been drawn.
        c.dc.setTextColor(0x010203);
        Graphics(c.dc).drawButton({0, 0, 160, 40}, L"HHHH IIII", static_cast<ButtonStyle>(tc.style),
                                  false, tc.disabled, {}, IconPosition::Left, false, true, true,
                                  0x4F2F1F, 0x00FFFF);
        // Counting starts one pixel inside, so the frame is left out.
        EXPECT_GT(countPixels(c, {1, 1, 159, 39}, tc.caption), 0) << tc.name;
        EXPECT_EQ(countPixels(c, {1, 1, 159, 39}, tc.notCaption), 0) << tc.name;
        EXPECT_EQ(c.dc.textColor(), 0x010203u) << tc.name;
    }
}

TEST_F(GraphicsTest, ButtonIconPlacement) {
    // Drawn icon 101 is a frame 2 pixels inside its icon box, so the frame's top-left corner shows
    // where the icon rectangle went.
    Canvas probe(10, 10);
    // The text height sets how much room a caption above or below the icon takes.
    const int h = probe.dc.getTextMetrics().height;
    const Rect face{0, 0, 120, 80};
    const int L = face.left, T = face.top, R = face.right, B = face.bottom;
    struct Case {
        const char* name;
        std::wstring caption;
        int position;
        Rect iconRect;
    };
    // Above the caption: a square from T + 2 down to B − h − 12, centred between L + 2 and R − 2.
    auto above = [&] {
        const int s = (B - h - 12) - (T + 2);
        const int left = L + 2 + ((R - 2) - (L + 2) - s) / 2;
        return Rect{left, T + 2, left + s, B - h - 12};
    };
    // Below the caption: a square from T + h + 12 down to B − 2, centred horizontally in the same
    // way.
    auto below = [&] {
        const int s = (B - 2) - (T + h + 12);
        const int left = L + 2 + ((R - 2) - (L + 2) - s) / 2;
        return Rect{left, T + h + 12, left + s, B - 2};
    };
    // The side for left, right and icon-only is 80 − 8 = 72. Left gives {2, 4, 74, 76} and right
    // gives {46, 4, 118, 76}.
    const int side = (B - 4) - (T + 4);
    // Icon only, with no caption: left = 2 + (116 − 72) / 2 = 24, so the rectangle is {24, 4, 96,
    // 76}, whatever position is asked for.
    const Case cases[] = {
        {"left", L"Go", 1, {L + 2, T + 4, L + 2 + side, B - 4}},
        {"unknown means left", L"Go", 7, {L + 2, T + 4, L + 2 + side, B - 4}},
        {"right", L"Go", 3, {R - 2 - side, T + 4, R - 2, B - 4}},
        {"above", L"Go", 2, above()},
        {"below", L"Go", 4, below()},
        {"icon only",
         L"",
         2,
         {L + 2 + ((R - L - 4) - side) / 2, T + 4, L + 2 + ((R - L - 4) - side) / 2 + side, B - 4}},
    };
    for (const Case& tc : cases) {
        Canvas c(120, 80);
        Graphics(c.dc).drawButton(face, tc.caption, ButtonStyle::Custom, false, false,
                                  IconSpec::drawn(DrawnIcon::Maximise),
                                  static_cast<IconPosition>(tc.position), false, false, true,
                                  0xFFFFFF, 0x000000);
        // The expected rectangle is turned into the actual icon box with the same 48-pixel limit
        // the button uses.
        const Rect box = iconBox(tc.iconRect, 48);
        // The frame's corner has the border colour, and the pixels to its left and above it keep
        // the white face.
        EXPECT_EQ(c.at(box.left + 2, box.top + 2), borderColor) << tc.name;
        EXPECT_EQ(c.at(box.left + 1, box.top + 2), 0xFFFFFFu) << tc.name;
        EXPECT_EQ(c.at(box.left + 2, box.top + 1), 0xFFFFFFu) << tc.name;
    }
}

// ---- icons --------------------------------------------------------------------------------------

TEST_F(GraphicsTest, IconBox) {
    // box is what iconBox should return for rect with the given largest side.
    struct Case {
        Rect rect;
        int maxSize;
        Rect box;
    };
    // The cases lie on both sides of the limits: 17 against 18 and 48 against 49. A zero Rect
    // means no box fits.
    const Case cases[] = {
        {{0, 0, 10, 10}, 48, {-1, -1, 12, 12}},    // overflows a small rectangle
        {{0, 0, 100, 100}, 48, {28, 28, 71, 71}},  // 43 x 43, centred
        {{0, 0, 17, 17}, 48, {2, 2, 15, 15}},      //
        {{0, 0, 18, 18}, 48, {2, 2, 16, 16}},      // from 18 the side follows the rectangle
        {{0, 0, 48, 48}, 48, {2, 2, 46, 46}},      // maxSize itself is allowed
        {{0, 0, 49, 49}, 48, {3, 3, 46, 46}},      // one more is not
        {{5, 7, 35, 23}, 48, {7, 8, 33, 21}},      // not square: each side on its own
        {{10, 10, 110, 60}, 20, {52, 27, 67, 42}}, // a smaller largest side
        {{0, 0, 40, 40}, 4, {}},                   // no room left at all
    };
    // The message shows the rectangle's size and the limit, so a failing case can be found.
    for (const Case& tc : cases)
        EXPECT_EQ(iconBox(tc.rect, tc.maxSize), tc.box)
            << tc.rect.width() << "x" << tc.rect.height() << " max " << tc.maxSize;
}

TEST_F(GraphicsTest, NumbersWithoutPictogramDrawNothing) {
    // The list includes zero, a negative number and numbers between the drawn icons.
    for (int number : {0, 4, 28, 62, 106, 1000, -1}) {
        Canvas c(40, 40);
        IconStyle style;
        // A black outline on a white canvas would show if anything were drawn.
        style.outlineColor = 0;
        Graphics(c.dc).drawIcon(style, number, {0, 0, 40, 40}, 0x0000FF);
        EXPECT_TRUE(allPixels(c, {0, 0, 40, 40}, 0xFFFFFF)) << number;
    }
}

// ---- images -------------------------------------------------------------------------------------

// PNG bytes of a w x h picture in one colour.
std::vector<std::uint8_t> pngBytes(int w, int h, double r, double g, double b) {
    // An RGB24 image surface painted in one colour. The colour values run from 0 to 1.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<std::uint8_t> bytes;
    // Cairo hands the PNG over in chunks. The lambda captures nothing, so it converts to cairo's
    // write function pointer, and the vector reaches it through closure.
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // Each chunk is appended, so the vector ends up holding the whole file in order.
            auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    // The surface is only destroyed after writing, because the stream reads from it.
    cairo_surface_destroy(s);
    return bytes;
}

TEST_F(GraphicsTest, ImagePlacement) {
    // placement picks a spot in a 3 × 3 grid: 1 to 3 top, 4 to 6 middle, 7 to 9 bottom, each left,
    // centre or right.
    struct Case {
        Rect rect;
        int iw;
        int ih;
        int placement;
        Rect expected;
    };
    // An image is scaled down until it fits, keeping its proportions. For example, 200 × 100 into
    // 50 × 50 is scaled by 1/4 to 50 × 25, and y = (50 − 25) / 2 = 12.5 becomes 12. Too tall: 60 ×
    // 120 into 100 × 30 becomes 15 × 30, at x 42. A zero-sized rectangle or image, or a height
    // below one pixel, gives an empty Rect.
    const Case cases[] = {
        // 200 x 100 into 50 x 50, centred: 50 x 25 at y 12.5, kept on whole pixels.
        {{0, 0, 50, 50}, 200, 100, 5, {0, 12, 50, 37}},
        // Smaller images are never scaled up.
        {{10, 10, 110, 70}, 20, 10, 1, {10, 10, 30, 20}},
        {{10, 10, 110, 70}, 20, 10, 2, {50, 10, 70, 20}},
        {{10, 10, 110, 70}, 20, 10, 3, {90, 10, 110, 20}},
        {{10, 10, 110, 70}, 20, 10, 4, {10, 35, 30, 45}},
        {{10, 10, 110, 70}, 20, 10, 5, {50, 35, 70, 45}},
        {{10, 10, 110, 70}, 20, 10, 6, {90, 35, 110, 45}},
        {{10, 10, 110, 70}, 20, 10, 7, {10, 60, 30, 70}},
        {{10, 10, 110, 70}, 20, 10, 8, {50, 60, 70, 70}},
        {{10, 10, 110, 70}, 20, 10, 9, {90, 60, 110, 70}},
        {{10, 10, 110, 70}, 20, 10, 0, {10, 10, 30, 20}},  // unknown: top-left
        {{10, 10, 110, 70}, 20, 10, 12, {10, 10, 30, 20}}, //
        // Too tall: the height decides.
        {{0, 0, 100, 30}, 60, 120, 5, {42, 0, 57, 30}},
        // Both: width first, then height.
        {{0, 0, 40, 10}, 100, 50, 1, {0, 0, 20, 10}},
        // An exact third stays exact.
        {{0, 0, 3, 50}, 9, 3, 1, {0, 0, 3, 1}},
        // Nothing to place.
        {{0, 0, 0, 50}, 10, 10, 5, {}},
        {{0, 0, 50, 50}, 0, 10, 5, {}},
        {{0, 0, 1, 50}, 300, 10, 5, {}}, // scaled to less than a pixel high
    };
    // placeImage is pure arithmetic, so no canvas is needed.
    for (const Case& tc : cases)
        EXPECT_EQ(placeImage(tc.rect, tc.iw, tc.ih, tc.placement), tc.expected)
            << tc.iw << "x" << tc.ih << " placement " << tc.placement;
}

TEST_F(GraphicsTest, DrawImageFillsThenPlaces) {
    // Pure red in cairo's 0 to 1 scale, which reads back as 0x0000FF.
    const std::vector<std::uint8_t> bytes = pngBytes(200, 100, 1.0, 0.0, 0.0);
    const Image image = Image::fromBytes(bytes);
    ASSERT_FALSE(image.isNull());
    Canvas c(70, 70);
    // The whole rectangle is first filled with windowBackground. Centred, the 50 × 25 picture then
    // lands at y 10 + 12 = 22 to 47.
    Graphics(c.dc).drawImage({10, 10, 60, 60}, image, placement::Center);
    // The strip above the picture keeps the background fill.
    EXPECT_EQ(c.at(30, 15), windowBackground);             // above the picture
    EXPECT_TRUE(allPixels(c, {10, 22, 60, 47}, 0x0000FF)); // the 50 x 25 picture
    EXPECT_EQ(c.at(30, 47), windowBackground);
    EXPECT_EQ(c.at(9, 30), 0xFFFFFFu); // nothing outside the rectangle
    // A null image draws nothing at all.
    Canvas none(20, 20);
    // With a null image even the background fill is skipped.
    Graphics(none.dc).drawImage({0, 0, 20, 20}, Image(), 5);
    EXPECT_TRUE(allPixels(none, {0, 0, 20, 20}, 0xFFFFFF));
}

TEST_F(GraphicsTest, ImageFilesAndResources) {
    // A real file in a temporary directory.
    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "/tv-graphics-green.png";
    {
        const std::vector<std::uint8_t> bytes = pngBytes(8, 8, 0.0, 1.0, 0.0);
        // The file is written in binary mode, and the test stops if it cannot be opened.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The path is widened one char at a time, which keeps ASCII paths unchanged.
    const std::wstring wpath(path.begin(), path.end());
    Canvas c(30, 30);
    Graphics g(c.dc);
    // Bottom-right puts the 8 × 8 picture at x and y 22 to 29 in the 30 × 30 rectangle.
    g.drawImageFile({0, 0, 30, 30}, wpath, placement::BottomRight);
    EXPECT_TRUE(allPixels(c, {22, 22, 30, 30}, 0x00FF00));
    // Outside the picture but inside the rectangle, the background fill shows.
    EXPECT_EQ(c.at(21, 21), windowBackground);
    std::remove(path.c_str());

    // Missing, unreadable and empty cases draw nothing.
    Canvas blank(30, 30);
    Graphics gb(blank.dc);
    // A missing file leaves the canvas untouched, with no background fill either.
    gb.drawImageFile({0, 0, 30, 30}, L"/nonexistent/tv-missing.png", 5);
    // An empty rectangle draws nothing, even for a file that exists.
    gb.drawImageFile({0, 0, 0, 30}, wpath, 5);
    EXPECT_TRUE(allPixels(blank, {0, 0, 30, 30}, 0xFFFFFF));

    // Resources by number and format; only the low 16 bits of the number count.
    static const std::vector<std::uint8_t> gif = pngBytes(4, 4, 0.0, 0.0, 1.0);
    // PNG bytes are registered under the "GIF" type. static keeps them alive until the program
    // ends.
    platform::registerResource(4242, "GIF", gif);
    EXPECT_FALSE(loadImageResource(4242, 2).isNull());
    // 0x10000 is above the low 16 bits, so this number finds the same resource as 4242.
    EXPECT_FALSE(loadImageResource(4242 + 0x10000, 2).isNull());
    EXPECT_TRUE(loadImageResource(4242, 3).isNull()); // no JPG of that number
    EXPECT_TRUE(loadImageResource(4242, 1).isNull()); // nor PNG
    EXPECT_TRUE(loadImageResource(4243, 2).isNull());
}

TEST_F(GraphicsTest, ButtonWithAMissingImageStillDrawsItsFace) {
    // The icon file does not exist. The face is still drawn as the flat custom colour.
    Canvas c(100, 40);
    Graphics(c.dc).drawButton({0, 0, 100, 30}, L"", ButtonStyle::Custom, false, false,
                              IconSpec::file(L"/nonexistent/tv-missing.png"), IconPosition::Left,
                              true, true, true, 0x3366CC, 0);
    EXPECT_TRUE(allPixels(c, {1, 1, 99, 29}, 0x3366CC));
    Canvas r(100, 40);
    // Resource 999 of format 3 was never registered. The button must still paint its face.
    Graphics(r.dc).drawButton({0, 0, 100, 30}, L"", ButtonStyle::Custom, false, false,
                              IconSpec::resource(999, 3), IconPosition::Left, true, true, true,
                              0x3366CC, 0);
    EXPECT_TRUE(allPixels(r, {1, 1, 99, 29}, 0x3366CC));
}

// ---- objects selected for the rest of the paint
// ---------------------------------------------------

TEST_F(GraphicsTest, SelectedObjectsComeBackAtTheEnd) {
    // The font, pen and brush are selected directly on the DC, so the test knows what must come
    // back.
    Canvas c(10, 10);
    const Font original = createFont(&c.dc, L"Arial", 9);
    c.dc.selectFont(original);
    c.dc.selectPen(platform::Pen::solid(0x010101));
    c.dc.selectBrush(platform::Brush::solid(0x020202));
    {
        Graphics g(c.dc);
        // Both fonts are created before any selection, so they are ready when the test swaps them
        // in.
        const Font first = createFont(&c.dc, L"Arial", 20, true);
        const Font second = createFont(&c.dc, L"Arial", 30);
        g.selectFont(first);
        EXPECT_EQ(c.dc.font(), first);
        // Selecting twice replaces the current font, but the DC's original font stays the one that
        // comes back at the end.
        g.selectFont(second); // replaces the first, the original stays remembered
        EXPECT_EQ(c.dc.font(), second);
        // As with fonts, the pen is replaced twice and the last one stays selected.
        g.selectPen(platform::Pen::solid(0x0000FF, 2));
        g.selectPen(platform::Pen::solid(0x00FF00));
        g.selectBrush(platform::Brush::solid(0xFF0000));
        EXPECT_EQ(c.dc.pen(), platform::Pen::solid(0x00FF00));
        // Drawing operations leave the selections alone.
        g.drawLine(0, 0, 5, 5, 0x123456);
        g.drawCheckBox({0, 0, 10, 10}, true);
        EXPECT_EQ(c.dc.pen(), platform::Pen::solid(0x00FF00));
        EXPECT_EQ(c.dc.brush(), platform::Brush::solid(0xFF0000));
    }
    // Ending the scope destroys g, and the DC's original font, pen and brush are all back.
    EXPECT_EQ(c.dc.font(), original);
    EXPECT_EQ(c.dc.pen(), platform::Pen::solid(0x010101));
    EXPECT_EQ(c.dc.brush(), platform::Brush::solid(0x020202));

    // releaseFont puts the original back at once.
    Graphics g(c.dc);
    g.selectFont(createFont(&c.dc, L"Arial", 20));
    // releaseFont sets the DC's original font back immediately, without waiting for the Graphics
    // to end.
    g.releaseFont();
    EXPECT_EQ(c.dc.font(), original);
}

} // namespace
} // namespace tv
