// Clipping (the window tree's clip, drawing clips, save and restore), viewport origins, memory
// device contexts and bitBlt, regions.
#include "DcTestSupport.h"

#include "platform/PdfPrinter.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <cairo-pdf.h>

namespace tv::platform {
namespace {

using namespace test;
using Picture = std::vector<std::string>;

// Checks regions, clipping and blitting on device contexts that draw onto small bitmaps, and PDF
// output through cairo and PdfPrinter. Rects are left, top, right, bottom, with the right and
// bottom edges excluded. Each picture string is one bitmap row, where '.' is the unpainted paper,
// '#' black and 'o' red. A Dc draws on a bitmap directly, or through a Target that adds an origin,
// a clip or a surface.
TEST(Region, CombinesRectangles) {
    Region r(Rect{0, 0, 10, 10});
    // Cutting the 6 x 6 hole out of the 10 x 10 square leaves a ring of 64 pixels.
    r.subtract(Rect{2, 2, 8, 8});
    EXPECT_FALSE(r.contains({5, 5}));
    EXPECT_TRUE(r.contains({1, 5}));
    EXPECT_FALSE(r.contains({10, 5})); // right edge excluded
    EXPECT_EQ(r.bounds(), (Rect{0, 0, 10, 10}));
    EXPECT_TRUE(r.intersects({7, 7, 9, 9}));
    // {3, 3, 7, 7} lies wholly inside the hole.
    EXPECT_FALSE(r.intersects({3, 3, 7, 7}));
    int area = 0;
    for (const Rect& part : r.rects())
        area += part.width() * part.height();
    EXPECT_EQ(area, 100 - 36);

    Region u(Rect{0, 0, 2, 2});
    u.unite(Rect{2, 0, 4, 2});
    // Two touching rects unite into a region equal to the single rect that covers both.
    EXPECT_EQ(u, Region(Rect{0, 0, 4, 2}));
    // Intersecting {0, 0, 4, 2} with {1, 1, 3, 5} leaves {1, 1, 3, 2}, and the offset moves it to
    // {11, 1, 13, 2}. Both calls answer the region, so they chain.
    u.intersect(Rect{1, 1, 3, 5}).offset(10, 0);
    EXPECT_EQ(u.bounds(), (Rect{11, 1, 13, 2}));
    EXPECT_TRUE(Region().isEmpty());
    // A rect with no width gives an empty region.
    EXPECT_TRUE(Region(Rect{5, 5, 5, 9}).isEmpty());
    EXPECT_EQ(Region().bounds(), Rect{});
}

TEST(Region, EmptyAndMovedFromRegionsWorkLikeAnyOther) {
    Region moved(Rect{0, 0, 4, 4});
    Region taken = std::move(moved);
    EXPECT_EQ(taken, Region(Rect{0, 0, 4, 4}));
    // A window's invalid area is handed on by moving it: the window's own must stay usable.
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(moved, Region());
    // Every operation works on the moved-from region. With nothing to start from, the region stays
    // empty until something is united in.
    moved.subtract(Rect{0, 0, 2, 2}).intersect(Rect{0, 0, 9, 9}).offset(3, 3);
    EXPECT_TRUE(moved.isEmpty());
    moved.unite(Rect{1, 1, 3, 3});
    EXPECT_EQ(moved.bounds(), (Rect{1, 1, 3, 3}));

    Region empty;
    EXPECT_EQ(Region(empty).unite(taken), taken);
    EXPECT_TRUE(Region(taken).intersect(empty).isEmpty());
    EXPECT_EQ(Region(taken).subtract(empty), taken);
    EXPECT_FALSE(empty.contains({0, 0}));
    EXPECT_TRUE(empty.rects().empty());
    Region cleared = taken;
    cleared.clear();
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_FALSE(taken.isEmpty()) << "copies are independent";
}

TEST(DcClip, TargetClipLimitsEveryDrawing) {
    Bitmap b = paperBitmap(8, 4);
    const std::array<Rect, 2> visible{Rect{0, 0, 3, 4}, Rect{5, 0, 8, 2}};
    Dc::Target target;
    target.bitmap = b;
    target.clip = Region(visible);
    Dc dc(target);
    // The fill is cut to the two visible rects; the gap in columns 3 and 4 and the rows below the
    // second rect stay paper.
    dc.fillRect({0, 0, 8, 4}, kBlack);
    EXPECT_EQ(picture(b), (Picture{"###..###", "###..###", "###.....", "###....."}));
    // clipBox is the bounds of the clip, so it includes the gap.
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 8, 4}));
    EXPECT_FALSE(dc.rectVisible({3, 0, 5, 4}));
    EXPECT_TRUE(dc.rectVisible({2, 3, 9, 9}));
    EXPECT_FALSE(dc.ptVisible({6, 3}));
}

