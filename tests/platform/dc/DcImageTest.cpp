// Images of each format from files and from resources compiled into this test program.
#include "DcTestSupport.h"

#include "platform/Image.h"
#include "platform/Resource.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tv::platform {
namespace {

using namespace test;

// Each byte of the narrow path under TV_DC_TEST_DATA becomes one wide character, which is the form
// Image::fromFile takes.
std::wstring dataFile(const char* name) {
    const std::string path = std::string(TV_DC_TEST_DATA) + "/" + name;
    return std::wstring(path.begin(), path.end());
}

// Alpha is not compared, only the three colour channels, each against the same tolerance. For
// example, rgb(200, 100, 50) and rgb(203, 97, 50) pass at tolerance 4, but a difference of 5 in
// any one channel fails.
bool near(Colorref a, Colorref b, int tolerance) {
    return std::abs(redOf(a) - redOf(b)) <= tolerance &&
           std::abs(greenOf(a) - greenOf(b)) <= tolerance &&
           std::abs(blueOf(a) - blueOf(b)) <= tolerance;
}

// quad.png and quad.gif: 4 x 4, red, green / blue, white quadrants of 2 x 2.
void expectQuadDrawn(const Image& image, const char* what) {
    // An ASSERT in a void helper returns from the helper only. A null image skips the drawing
    // checks while the calling test goes on to its next image.
    ASSERT_FALSE(image.isNull()) << what;
    EXPECT_EQ(image.size(), (Size{4, 4})) << what;
    // Black paper makes any pixel the image did not cover stay black, so a spill past the
    // destination shows up.
    Bitmap b = paperBitmap(10, 10, kBlack);
    Dc dc(b);
    // The destination {1, 1, 5, 5} is 4 x 4, the image's own size, so each image pixel lands on
    // one target pixel. The quadrant corners are at (1, 1), (4, 1), (1, 4) and (4, 4); (0, 0) and
    // (5, 5) lie just outside.
    dc.drawImage(image, {1, 1, 5, 5});
    EXPECT_EQ(b.pixel(1, 1), kRed) << what;
    EXPECT_EQ(b.pixel(4, 1), kGreen) << what;
    EXPECT_EQ(b.pixel(1, 4), kBlue) << what;
    EXPECT_EQ(b.pixel(4, 4), kWhite) << what;
    EXPECT_EQ(b.pixel(0, 0), kBlack) << what;
    EXPECT_EQ(b.pixel(5, 5), kBlack) << what;

    // Scaled to twice its size: quadrant centres keep their colours, nothing spills out.
    Bitmap big = paperBitmap(10, 10, kBlack);
    Dc bigDc(big);
    // The destination runs from 1 to 9, so each quadrant becomes 4 x 4: red covers x 1..4 and
    // green covers x 5..8. Smoothing may blend pixels near x 4/5, so the samples sit away from
    // that line. (9, 9) and (0, 5) lie just outside.
    bigDc.drawImage(image, {1, 1, 9, 9});
    EXPECT_EQ(big.pixel(2, 2), kRed) << what;
    EXPECT_EQ(big.pixel(7, 2), kGreen) << what;
    EXPECT_EQ(big.pixel(2, 7), kBlue) << what;
    EXPECT_EQ(big.pixel(7, 7), kWhite) << what;
    EXPECT_EQ(big.pixel(9, 9), kBlack) << what;
    EXPECT_EQ(big.pixel(0, 5), kBlack) << what;
}

// JPEG is lossy, so the one colour of the 8 x 8 picture is checked with near and a tolerance of 4
// rather than exactly.
void expectSolidJpegDrawn(const Image& image, const char* what) {
    ASSERT_FALSE(image.isNull()) << what;
    EXPECT_EQ(image.size(), (Size{8, 8})) << what;
    Bitmap b = paperBitmap(6, 6, kBlack);
    Dc dc(b);
    dc.drawImage(image, {1, 1, 5, 5}); // scaled down to 4 x 4
    EXPECT_TRUE(near(b.pixel(2, 2), rgb(200, 100, 50), 4)) << what;
    EXPECT_EQ(b.pixel(5, 5), kBlack) << what;
}

TEST(DcImage, FormatsFromFiles) {
    std::string error;
    // The error string is shared by all three loads and not inspected here; only the
    // missing-or-broken test checks reasons.
    expectQuadDrawn(Image::fromFile(dataFile("quad.png"), &error), "png file");
    expectQuadDrawn(Image::fromFile(dataFile("quad.gif"), &error), "gif file");
    expectSolidJpegDrawn(Image::fromFile(dataFile("solid.jpg"), &error), "jpg file");
}

TEST(DcImage, FormatsFromEmbeddedResources) {
    // As the last test shows, imageResourceType(1), (2) and (3) give PNG, GIF and JPG. So this
    // loads resources 101 to 103 under those types.
    expectQuadDrawn(Image::fromResource(101, imageResourceType(1)), "png resource");
    expectQuadDrawn(Image::fromResource(102, imageResourceType(2)), "gif resource");
    expectSolidJpegDrawn(Image::fromResource(103, imageResourceType(3)), "jpg resource");
}

TEST(DcImage, MissingOrBrokenImagesAreNullWithAReason) {
    struct Case {
        const char* what;
        Image image;
    };
    // Each failing case gets its own error string, so the loop below can check that every one of
    // them was filled in.
    std::string e1, e2, e3, e4, e5;
    // Resource 101 exists under PNG, so asking for it as GIF must fail. No resource 999 is
    // registered.
    const Case cases[] = {
        {"missing file", Image::fromFile(dataFile("absent.png"), &e1)},
        {"not an image", Image::fromFile(dataFile("broken.png"), &e2)},
        {"empty name", Image::fromFile(L"", &e3)},
        {"resource of another type", Image::fromResource(101, "GIF", &e4)},
        {"no such resource", Image::fromResource(999, "PNG", &e5)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.image.isNull()) << c.what;
    // Only that some reason was given is checked, not its wording.
    for (const std::string* e : {&e1, &e2, &e3, &e4, &e5})
        EXPECT_FALSE(e->empty());
    const std::uint8_t junk[] = {1, 2, 3, 4};
    // Four arbitrary bytes and an empty span must both give a null image rather than a decoding
    // failure.
    EXPECT_TRUE(Image::fromBytes(junk).isNull());
    EXPECT_TRUE(Image::fromBytes({}).isNull());

    // Drawing a null image draws nothing.
    Bitmap b = paperBitmap(4, 4);
    Dc dc(b);
    // A default-constructed Image is null, so all 16 pixels must stay white.
    dc.drawImage(Image(), {0, 0, 4, 4});
    EXPECT_EQ(countColour(b, kWhite), 16);
}

TEST(DcImage, DrawsAPartOfTheImage) {
    const Image image = Image::fromResource(101, "PNG");
    Bitmap b = paperBitmap(4, 4, kBlack);
    Dc dc(b);
    // The source part {2, 2, 4, 4} is the 2 x 2 white quadrant, doubled onto the whole 4 x 4
    // target. No black may remain at any pixel.
    dc.drawImage(image, {0, 0, 4, 4}, {2, 2, 4, 4}); // the white quadrant, doubled
    EXPECT_EQ(countColour(b, kWhite), 16);
}

// ---- Scaled once and kept -------------------------------------------------------------------

// A 37 x 23 picture of many colours and partly transparent pixels, written as a PNG file and read
// back: scaling it tests the smoothing properly, unlike a picture of flat quadrants.
class ImageFile {
public:
    // The process id in the name keeps two runs of this test program from writing the same
    // temporary file. The picture is written at once, so path() is ready after construction.
    explicit ImageFile(const char* name, int w = 37, int h = 23, unsigned seed = 7) {
        path_ = std::filesystem::temp_directory_path() /
                ("tv-dc-image-" + std::to_string(::getpid()) + "-" + name + ".png");
        write(w, h, seed);
    }
    ~ImageFile() {
        // The error_code overload of remove does not throw, so a missing file cannot raise an
        // exception from the destructor.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    // This can be called again after construction to overwrite the same path with another size and
    // seed, as the file-change test does.
    void write(int w, int h, unsigned seed) const {
        SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        unsigned char* data = cairo_image_surface_get_data(s.get());
        const int stride = cairo_image_surface_get_stride(s.get());
        // The generator advances once per pixel from the seed, so the same seed and size always
        // give the same picture.
        unsigned v = seed;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                v = v * 1103515245u + 12345u;
                // Only pixels where (x + y) % 5 == 0 get a varying alpha from the top byte of v,
                // for example (0, 0), (1, 4) and (2, 3). All others are opaque.
                const unsigned a = (x + y) % 5 == 0 ? (v >> 24) & 0xFF : 255u;
                // Cairo's ARGB32 holds premultiplied colour, so each channel is scaled by a / 255
                // and never exceeds alpha. Blue is (x * 7) % 256, which gives 252 at x = 36.
                const unsigned r = ((v >> 16) & 0xFF) * a / 255, g = ((v >> 8) & 0xFF) * a / 255,
                               b = (x * 7) % 256 * a / 255;
                // Rows are stride bytes apart, and stride may exceed w * 4, so each row's start
                // comes from stride. Each pixel is one native 32-bit word with alpha in the top
                // byte.
                reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
                    (a << 24) | (r << 16) | (g << 8) | b;
            }
        // Cairo must be told that its pixels were written directly before it reads them to encode
        // the PNG.
        cairo_surface_mark_dirty(s.get());
        ASSERT_EQ(cairo_surface_write_to_png(s.get(), path_.c_str()), CAIRO_STATUS_SUCCESS);
    }
    std::wstring path() const { return path_.wstring(); }

private:
    std::filesystem::path path_;
};

// What drawImage drew before it kept copies: the image scaled straight onto the target.
void drawScaledDirectly(const Bitmap& target, const Image& image, const Rect& d, const Rect& part) {
    // This is the reference rendering that the kept copies are compared against.
    cairo_surface_t* pixels = cairoSurfaceOf(image);
    SurfacePtr sub;
    // When part is the whole image, the image's surface is used as it is. Otherwise a sub-surface
    // views only part, with its own origin at part's corner.
    if (part != Rect{0, 0, image.width(), image.height()}) {
        sub.reset(cairo_surface_create_for_rectangle(pixels, part.left, part.top, part.width(),
                                                     part.height()));
        pixels = sub.get();
    }
    // The clip to d keeps the padded edges from painting past the destination.
    CairoPtr cr(cairo_create(cairoSurfaceOf(target)));
    cairo_rectangle(cr.get(), d.left, d.top, d.width(), d.height());
    cairo_clip(cr.get());
    // The translation comes first, so part's corner lands on d's corner before the scale. For
    // example, a 20-wide part in a 74-wide d scales by 3.7.
    cairo_translate(cr.get(), d.left, d.top);
    cairo_scale(cr.get(), static_cast<double>(d.width()) / part.width(),
                static_cast<double>(d.height()) / part.height());
    cairo_set_source_surface(cr.get(), pixels, 0, 0);
    // PAD repeats the edge pixels, so smoothing at the border does not fade into transparency.
    cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
}

Bitmap paperAt(int w, int h, int scale) {
    Bitmap b(w, h, scale);
    // A mid-tone paper rather than white or black lets the partly transparent pixels blend into
    // something visible.
    Dc(b).fillRect({0, 0, w, h}, rgb(30, 60, 90));
    return b;
}

// The largest difference of one colour channel between two pictures of the same size, and how
// many device pixels differ at all.
struct Difference {
    int largest = 0;
    int pixels = 0;
};
// The loop runs over a's device pixels and takes b to have the same size and scale.
Difference difference(const Bitmap& a, const Bitmap& b) {
    Difference d;
    for (int y = 0; y < a.height() * a.scale(); ++y)
        for (int x = 0; x < a.width() * a.scale(); ++x) {
            const Colorref p = a.devicePixel(x, y), q = b.devicePixel(x, y);
            const int most =
                std::max({std::abs(redOf(p) - redOf(q)), std::abs(greenOf(p) - greenOf(q)),
                          std::abs(blueOf(p) - blueOf(q))});
            d.largest = std::max(d.largest, most);
            // A pixel counts as different when any one channel differs by at least 1.
            d.pixels += most > 0;
        }
    return d;
}

TEST(DcImageCopies, TheFirstDrawScalesTheImageAndLaterDrawsCopyTheSamePixels) {
    struct Case {
        const char* what;
        Rect d;
        Rect part; // empty: the whole image
    };
    const Case cases[] = {
        {"enlarged", {3, 2, 77, 48}, {}},
        {"reduced", {1, 4, 20, 15}, {}},
        {"stretched unevenly", {0, 0, 50, 9}, {}},
        {"a part of it, enlarged", {5, 5, 45, 35}, {4, 3, 24, 13}},
        {"partly outside the target", {-10, 30, 40, 70}, {}},
    };
    const ImageFile file("copies");
    const Image image = Image::fromFile(file.path());
    ASSERT_FALSE(image.isNull());
    for (int scale : {1, 2, 3})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(scale));
            // An empty part in a case means the whole image.
            const Rect part = c.part.isEmpty() ? Rect{0, 0, image.width(), image.height()} : c.part;
            const Bitmap expected = paperAt(80, 50, scale);
            drawScaledDirectly(expected, image, c.d, part);

            // imageRescaleCount is a running total, so each check compares it against a reading
            // taken just before the draw.
            const std::uint64_t before = detail::imageRescaleCount();
            const Bitmap first = paperAt(80, 50, scale);
            Dc(first).drawImage(image, c.d, part);
            EXPECT_EQ(detail::imageRescaleCount(), before + 1) << "the first draw scales";
            // Scaling at the origin of a copy rather than at the image's place on the target may
            // round a few smoothed pixels one way or the other; never visibly.
            EXPECT_LE(difference(first, expected).largest, 2);

            const Bitmap second = paperAt(80, 50, scale);
            Dc(second).drawImage(image, c.d, part);
            EXPECT_EQ(detail::imageRescaleCount(), before + 1) << "the second draw only copies";
            // The second draw must match the first exactly, pixel for pixel, because it copies
            // what the first one scaled.
            EXPECT_EQ(difference(second, first).pixels, 0);
        }
}

