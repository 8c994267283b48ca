// A fill of everything a Dc may touch is held back until something else draws or reads (so a
// clear followed by a background costs one pass over the picture). Whatever happens next must
// find the pictures exactly as if every fill had been drawn at once: read back, drawn over by
// another Dc, copied, clipped differently, moved or destroyed. Fills also write straight into
// the picture's memory when the clip is a rectangle; they must stay inside it at every scale.

#include "DcTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tv::platform::test {
namespace {

using Picture = std::vector<std::string>;

struct Sequence {
    const char* name;
    // Draws on the 6 x 3 white bitmap it is given (kept alive by the caller) and returns the
    // bitmap to check: what the drawing left there.
    std::function<Bitmap(Bitmap&)> run;
    Picture expected;
};

const Sequence sequences[] = {
    {"read back while the Dc is still alive",
     [](Bitmap& b) {
         auto dc = std::make_unique<Dc>(b);
         dc->fillRect({0, 0, 6, 3}, kRed);
         Bitmap seen = Bitmap(6, 3);
         // Copy pixel by pixel while the Dc lives: what a test or a screenshot reads.
         Dc copy(seen);
         for (int y = 0; y < 3; ++y)
             for (int x = 0; x < 6; ++x)
                 copy.setPixel(x, y, b.pixel(x, y));
         return seen;
     },
     {"oooooo", "oooooo", "oooooo"}},
    {"a second fill of everything replaces the first",
     [](Bitmap& b) {
         Dc dc(b);
         dc.fillRect({0, 0, 6, 3}, kRed);
         dc.fillRect({-5, -5, 50, 50}, kBlack);
         return b;
     },
     {"######", "######", "######"}},
    {"the clip narrows after the fill",
     [](Bitmap& b) {
         Dc dc(b);
         dc.fillRect({0, 0, 6, 3}, kRed);
         dc.intersectClipRect({2, 1, 4, 2});
         dc.fillRect({0, 0, 6, 3}, kBlack);
         return b;
     },
     {"oooooo", "oo##oo", "oooooo"}},
    {"another Dc draws on the same picture, then the first one goes",
     [](Bitmap& b) {
         auto first = std::make_unique<Dc>(b);
         first->fillRect({0, 0, 6, 3}, kRed);
         Dc second(b);
         second.fillRect({1, 1, 3, 2}, kBlack);
         first.reset();
         return b;
     },
     {"oooooo", "o##ooo", "oooooo"}},
    {"copied out with bitBlt",
     [](Bitmap& b) {
         Dc from(b);
         from.fillRect({0, 0, 6, 3}, kRed);
         Bitmap other = paperBitmap(6, 3);
         Dc to(other);
         to.bitBlt(0, 0, 3, 3, from, 0, 0);
         return other;
     },
     {"ooo...", "ooo...", "ooo..."}},
    {"a memory Dc takes another bitmap",
     [](Bitmap& b) {
         Dc memory = Dc().createCompatibleDc();
         memory.selectBitmap(b);
         memory.fillRect({0, 0, 6, 3}, kRed);
         memory.selectBitmap(paperBitmap(2, 2));
         memory.fillRect({0, 0, 6, 3}, kBlack);
         return b;
     },
     {"oooooo", "oooooo", "oooooo"}},
    {"the Dc is moved, then destroyed",
     [](Bitmap& b) {
         Dc dc(b);
         dc.fillRect({0, 0, 6, 3}, kRed);
         Dc moved(std::move(dc));
         moved.fillRect({0, 0, 1, 1}, kBlack);
         Dc last;
         last = std::move(moved);
         return b;
     },
     {"#ooooo", "oooooo", "oooooo"}},
    {"a fill across the whole width takes its rows; the rest is still drawn",
     [](Bitmap& b) {
         Dc dc(b);
         dc.fillRect({0, 0, 6, 3}, kRed);
         dc.fillRect({-1, 1, 7, 2}, kBlack);
         dc.setPixel(2, 1, kWhite);
         return b;
     },
     {"oooooo", "##.###", "oooooo"}},
    {"drawn in one row, then the clip narrows, then another Dc reads the rest",
     [](Bitmap& b) {
         Dc dc(b);
         dc.fillRect({0, 0, 6, 3}, kRed);
         dc.setPixel(0, 0, kBlack); // the fill is drawn in row 0 only, so far
         dc.intersectClipRect({2, 1, 6, 3});
         dc.fillRect({0, 0, 6, 3}, kWhite);
         return b;
     },
     {"#ooooo", "oo....", "oo...."}},
    {"a line down every row after some rows were covered",
     [](Bitmap& b) {
         Dc dc(b);
         dc.fillRect({0, 0, 6, 3}, kRed);
         dc.fillRect({0, 0, 6, 1}, kWhite);
         dc.frameRect({4, 0, 5, 3}, kBlack);
         return b;
     },
     {"....#.", "oooo#o", "oooo#o"}},
    {"a region clip: only the region",
     [](Bitmap& b) {
         Region r(Rect{0, 0, 2, 3});
         r.unite(Rect{4, 1, 6, 2});
         Dc dc(b);
         dc.selectClipRegion(&r);
         dc.fillRect({0, 0, 6, 3}, kRed);
         return b;
     },
     {"oo....", "oo..oo", "oo...."}},
    {"a rectangle partly outside the picture, through a shifted origin",
     [](Bitmap& b) {
         Dc dc(b);
         dc.setViewportOrigin({2, 1});
         dc.fillRect({-10, -10, 1, 1}, kRed);
         dc.fillRect({3, 0, 40, 40}, kBlack);
         return b;
     },
     {"ooo...", "ooo..#", ".....#"}},
};

TEST(DcFillOrder, HeldBackFillsLeavePicturesAsIfDrawnAtOnce) {
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        Bitmap paper = paperBitmap(6, 3);
        Bitmap result = s.run(paper);
        EXPECT_EQ(picture(result), s.expected);
    }
}