TEST(DcClip, OriginShiftsDrawingAndTheTargetClipFollowsTheOrigin) {
    // A child window at (3, 2) of a top-level surface, 4 x 2 pixels.
    Bitmap b = paperBitmap(9, 5);
    Dc::Target target;
    target.bitmap = b;
    target.origin = {3, 2};
    target.clip = Region(Rect{0, 0, 4, 2});
    Dc dc(target);
    // Drawing coordinates start at the origin (3, 2), and the clip is in the same shifted
    // coordinates. The oversized fill therefore covers only surface columns 3..6 of rows 2 and 3.
    dc.fillRect({-5, -5, 50, 50}, kBlack);
    dc.setPixel(0, 0, kRed);
    EXPECT_EQ(picture(b),
              (Picture{".........", ".........", "...o###..", "...####..", "........."}));
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 4, 2}));
    EXPECT_EQ(dc.getPixel(0, 0), kRed);
}

TEST(DcClip, IntersectExcludeAndSaveRestore) {
    Bitmap b = paperBitmap(6, 3);
    Dc dc(b);
    // save answers the new depth, and restoring to that depth undoes everything since the save.
    const int level = dc.save();
    EXPECT_EQ(level, 1);
    EXPECT_TRUE(dc.intersectClipRect({1, 0, 5, 3}));
    EXPECT_TRUE(dc.excludeClipRect({2, 1, 4, 2}));
    dc.setTextColor(kRed);
    dc.fillRect({0, 0, 6, 3}, kBlack);
    // The intersected columns 1..4, less the excluded middle of the centre row, leave a ring.
    EXPECT_EQ(picture(b), (Picture{".####.", ".#..#.", ".####."}));
    // Intersecting with the excluded rect leaves no clip area, so false is answered and clipBox is
    // empty.
    EXPECT_FALSE(dc.intersectClipRect({2, 1, 4, 2})); // nothing left
    EXPECT_EQ(dc.clipBox(), Rect{});
    EXPECT_TRUE(dc.restore(level));
    // Restoring also brings back the text colour that was in effect before the save.
    EXPECT_EQ(dc.textColor(), kBlack);
    dc.fillRect({0, 0, 6, 3}, kRed);
    // With the clip gone, all 6 x 3 pixels are painted.
    EXPECT_EQ(countColour(b, kRed), 18);
    EXPECT_FALSE(dc.restore()); // nothing saved any more
}

TEST(DcClip, RestoreByRelativeLevelAndSelectClip) {
    Bitmap b = paperBitmap(6, 1);
    Dc dc(b);
    dc.save();
    dc.setBkColor(kRed);
    dc.save();
    dc.setBkColor(kGreen);
    // -2 goes back two saves, to the state before the first one, whose background was white.
    EXPECT_TRUE(dc.restore(-2));
    EXPECT_EQ(dc.bkColor(), kWhite);
    EXPECT_FALSE(dc.restore(0));

    EXPECT_TRUE(dc.selectClipRect({4, 0, 6, 1}));
    dc.fillRect({0, 0, 6, 1}, kBlack);
    EXPECT_EQ(picture(b)[0], "....##");
    const Region left(Rect{0, 0, 1, 1});
    dc.selectClipRegion(&left);
    dc.fillRect({0, 0, 6, 1}, kRed);
    // selectClipRegion replaces the clip instead of narrowing it, so only column 0 turns red;
    // passing null then removes the clip.
    EXPECT_EQ(picture(b)[0], "o...##");
    dc.selectClipRegion(nullptr);
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 6, 1}));
}