TEST(DcImageCopies, CopiesAreDroppedWhenTheScaleChangesAndAtMostTwoSizesAreKept) {
    const ImageFile file("sizes");
    const Image image = Image::fromFile(file.path());
    ASSERT_FALSE(image.isNull());
    // All three sizes are drawn from the top-left corner of a 60 x 40 target, whose largest size
    // is b.
    const Rect a{0, 0, 30, 20}, b{0, 0, 60, 40}, c{0, 0, 45, 30};
    // The least recently drawn copy goes first.
    struct Step {
        int scale;
        Rect d;
        bool scales; // whether this draw has to scale the image
    };
    const Step steps[] = {
        {2, a, true},  {2, a, false}, {2, b, true}, {2, a, false}, // kept: a, b
        {2, c, true},                                              // kept: c, a (b dropped)
        {2, a, false}, {2, b, true},                               // kept: b, a
        {1, a, true},                                              // scale 1: only a
        {2, a, true},                                              // scale 2 again
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        const std::uint64_t before = detail::imageRescaleCount();
        const Bitmap target = paperAt(60, 40, s.scale);
        Dc(target).drawImage(image, s.d);
        // Each step expects the counter to rise by 1 when it scales and by 0 when it only copies.
        EXPECT_EQ(detail::imageRescaleCount() - before, s.scales ? 1u : 0u);
    }
}