// Text clipped to its rectangle must not clip the fill drawn before it, and rows of text drawn
// over a held-back fill look as they do when the fill is drawn at once.
TEST(DcFillOrder, TextOverAHeldBackFillLooksAsOverAFillDrawnAtOnce) {
    auto draw = [](Bitmap& b, bool heldBack) {
        Dc dc(b);
        dc.fillRect({0, 0, 60, 60}, kRed);
        if (!heldBack) {
            EXPECT_EQ(dc.getPixel(0, 0), kRed); // reading draws it whole, now
        }
        dc.setBkMode(BkMode::Transparent);
        dc.drawText(L"Wide text that does not fit", {0, 0, 10, 20}, dt::SingleLine);
        dc.drawText(L"gjpqy ÁÉÍ", {0, 20, 60, 40}, dt::SingleLine | dt::VCenter);
        dc.textOut(2, 41, L"Qgy");
        dc.fillRect({0, 58, 60, 60}, kBlue); // across the whole width, under the last text
    };
    Bitmap held = paperBitmap(60, 60), direct = paperBitmap(60, 60);
    draw(held, true);
    draw(direct, false);
    EXPECT_EQ(held.pixel(59, 19), kRed);
    EXPECT_EQ(held.pixel(30, 0), kRed);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(held.pixel(x, y), direct.pixel(x, y)) << x << "," << y;
}

// A fill straight into the picture covers exactly scale x scale device pixels per pixel, inside
// the clip, and nothing beyond the picture's edge.
TEST(DcFillOrder, FillsCoverWholeDevicePixelsInsideTheClipAtEveryScale) {
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        Bitmap b(5, 4, scale);
        Dc dc(b);
        dc.fillRect({0, 0, 5, 4}, kWhite);
        dc.intersectClipRect({1, 0, 5, 3});
        dc.fillRect({-3, 1, 3, 9}, kRed); // held-back or not, the clip holds
        dc.fillRect({4, -1, 9, 1}, kBlue);
        for (int y = 0; y < 4 * scale; ++y)
            for (int x = 0; x < 5 * scale; ++x) {
                const int px = x / scale, py = y / scale;
                Colorref want = kWhite;
                if (px >= 1 && px < 3 && py >= 1 && py < 3)
                    want = kRed;
                else if (px == 4 && py == 0)
                    want = kBlue;
                ASSERT_EQ(b.devicePixel(x, y), want) << x << "," << y;
            }
    }
}

} // namespace
} // namespace tv::platform::test
