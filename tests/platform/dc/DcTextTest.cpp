// Fonts, text metrics and text drawing: colours, background modes, alignment boxes, wrapping.
#include "DcTestSupport.h"

#include "base/Text.h"
#include "platform/FontEngine.h"

#include <gtest/gtest.h>

namespace tv::platform {
namespace {

using namespace test;

// The 11-point Arial that most tests select. At the default 96 dpi it has a 15-pixel em and a
// 17-pixel cell, so the literal 17 in the tests below is this font's line height.
Font arial11(int logPixelsY = 96) {
    return Font::fromPoints(L"Arial", 11, logPixelsY);
}

// mulDiv(11, 96, 72) is 14.67 and gives 15, so it rounds rather than truncates. 3/2 gives 2 and
// -3/2 gives -2, so halves go away from zero in both signs. A zero divisor and a product past
// int's range (2^30 * 8 = 2^33) both give -1.
TEST(Font, MulDivRoundsHalfAwayFromZero) {
    EXPECT_EQ(mulDiv(11, 96, 72), 15); // 14.67
    EXPECT_EQ(mulDiv(3, 1, 2), 2);
    EXPECT_EQ(mulDiv(-3, 1, 2), -2);
    EXPECT_EQ(mulDiv(5, 96, 72), 7); // 6.67
    EXPECT_EQ(mulDiv(1, 1, 0), -1);
    EXPECT_EQ(mulDiv(1 << 30, 8, 1), -1);
}

TEST(Font, ArialElevenPointsAtScreenResolutionHasLiberationSansMetrics) {
    const Font font = arial11();
    // Arial is resolved to the Liberation Sans face, and the stored spec height is the negative
    // em, -15.
    EXPECT_EQ(font.resolvedFamily(), "Liberation Sans");
    EXPECT_EQ(font.spec().height, -15);
    EXPECT_EQ(font.emPixels(), 15);
    // Liberation Sans: 2048 units to the em, Windows ascent 1854, descent 434; scaled to a 15-pixel
    // em and rounded: 13.58 -> 14 and 3.18 -> 3.
    const TextMetrics& m = font.metrics();
    EXPECT_EQ(m.ascent, 14);
    EXPECT_EQ(m.descent, 3);
    // 17 is ascent 14 plus descent 3, and the internal leading of 2 is that cell minus the
    // 15-pixel em.
    EXPECT_EQ(m.height, 17);
    EXPECT_EQ(m.internalLeading, 2);
    EXPECT_GT(m.aveCharWidth, 5);
    EXPECT_LT(m.aveCharWidth, 10);
    EXPECT_GE(m.maxCharWidth, m.aveCharWidth);

    // Selecting the font into a DC reports its metrics unchanged. An extent's height is the whole
    // 17-pixel cell, not the ink height of the letters.
    Bitmap b(10, 10);
    Dc dc(b);
    dc.selectFont(font);
    EXPECT_EQ(dc.getTextMetrics(), m);
    EXPECT_EQ(dc.getTextExtent(L"Hello").height, 17);
}

TEST(Font, HeightsFollowTheCreationRule) {
    struct Case {
        int height;
        int em;
        int cell;
    };
    // A cell height of 17 asks for the em whose rounded ascent and descent add to 17, which is 15
    // again. In the 600-dpi case the cell is 83 + 19 = 102.
    const std::vector<Case> cases{
        {-15, 15, 17},  // negative: the em in pixels
        {17, 15, 17},   // positive: the cell height (ascent + descent)
        {-92, 92, 102}, // 11 points at 600 dpi: 83.28 + 19.50 -> 83 + 19
        {0, 12, 14},    // zero: the default size; 10.86 + 2.54 -> 11 + 3
    };
    for (const Case& c : cases) {
        const Font font = Font::create(L"Arial", c.height);
        EXPECT_EQ(font.emPixels(), c.em) << c.height;
        EXPECT_EQ(font.metrics().height, c.cell) << c.height;
    }
    // 11 points at 600 dpi is 11 * 600 / 72 = 91.67 pixels, which rounds to the 92 used by the -92
    // case above.
    EXPECT_EQ(arial11(600).emPixels(), 92);
}

// On the same text, weight 700 must measure wider than weight 400, so the weight picks a different
// face. The italic flag is kept in the spec and still resolves within the Liberation Sans family.
TEST(Font, WeightAndSlantChooseTheirFaces) {
    Bitmap b(10, 10);
    Dc dc(b);
    const std::wstring text = L"Invoice total";
    dc.selectFont(Font::create(L"Arial", -15, 400));
    const int regular = dc.getTextExtent(text).width;
    dc.selectFont(Font::create(L"Arial", -15, 700));
    const int bold = dc.getTextExtent(text).width;
    EXPECT_GT(bold, regular);
    const Font italic = Font::create(L"Arial", -15, 400, true);
    EXPECT_TRUE(italic.spec().italic);
    EXPECT_EQ(italic.resolvedFamily(), "Liberation Sans");
}

TEST(Font, EqualSpecsShareOneResolvedFont) {
    // The toolkit creates its fonts at every paint; they must not be resolved again each time.
    EXPECT_EQ(Font::create(L"Arial", -15, 700), Font::create(L"Arial", -15, 700));
    EXPECT_NE(Font::create(L"Arial", -15, 700), Font::create(L"Arial", -15, 400));
    EXPECT_NE(Font::create(L"Arial", -15), Font::create(L"Arial", -16));
    // A default Font is null and reports all-zero metrics.
    EXPECT_TRUE(Font().isNull());
    EXPECT_EQ(Font().metrics(), TextMetrics{});
}

TEST(Font, UnknownFaceFallsBackToAFaceThatDraws) {
    // The face name matches nothing, yet the font still resolves to some family and has a cell
    // over 10 pixels tall, so text drawn with it has size.
    const Font font = Font::create(L"No Such Face 1234", -15);
    EXPECT_FALSE(font.resolvedFamily().empty());
    EXPECT_GT(font.metrics().height, 10);
}

TEST(DcText, ExtentsAndCaretOffsets) {
    Bitmap b(10, 10);
    Dc dc(b);
    dc.selectFont(arial11());
    // An empty string still reports the full 17-pixel cell height, with zero width.
    EXPECT_EQ(dc.getTextExtent(L""), (Size{0, 17}));
    const Size wide = dc.getTextExtent(L"WWWW");
    const Size narrow = dc.getTextExtent(L"iiii");
    EXPECT_GT(wide.width, narrow.width);
    // caretOffsets gives one position per character plus one past the end: "Hello" gives 6,
    // running from 0 up to the full extent and rising strictly. Offset 1 is the width of "H"
    // alone.
    const std::vector<int> offsets = dc.caretOffsets(L"Hello");
    ASSERT_EQ(offsets.size(), 6u);
    EXPECT_EQ(offsets.front(), 0);
    EXPECT_EQ(offsets.back(), dc.getTextExtent(L"Hello").width);
    for (std::size_t i = 1; i < offsets.size(); ++i)
        EXPECT_GT(offsets[i], offsets[i - 1]);
    EXPECT_EQ(offsets[1], dc.getTextExtent(L"H").width);
}

TEST(DcText, TextColourAndAntialiasing) {
    Bitmap b = paperBitmap(60, 30);
    Dc dc(b);
    dc.selectFont(Font::create(L"Arial", -20, 700));
    dc.setTextColor(kBlue);
    dc.setBkMode(BkMode::Transparent);
    dc.drawText(L"HM", {0, 0, 60, 30}, dt::SingleLine);
    // Blue drawn on white in transparent mode should give only pure blue, untouched white, or
    // blends between the two.
    int pure = 0, blended = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const Colorref c = b.pixel(x, y);
            if (c == kBlue)
                ++pure;
            else if (c != kWhite)
                ++blended;
            // White and pure blue both have a blue channel of 255, so any blend of them keeps blue
            // near full while red and green fall. A pixel below 250 would mean some other colour
            // got in.
            EXPECT_GE(blueOf(c), 250) << x << "," << y; // only white-to-blue shades
        }
    EXPECT_GT(pure, 20);
    EXPECT_GT(blended, 0); // edges are antialiased
}

TEST(DcText, OpaqueModeFillsTheTextBoxAndTransparentModeDoesNot) {
    const Rect r{10, 5, 110, 45};
    // Both modes draw the same black text in the same rectangle, so only the background mode
    // differs between the two passes.
    for (BkMode mode : {BkMode::Opaque, BkMode::Transparent}) {
        Bitmap b = paperBitmap(120, 50);
        Dc dc(b);
        dc.selectFont(arial11());
        dc.setBkMode(mode);
        dc.setBkColor(kGreen);
        dc.setTextColor(kBlack);
        dc.drawText(L"Hello", r, dt::SingleLine | dt::Left | dt::Top);
        const int w = dc.getTextExtent(L"Hello").width;
        if (mode == BkMode::Opaque) {
            // In opaque mode the green box starts at the rectangle's top-left corner. It is
            // exactly the text width wide and one 17-pixel cell tall, so the ink bounds equal that
            // box.
            EXPECT_EQ(inkBounds(b, kWhite), (Rect{10, 5, 10 + w, 5 + 17}));
            EXPECT_EQ(b.pixel(10, 5), kGreen);
        } else {
            // In transparent mode no green appears, and the glyph ink stays inside the box that
            // opaque mode would have filled.
            EXPECT_EQ(countColour(b, kGreen), 0);
            const Rect ink = inkBounds(b, kWhite);
            EXPECT_GE(ink.left, 10);
            EXPECT_LE(ink.right, 10 + w);
            EXPECT_GE(ink.top, 5);
            EXPECT_LE(ink.bottom, 5 + 17);
        }
    }
}

TEST(DcText, SingleLineAlignmentBoxes) {
    // In opaque mode the background box shows exactly where the line's cell went.
    const Rect r{10, 5, 110, 45};
    struct Case {
        unsigned format;
        const char* name;
    };
    const std::vector<Case> cases{
        {dt::Left | dt::Top, "left top"},
        {dt::Center | dt::Top, "centre top"},
        {dt::Right | dt::Top, "right top"},
        {dt::Left | dt::VCenter, "left middle"},
        {dt::Center | dt::VCenter, "centre middle"},
        {dt::Right | dt::Bottom, "right bottom"},
    };
    // The bk mode is left at its default here, and the expected box only matches if that default
    // fills the background green.
    for (const Case& c : cases) {
        Bitmap b = paperBitmap(120, 50);
        Dc dc(b);
        dc.selectFont(arial11());
        dc.setBkColor(kGreen);
        const int w = dc.getTextExtent(L"Total").width;
        const int h = 17;
        int x = r.left;
        if (c.format & dt::Center)
            x = r.left + (r.width() - w) / 2;
        if (c.format & dt::Right)
            x = r.right - w;
        int y = r.top;
        if (c.format & dt::VCenter)
            y = r.top + (r.height() - h) / 2;
        if (c.format & dt::Bottom)
            y = r.bottom - h;
        // drawText returns the height it used, which is one 17-pixel cell for a single line.
        EXPECT_EQ(dc.drawText(L"Total", r, c.format | dt::SingleLine), h) << c.name;
        EXPECT_EQ(inkBounds(b, kWhite), (Rect{x, y, x + w, y + h})) << c.name;
    }
}

TEST(DcText, TextIsClippedToItsRectangleUnlessAskedNotTo) {
    for (bool noClip : {false, true}) {
        Bitmap b = paperBitmap(120, 30);
        Dc dc(b);
        dc.selectFont(arial11());
        dc.setBkColor(kGreen);
        // The rectangle is only 20 pixels wide, far narrower than the caption.
        const Rect r{10, 5, 30, 25};
        dc.drawText(L"A rather long caption", r,
                    dt::SingleLine | dt::VCenter | (noClip ? dt::NoClip : 0));
        const Rect ink = inkBounds(b, kWhite);
        if (noClip) {
            // With NoClip the green background and text run on past x = 60. Without it they stop
            // exactly at the rectangle's edges, 10 and 30.
            EXPECT_GT(ink.right, 60);
        } else {
            EXPECT_EQ(ink.left, 10);
            EXPECT_EQ(ink.right, 30);
        }
    }
}

TEST(DcText, WordBreakWrapsBetweenWordsAndStacksLinesByTheirHeight) {
    Bitmap b = paperBitmap(200, 80);
    Dc dc(b);
    dc.selectFont(arial11());
    const int twoWords = dc.getTextExtent(L"alpha beta").width;
    // The rectangle is "alpha beta" plus 4 pixels wide, so "gamma" cannot join that line and
    // wraps. That gives two 17-pixel lines, 34 in all.
    const Rect r{0, 0, twoWords + 4, 80};
    // calcTextRect keeps the rectangle's top and never reports more width than the rectangle has.
    // drawText returns the same height it computes.
    const Rect calc = dc.calcTextRect(L"alpha beta gamma", r, dt::WordBreak);
    EXPECT_EQ(calc.top, 0);
    EXPECT_EQ(calc.height(), 2 * 17);
    EXPECT_LE(calc.width(), r.width());
    EXPECT_EQ(dc.drawText(L"alpha beta gamma", r, dt::WordBreak), 2 * 17);
    dc.setBkColor(kGreen);
    // Explicit line breaks start new lines even without word breaking.
    EXPECT_EQ(dc.calcTextRect(L"one\ntwo\nthree", r, 0).height(), 3 * 17);
    // A single line shows the break as a space.
    EXPECT_EQ(dc.calcTextRect(L"one\ntwo", r, dt::SingleLine).height(), 17);
    EXPECT_EQ(dc.calcTextRect(L"one\ntwo", r, dt::SingleLine).width(),
              dc.getTextExtent(L"one two").width);
    // Empty text measures as an empty rectangle at the origin, not as one blank line.
    EXPECT_EQ(dc.calcTextRect(L"", r, 0), (Rect{0, 0, 0, 0}));
}

TEST(DcText, AmpersandPrefixesUnlessNoPrefix) {
    Bitmap b(10, 10);
    Dc dc(b);
    dc.selectFont(arial11());
    const Rect r{0, 0, 300, 40};
    // A single '&' marks the next letter as a prefix and takes no width. With NoPrefix it is
    // measured as a literal character. A doubled "&&" measures as one '&'.
    const int plain = dc.getTextExtent(L"Save").width;
    EXPECT_EQ(dc.calcTextRect(L"&Save", r, dt::SingleLine).width(), plain);
    EXPECT_EQ(dc.calcTextRect(L"&Save", r, dt::SingleLine | dt::NoPrefix).width(),
              dc.getTextExtent(L"&Save").width);
    EXPECT_EQ(dc.calcTextRect(L"A&&B", r, dt::SingleLine).width(), dc.getTextExtent(L"A&B").width);
}

TEST(DcText, EndEllipsisShortensTextToTheRectangle) {
    Bitmap b = paperBitmap(200, 30);
    Dc dc(b);
    dc.selectFont(arial11());
    dc.setBkColor(kGreen);
    const Rect r{0, 0, 80, 20};
    const std::wstring text = L"A caption far too long for its box";
    // The ellipsised width must fit in 80 pixels and stay above 40, so the text is shortened to
    // fit rather than dropped.
    const Rect calc = dc.calcTextRect(text, r, dt::SingleLine | dt::EndEllipsis);
    EXPECT_LE(calc.width(), 80);
    EXPECT_GT(calc.width(), 40);
    // NoClip is set, so ink staying within x = 80 shows that the shortening keeps the text inside
    // the box, not the clipping.
    dc.drawText(text, r, dt::SingleLine | dt::EndEllipsis | dt::NoClip);
    EXPECT_LE(inkBounds(b, kWhite).right, 80);
}

TEST(DcText, ControlCharactersAndNulsDrawAsMarks) {
    Bitmap b = paperBitmap(100, 30);
    Dc dc(b);
    dc.selectFont(arial11());
    // The length of 3 keeps the embedded NUL, which a plain literal would end the string at.
    const std::wstring text(L"a\0b", 3);
    // The NUL takes drawn width of its own, has its own caret position (3 characters give 4
    // offsets), and still draws as one 17-pixel line.
    EXPECT_GT(dc.getTextExtent(text).width, dc.getTextExtent(L"ab").width);
    EXPECT_EQ(dc.caretOffsets(text).size(), 4u);
    EXPECT_EQ(dc.drawText(text, {0, 0, 100, 30}, dt::SingleLine), 17);
}

TEST(DcText, TextOutPutsTheCellTopLeftAtThePoint) {
    Bitmap b = paperBitmap(100, 40);
    Dc dc(b);
    dc.selectFont(arial11());
    dc.setBkColor(kGreen);
    // textOut puts the cell's top-left at (7, 9), so the opaque green box spans w by 17 from
    // there.
    dc.textOut(7, 9, L"Due");
    const int w = dc.getTextExtent(L"Due").width;
    EXPECT_EQ(inkBounds(b, kWhite), (Rect{7, 9, 7 + w, 9 + 17}));
}

// Plain lines are shaped and drawn without a Pango layout; they must come out exactly as the
// layout draws them, for every kind of text the fast way takes or hands back to the layout.
TEST(DcText, PlainLinesDrawTheSamePixelsAsTheLayout) {
    const std::vector<std::wstring> texts{
        L"AVATAR Wave To. Ty, fi ffl",              // kerning pairs and ligatures
        L"0123456789 -12,345.67 2024-02-29",        // digits, dates, amounts
        L"Zo\u00eb \u00c5dahl & Sons, Stra\u00dfe", // accents and '&'
        L"\u0391\u03b8\u03ae\u03bd\u03b1 \u041c\u043e\u0441\u043a\u0432\u0430", // Greek, Cyrillic
        L"Tokyo \u6771\u4eac office",        // no face here has these: boxes
        L"\ue000\U0001F600 x",               // private use and an emoji
        L"e\u0301 a\u0308",                  // combining marks
        L"abc \u05e9\u05dc\u05d5\u05dd def", // right to left inside: the layout's way
        L"first\nsecond\r\nthird",           // line breaks shown as spaces
        L"tab\there",                        // tab stops: the layout's way
        L"   ",                              // spaces only
    };
    // The fonts cover regular, bold, italic, a monospaced face and a large size, so each text is
    // compared across several shapings.
    const std::vector<Font> fonts{Font::fromPoints(L"Arial", 11, 96),
                                  Font::create(L"Arial", -15, 700),
                                  Font::create(L"Arial", -15, 400, true),
                                  Font::create(L"Courier New", -13), Font::create(L"Arial", -40)};
    const int w = 900, h = 60;
    // Renders one shaped line onto a fresh white RGB24 surface with a fixed colour, with the
    // baseline at 3 + ascent. It returns the raw bytes, stride padding included, so two renders
    // can be compared byte for byte.
    auto draw = [&](const detail::TextLayout& shaped, int ascent) {
        SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
        CairoPtr cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        cairo_set_source_rgb(cr.get(), 0.1, 0.2, 0.3);
        cairo_move_to(cr.get(), 5, 3 + ascent);
        detail::drawLine(cr.get(), shaped, 0);
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        return std::vector<unsigned char>(data,
                                          data + cairo_image_surface_get_stride(surface.get()) * h);
    };
    for (const Font& font : fonts) {
        for (const std::wstring& text : texts) {
            // SingleLine alone lets layoutFor take the fast way. Adding FullLayout makes it build
            // a Pango layout, which the ASSERT requires.
            const unsigned single = detail::layout::SingleLine;
            const detail::TextLayout& plain = detail::layoutFor(*font.data(), text, single, 0);
            // The width is copied out before the second layoutFor call, so the comparison does not
            // rest on the first reference staying valid after it.
            const int plainWidth = plain.width;
            const std::vector<unsigned char> fast = draw(plain, font.metrics().ascent);
            const detail::TextLayout& full =
                detail::layoutFor(*font.data(), text, single | detail::layout::FullLayout, 0);
            ASSERT_TRUE(full.layout);
            EXPECT_EQ(plainWidth, full.width) << toUtf8(text);
            EXPECT_EQ(full.lineCount(), 1);
            EXPECT_TRUE(fast == draw(full, font.metrics().ascent))
                << toUtf8(text) << " in " << font.resolvedFamily() << " " << font.emPixels();
        }
    }
    // What the fast way hands back to the layout still draws.
    const Font font = arial11();
    // Whether a layout was built shows which way was taken. Text with a tab gets a Pango layout
    // even without FullLayout, while plain text gets none.
    EXPECT_TRUE(
        detail::layoutFor(*font.data(), L"tab\there", detail::layout::SingleLine, 0).layout);
    EXPECT_FALSE(detail::layoutFor(*font.data(), L"plain", detail::layout::SingleLine, 0).layout);
}

// Caret offsets are where Pango puts each index of the laid-out text, for plain text, clusters
// of several characters, right-to-left runs and marks alike.
TEST(DcText, CaretOffsetsAreWherePangoPutsEachIndex) {
    // Right to left: Hebrew, Arabic joining with a lam-alef, letters carrying marks.
    const std::wstring hebrew = L"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd";
    // The Arabic includes a lam followed by an alef, the joining pair named above.
    const std::wstring arabic = L"\u0645\u0631\u062d\u0628\u0627 \u0644\u0627 \u0628\u0627";
    const std::wstring marked = L"x \u05e9\u0591\u05bc\u05dc y \u0627\u064b z";
    const std::vector<std::wstring> texts{
        L"Hello, World",
        L"office affluent fjord",               // ligatures: several characters in one cluster
        L"e\u0301a\u0308o\u0302 done",          // combining marks
        L"abc \u05e9\u05dc\u05d5\u05dd 12 def", // a right-to-left run inside
        hebrew,
        arabic,
        marked,
        std::wstring(L"a\0b\tc", 5),       // a NUL and a tab
        L"\U0001F600 x \u6771\u4eac",      // outside the face
        std::wstring(300, L'w') + L" end", // long
    };
    const Font font = arial11();
    for (const std::wstring& text : texts) {
        Bitmap b(10, 10);
        Dc dc(b);
        dc.selectFont(font);
        const std::vector<int> offsets = dc.caretOffsets(text);
        // Offsets must cover every character plus the end, including the NUL and the tab.
        ASSERT_EQ(offsets.size(), text.size() + 1) << toUtf8(text);
        std::vector<int> bytes;
        std::string utf8;
        // Pango indexes by UTF-8 byte, so bytes[i] records where character i starts. A NUL is
        // counted as U+FFFD, three bytes, not as one zero byte.
        for (const wchar_t c : text) {
            bytes.push_back(static_cast<int>(utf8.size()));
            appendUtf8(utf8, c == 0 ? U'\uFFFD' : static_cast<char32_t>(c));
        }
        const detail::TextLayout& full = detail::layoutFor(
            *font.data(), text, detail::layout::SingleLine | detail::layout::FullLayout, 0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            PangoRectangle pos{};
            // PANGO_PIXELS rounds Pango units to whole pixels. Each caret offset must equal the x
            // Pango gives that index, even inside right-to-left runs and clusters.
            pango_layout_index_to_pos(full.layout.get(), bytes[i], &pos);
            EXPECT_EQ(offsets[i], PANGO_PIXELS(pos.x)) << toUtf8(text) << " at " << i;
        }
        // The end offset equals the extent's width, as with "Hello" above.
        EXPECT_EQ(offsets.back(), dc.getTextExtent(text).width) << toUtf8(text);
    }
}

// Pages of new text push older layouts out of the cache; what is measured again afterwards,
// whether still held or shaped anew, measures as before.
TEST(DcText, MeasuresStayTheSameWhileTheLayoutCacheTurnsOver) {
    Bitmap b(10, 10);
    Dc dc(b);
    dc.selectFont(arial11());
    std::vector<int> first;
    const int n = 6000; // about three times what the cache holds
    // 7919 shares no factor with 100000, so i * 7919 % 100000 differs for every i below 100000.
    // All 6000 rows are therefore distinct texts, and each one is a new cache entry.
    auto text = [](int i) { return L"Row " + std::to_wstring(i * 7919 % 100000) + L" W"; };
    for (int i = 0; i < n; ++i)
        first.push_back(dc.getTextExtent(text(i)).width);
    // The two backward passes take every third row, mixing the most recent rows with the earliest
    // ones that later rows have pushed out. Every width must match the first measurement.
    for (int round = 0; round < 2; ++round) {
        for (int i = n - 1; i >= 0; i -= 3)
            ASSERT_EQ(dc.getTextExtent(text(i)).width, first[static_cast<std::size_t>(i)]) << i;
    }
    // After the cache is emptied, a measurement still matches the first one.
    detail::clearLayoutCache();
    EXPECT_EQ(dc.getTextExtent(text(17)).width, first[17]);
}

TEST(DcText, DefaultFontIsArialElevenPointsAtTheDcResolution) {
    Bitmap b(10, 10);
    Dc dc(b);
    // A fresh DC has no font selected, yet it measures exactly as arial11() does.
    EXPECT_TRUE(dc.font().isNull());
    EXPECT_EQ(dc.getTextMetrics(), arial11().metrics());
    // selectFont returns the font that was selected before, which is null the first time. After
    // it, the metrics follow the new 30-pixel font.
    const Font previous = dc.selectFont(Font::create(L"Arial", -30));
    EXPECT_TRUE(previous.isNull());
    EXPECT_EQ(dc.getTextMetrics().height, Font::create(L"Arial", -30).metrics().height);
}

} // namespace
} // namespace tv::platform