TEST(DcClip, ClipStaysOnTheSurfaceWhenTheViewportOriginMoves) {
    Bitmap b = paperBitmap(6, 1);
    Dc dc(b);
    dc.intersectClipRect({0, 0, 3, 1});
    // setViewportOrigin answers the old origin.
    EXPECT_EQ(dc.setViewportOrigin({2, 0}), (Point{0, 0}));
    dc.fillRect({0, 0, 6, 1}, kBlack); // surface pixels 2..5, clipped to 0..2
    EXPECT_EQ(picture(b)[0], "..#...");
    // The clip stays on surface columns 0..2 while the fill lands on columns 2..5, so only column
    // 2 is painted. In logical terms the clip runs from -2 to 1.
    EXPECT_EQ(dc.clipBox(), (Rect{-2, 0, 1, 1}));
}

TEST(DcBlit, OffScreenPaintingThroughAMemoryDc) {
    Bitmap window = paperBitmap(8, 6);
    Dc::Target target;
    target.bitmap = window;
    target.clip = Region(Rect{0, 0, 8, 5}); // the last row belongs to someone else
    Dc paintDc(target);

    // The memory DC starts without a bitmap, so drawing on it does nothing until one is selected.
    // selectBitmap answers the bitmap selected before, null here.
    Dc memory = paintDc.createCompatibleDc();
    EXPECT_EQ(memory.logPixelsY(), 96);
    memory.fillRect({0, 0, 4, 4}, kBlack); // no bitmap yet: nothing happens
    Bitmap offscreen = paintDc.createCompatibleBitmap(4, 6);
    ASSERT_FALSE(offscreen.isNull());
    EXPECT_TRUE(memory.selectBitmap(offscreen).isNull());
    memory.fillRect({0, 0, 4, 6}, kRed);
    memory.fillRect({1, 1, 3, 3}, kBlack);
    // The 4 x 6 copy at (2, 1) spans rows 1..6. Row 6 is past the bitmap and row 5 is outside the
    // clip, so only the memory rows down to the red row under the black square arrive.
    EXPECT_TRUE(paintDc.bitBlt(2, 1, 4, 6, memory, 0, 0));
    EXPECT_EQ(picture(window),
              (Picture{"........", "..oooo..", "..o##o..", "..o##o..", "..oooo..", "........"}));
}

TEST(DcBlit, SourceBlocksAreTrimmedToTheSourceBitmap) {
    Bitmap dst = paperBitmap(6, 3);
    Bitmap src = paperBitmap(2, 2, kBlack);
    Dc to(dst);
    Dc from(src);
    // Source x -1 puts source column 0 at destination column 1. Destination columns with no source
    // pixel behind them are left as they were.
    EXPECT_TRUE(to.bitBlt(0, 0, 6, 3, from, -1, 0));
    EXPECT_EQ(picture(dst), (Picture{".##...", ".##...", "......"}));
}

TEST(DcBlit, OverlappingCopyWithinOneSurfaceReadsTheOldPixels) {
    Bitmap b = paperBitmap(6, 1);
    Dc dc(b);
    dc.setPixel(0, 0, kBlack);
    dc.setPixel(1, 0, kRed);
    // Pixels 0..3 are read before any is written, so '#o..' lands on pixels 1..4 while the black
    // at 0 stays, giving '##o...'.
    EXPECT_TRUE(dc.bitBlt(1, 0, 4, 1, dc, 0, 0));
    EXPECT_EQ(picture(b)[0], "##o...");
}

