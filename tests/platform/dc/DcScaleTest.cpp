// Drawing on a picture of 2 or 3 device pixels per pixel (a high-resolution screen): shapes and
// lines cover exactly the device pixels of the pixels they cover at scale 1 (no antialiasing,
// no half pixels), text is drawn at the device's resolution rather than enlarged, and reading
// back, memory pictures and copies work in pixels.

#include "DcTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace tv::platform::test {
namespace {

Bitmap paperAt(int w, int h, int scale) {
    Bitmap b(w, h, scale);
    Dc dc(b);
    dc.fillRect({0, 0, w, h}, kWhite);
    return b;
}

struct Drawing {
    const char* name;
    std::function<void(Dc&)> draw;
    // Rasterised on the pixel grid by the layer: every device pixel as at scale 1. Otherwise
    // (a polygon's edges, filled by Cairo without antialiasing) the edge steps at the device's
    // resolution: still only whole pixels of the drawing's colours, but not all where scale 1
    // put them.
    bool exact = true;
};

const Drawing drawings[] = {
    {"fillRect", [](Dc& dc) { dc.fillRect({3, 4, 17, 9}, kRed); }},
    {"frameRect", [](Dc& dc) { dc.frameRect({2, 2, 20, 15}, kBlack); }},
    {"wide pen line",
     [](Dc& dc) {
         dc.selectPen(Pen::solid(kBlue, 3));
         dc.moveTo(2, 10);
         dc.lineTo(22, 10);
     }},
    {"diagonal line",
     [](Dc& dc) {
         dc.moveTo(1, 1);
         dc.lineTo(20, 14);
     }},
    {"ellipse",
     [](Dc& dc) {
         dc.selectBrush(Brush::solid(kGreen));
         dc.ellipse({4, 3, 21, 16});
     }},
    {"round rectangle",
     [](Dc& dc) {
         dc.selectBrush(Brush::solid(kRed));
         dc.roundRect({1, 1, 23, 17}, 8, 8);
     }},
    {"raised edge", [](Dc& dc) { dc.drawEdge({2, 2, 22, 16}, EdgeKind::Raised); }},
    {"dotted focus frame", [](Dc& dc) { dc.drawFocusRect({3, 3, 19, 14}); }},
    {"gradient", [](Dc& dc) { dc.gradientFill({0, 0, 24, 18}, kBlue, kWhite, true); }},
    {"polygon",
     [](Dc& dc) {
         const std::array<Point, 3> pts{{{2, 2}, {20, 6}, {8, 16}}};
         dc.selectBrush(Brush::solid(kBlue));
         dc.polygon(pts);
     },
     false},
};

TEST(DcScale, ShapesCoverWholeDevicePixelsExactlyWhereTheyDoAtScaleOne) {
    for (const Drawing& d : drawings) {
        const Bitmap ordinary = paperAt(24, 18, 1);
        {
            Dc dc(ordinary);
            d.draw(dc);
        }
        for (int scale : {2, 3}) {
            SCOPED_TRACE(std::string(d.name) + " at scale " + std::to_string(scale));
            const Bitmap fine = paperAt(24, 18, scale);
            {
                Dc dc(fine);
                d.draw(dc);
            }
            ASSERT_EQ(fine.width(), 24);
            ASSERT_EQ(fine.height(), 18);
            ASSERT_EQ(fine.scale(), scale);
            int wrong = 0, blended = 0;
            for (int y = 0; y < 18 * scale; ++y)
                for (int x = 0; x < 24 * scale; ++x) {
                    const Colorref c = fine.devicePixel(x, y);
                    wrong += c != ordinary.pixel(x / scale, y / scale);
                    blended += c != kWhite && c != kBlack && c != kBlue && !d.exact;
                }
            if (d.exact) {
                EXPECT_EQ(wrong, 0);
            } else {
                EXPECT_EQ(blended, 0) << "no antialiasing";
                EXPECT_LT(wrong, 24 * 18 * scale * scale / 50);
            }
        }
    }
}

// The share of a text's inked device pixels that are at full ink, and whether any block of
// scale x scale device pixels is uneven (an enlarged picture has only flat blocks).
TEST(DcScale, TextIsDrawnAtTheDevicesResolution) {
    const std::wstring text = L"Illumination 1111";
    auto draw = [&](int scale) {
        Bitmap b = paperAt(160, 24, scale);
        Dc dc(b);
        dc.selectFont(Font::create(L"Arial", -14));
        dc.setBkMode(BkMode::Transparent);
        dc.textOut(2, 2, text);
        // Measurements stay those of scale 1: layouts do not move.
        Dc ordinaryDc(paperAt(4, 4, 1));
        ordinaryDc.selectFont(Font::create(L"Arial", -14));
        EXPECT_EQ(dc.getTextExtent(text), ordinaryDc.getTextExtent(text));
        return b;
    };
    const Bitmap ordinary = draw(1);
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        const Bitmap fine = draw(scale);
        int inked = 0, full = 0, uneven = 0;
        for (int y = 0; y < 24 * scale; ++y)
            for (int x = 0; x < 160 * scale; ++x) {
                const Colorref c = fine.devicePixel(x, y);
                inked += c != kWhite;
                full += c == kBlack;
            }
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 160; ++x) {
                const Colorref first = fine.devicePixel(x * scale, y * scale);
                for (int i = 1; i < scale * scale; ++i)
                    if (fine.devicePixel(x * scale + i % scale, y * scale + i / scale) != first) {
                        ++uneven;
                        break;
                    }
            }
        int inked1 = 0, full1 = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 160; ++x) {
                inked1 += ordinary.pixel(x, y) != kWhite;
                full1 += ordinary.pixel(x, y) == kBlack;
            }
        ASSERT_GT(inked1, 0);
        ASSERT_GT(inked, 0);
        // Stems of the 1s and ls: at least `scale` device pixels of full ink across.
        EXPECT_GT(static_cast<double>(full) / inked, static_cast<double>(full1) / inked1);
        EXPECT_GT(uneven, 20);
    }
}