TEST(DcImageCopies, AnImageBlownUpBeyondWhatIsKeptIsScaledEachTimeAndStillDrawn) {
    const Image image = Image::fromResource(101, "PNG"); // 4 x 4 quadrants
    ASSERT_FALSE(image.isNull());
    // 2100 x 2100 is 4,410,000 pixels.
    const Bitmap target = paperBitmap(2100, 2100, kBlack); // 4.4 million pixels
    for (int round = 0; round < 2; ++round) {
        const std::uint64_t before = detail::imageRescaleCount();
        Dc(target).drawImage(image, {0, 0, 2100, 2100});
        EXPECT_EQ(detail::imageRescaleCount(), before + 1);
        // (10, 10) lies in the red quadrant and (2090, 2090) in the white one, so the picture is
        // drawn even though no copy is kept between the two rounds.
        EXPECT_EQ(target.pixel(10, 10), kRed);
        EXPECT_EQ(target.pixel(2090, 2090), kWhite);
    }
}

TEST(DcImageCopies, ImagesReadAgainShareTheirCopiesUntilTheFileChanges) {
    ImageFile file("changes");
    const Rect d{0, 0, 74, 46};
    {
        const Bitmap target = paperAt(80, 50, 1);
        // This Image lives only for this statement. The second fromFile of the same path must
        // still find the copy scaled here.
        Dc(target).drawImage(Image::fromFile(file.path()), d);
    }
    std::uint64_t before = detail::imageRescaleCount();
    const Bitmap again = paperAt(80, 50, 1);
    Dc(again).drawImage(Image::fromFile(file.path()), d);
    EXPECT_EQ(detail::imageRescaleCount(), before) << "the file is read and scaled once";

    // Another picture of another size under the same name: read and scaled again.
    file.write(20, 10, 99);
    const Image changed = Image::fromFile(file.path());
    ASSERT_FALSE(changed.isNull());
    EXPECT_EQ(changed.size(), (Size{20, 10}));
    before = detail::imageRescaleCount();
    const Bitmap fresh = paperAt(80, 50, 1);
    Dc(fresh).drawImage(changed, d);
    EXPECT_EQ(detail::imageRescaleCount(), before + 1);
    const Bitmap expected = paperAt(80, 50, 1);
    drawScaledDirectly(expected, changed, d, {0, 0, 20, 10});
    EXPECT_LE(difference(fresh, expected).largest, 2);

    // Resources are decoded once: every request shares the same copies.
    Dc(paperAt(10, 10, 2)).drawImage(Image::fromResource(103, "JPG"), {0, 0, 5, 5});
    before = detail::imageRescaleCount();
    Dc(paperAt(10, 10, 2)).drawImage(Image::fromResource(103, "JPG"), {0, 0, 5, 5});
    EXPECT_EQ(detail::imageRescaleCount(), before);
}