TEST(DcBlit, BitmapsAreSharedHandlesAndWritePng) {
    Bitmap a(3, 2);
    EXPECT_EQ(a.width(), 3);
    EXPECT_EQ(a.height(), 2);
    EXPECT_EQ(a.pixel(0, 0), kBlack); // a new bitmap is black
    Bitmap shared = a;
    // Copies share their pixels, so drawing through the copy changes the original.
    Dc(shared).fillRect({0, 0, 1, 1}, kRed);
    EXPECT_EQ(a.pixel(0, 0), kRed);
    EXPECT_TRUE(Bitmap(0, 5).isNull());
    EXPECT_TRUE(Bitmap(-1, -1).isNull());

    const std::string path = ::testing::TempDir() + "dc_bitmap.png";
    std::string error;
    EXPECT_TRUE(a.writePng(path, &error)) << error;
    // A null bitmap fails to write and fills in the error text.
    EXPECT_FALSE(Bitmap().writePng(path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(a.writePng("/nonexistent-dir/x.png", &error));
}

TEST(DcPrint, APdfPageTakesPrinterPixels) {
    // A print job's page: 600 dpi device pixels on a PDF surface measured in points.
    const std::string path = ::testing::TempDir() + "dc_page.pdf";
    // The page is 842 x 595 points, and one printer pixel is 72/600 of a point.
    SurfacePtr pdf(cairo_pdf_surface_create(path.c_str(), 842, 595));
    Dc::Target target;
    target.surface = pdf.get();
    target.logPixelsY = 600;
    target.unitsPerPixel = 72.0 / 600.0;
    Dc dc(target);
    EXPECT_EQ(dc.logPixelsY(), 600);
    // The page is 842 points wide: 7016 or 7017 printer pixels.
    EXPECT_NEAR(dc.clipBox().right, 842 * 600 / 72, 1);
    // The default font is 11-point Arial, measured at the target's 600 dpi.
    EXPECT_EQ(dc.getTextMetrics().height, Font::fromPoints(L"Arial", 11, 600).metrics().height);
    dc.fillRect({100, 100, 700, 700}, kRed);
    dc.drawText(L"Report", {100, 100, 2000, 300}, dt::SingleLine | dt::VCenter);
    EXPECT_EQ(dc.getPixel(150, 150), invalidColor); // a PDF page cannot be read back
    cairo_surface_finish(pdf.get());
    // Finishing flushes the page to the file; the status shows whether cairo managed it.
    EXPECT_EQ(cairo_surface_status(pdf.get()), CAIRO_STATUS_SUCCESS);
}

TEST(DcPrint, APdfPrinterDrawsPagesInPrinterPixelsAndCountsThem) {
    std::string bytes;
    PdfPrinter printer(
        [&](std::string_view b) {
            bytes.append(b);
            return true;
        },
        Size{2480, 3508}, 300);
    EXPECT_EQ(printer.dpi(), 300);
    EXPECT_EQ(printer.paperSize(), (Size{2480, 3508}));
    EXPECT_EQ(printer.dc().logPixelsY(), 300);
    // 2480 pixels at 300 dpi is 595.2 points. The tolerance 300 / 72 is 4 in integer arithmetic,
    // about one point's worth of pixels.
    EXPECT_NEAR(printer.dc().clipBox().right, 2480, 300 / 72); // the page ends on a whole point
    for (int page = 0; page < 2; ++page) {
        ASSERT_TRUE(printer.startPage());
        EXPECT_FALSE(printer.startPage()) << "a page is open already";
        printer.dc().fillRect({100, 100, 700, 700}, kRed);
        EXPECT_TRUE(printer.endPage());
    }
    EXPECT_FALSE(printer.endPage()) << "no page is open";
    EXPECT_EQ(printer.pages(), 2);
    EXPECT_TRUE(printer.finish());
    EXPECT_TRUE(printer.ok());
    // rfind at position 0 only checks that the collected bytes begin with %PDF.
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
}

TEST(DcPrint, APdfPrinterReportsWhatItCouldNotWrite) {
    // A sink that refuses the bytes (a full disk), and a file that cannot be created.
    int writes = 0;
    PdfPrinter refused(
        [&](std::string_view) {
            ++writes;
            return false;
        },
        Size{2480, 3508}, 300);
    // Whether a page opens with a refusing sink is not checked; only finish, ok, status and the
    // write count are.
    if (refused.startPage()) {
        refused.dc().fillRect({100, 100, 700, 700}, kRed);
        refused.endPage();
    }
    EXPECT_FALSE(refused.finish());
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.status().empty());
    EXPECT_GT(writes, 0);

    // A file that cannot be created makes the printer unusable from the start.
    PdfPrinter printer("/nonexistent-dir/page.pdf", Size{2480, 3508}, 300);
    EXPECT_FALSE(printer.ok());
    EXPECT_FALSE(printer.status().empty());
    EXPECT_FALSE(printer.startPage());
    EXPECT_FALSE(printer.finish());
}

} // namespace
} // namespace tv::platform