TEST(DcScale, ReadingBackMemoryPicturesAndCopiesWorkInPixels) {
    const Bitmap window = paperAt(20, 10, 2);
    Dc dc(window);
    dc.fillRect({5, 2, 7, 4}, kRed);
    EXPECT_EQ(dc.getPixel(5, 2), kRed);
    EXPECT_EQ(dc.getPixel(6, 3), kRed);
    EXPECT_EQ(dc.getPixel(7, 3), kWhite);
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 20, 10}));

    // An off-screen picture made for this Dc is as fine as the window.
    Dc memory = dc.createCompatibleDc();
    const Bitmap off = dc.createCompatibleBitmap(6, 4);
    EXPECT_EQ(off.scale(), 2);
    EXPECT_EQ(off.width(), 6);
    memory.selectBitmap(off);
    memory.fillRect({0, 0, 6, 4}, kBlue);
    memory.fillRect({1, 1, 2, 2}, kBlack);
    ASSERT_TRUE(dc.bitBlt(10, 5, 6, 4, memory, 0, 0));
    EXPECT_EQ(dc.getPixel(10, 5), kBlue);
    EXPECT_EQ(dc.getPixel(11, 6), kBlack);
    EXPECT_EQ(window.devicePixel(23, 13), kBlack); // the device pixels of (11, 6)
    EXPECT_EQ(window.devicePixel(24, 14), kBlue);

    // A copy within the same picture, overlapping itself.
    ASSERT_TRUE(dc.bitBlt(6, 2, 4, 2, dc, 5, 2));
    EXPECT_EQ(dc.getPixel(6, 2), kRed);
    EXPECT_EQ(dc.getPixel(7, 3), kRed);
    EXPECT_EQ(dc.getPixel(8, 3), kWhite);
}

} // namespace
} // namespace tv::platform::test