TEST(Resource, LookupByNumberAndTypeName) {
    ASSERT_TRUE(findResource(101, "PNG").has_value());
    EXPECT_EQ(findResource(101, "PNG")->bytes.size(), 87u);
    EXPECT_TRUE(findResource(101, "png").has_value());           // type names ignore case
    // 101 + 0x10000 is 65637, and its low 16 bits are 101 again.
    EXPECT_TRUE(findResource(101 + 0x10000, "PNG").has_value()); // only the low 16 bits count
    EXPECT_FALSE(findResource(101, "JPG").has_value());
    EXPECT_FALSE(findResource(4242, "PNG").has_value());

    // The array is static, so it lives for the whole program.
    static const std::uint8_t bytes[] = {7, 8, 9};
    // The type keeps the case it was registered with, BIN, while the lookup with bin still finds
    // it.
    EXPECT_TRUE(registerResource(4242, "BIN", bytes));
    const auto found = findResource(4242, "bin");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, 4242);
    EXPECT_EQ(found->type, "BIN");
    EXPECT_EQ(found->bytes.size(), 3u);
    EXPECT_EQ(found->bytes[2], 9);
}

TEST(Resource, ImageTypeNamesOfTheToolkitFormats) {
    // Only 2 and 3 give other names; 1, 0 and a negative number all give PNG.
    EXPECT_EQ(imageResourceType(2), "GIF");
    EXPECT_EQ(imageResourceType(3), "JPG");
    EXPECT_EQ(imageResourceType(1), "PNG");
    EXPECT_EQ(imageResourceType(0), "PNG");
    EXPECT_EQ(imageResourceType(-7), "PNG");
}

} // namespace
} // namespace tv::platform
