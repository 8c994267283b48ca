// Images of each format from files and from resources compiled into this test program.
#include "DcTestSupport.h"

#include "platform/Image.h"
#include "platform/Resource.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv::platform {
namespace {

using namespace test;

std::wstring dataFile(const char* name) {
    const std::string path = std::string(TV_DC_TEST_DATA) + "/" + name;
    return std::wstring(path.begin(), path.end());
}

bool near(Colorref a, Colorref b, int tolerance) {
    return std::abs(redOf(a) - redOf(b)) <= tolerance &&
           std::abs(greenOf(a) - greenOf(b)) <= tolerance &&
           std::abs(blueOf(a) - blueOf(b)) <= tolerance;
}

// quad.png and quad.gif: 4 x 4, red, green / blue, white quadrants of 2 x 2.
void expectQuadDrawn(const Image& image, const char* what) {
    ASSERT_FALSE(image.isNull()) << what;
    EXPECT_EQ(image.size(), (Size{4, 4})) << what;
    Bitmap b = paperBitmap(10, 10, kBlack);
    Dc dc(b);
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
    bigDc.drawImage(image, {1, 1, 9, 9});
    EXPECT_EQ(big.pixel(2, 2), kRed) << what;
    EXPECT_EQ(big.pixel(7, 2), kGreen) << what;
    EXPECT_EQ(big.pixel(2, 7), kBlue) << what;
    EXPECT_EQ(big.pixel(7, 7), kWhite) << what;
    EXPECT_EQ(big.pixel(9, 9), kBlack) << what;
    EXPECT_EQ(big.pixel(0, 5), kBlack) << what;
}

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
    expectQuadDrawn(Image::fromFile(dataFile("quad.png"), &error), "png file");
    expectQuadDrawn(Image::fromFile(dataFile("quad.gif"), &error), "gif file");
    expectSolidJpegDrawn(Image::fromFile(dataFile("solid.jpg"), &error), "jpg file");
}

TEST(DcImage, FormatsFromEmbeddedResources) {
    expectQuadDrawn(Image::fromResource(101, imageResourceType(1)), "png resource");
    expectQuadDrawn(Image::fromResource(102, imageResourceType(2)), "gif resource");
    expectSolidJpegDrawn(Image::fromResource(103, imageResourceType(3)), "jpg resource");
}

TEST(DcImage, MissingOrBrokenImagesAreNullWithAReason) {
    struct Case {
        const char* what;
        Image image;
    };
    std::string e1, e2, e3, e4, e5;
    const Case cases[] = {
        {"missing file", Image::fromFile(dataFile("absent.png"), &e1)},
        {"not an image", Image::fromFile(dataFile("broken.png"), &e2)},
        {"empty name", Image::fromFile(L"", &e3)},
        {"resource of another type", Image::fromResource(101, "GIF", &e4)},
        {"no such resource", Image::fromResource(999, "PNG", &e5)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.image.isNull()) << c.what;
    for (const std::string* e : {&e1, &e2, &e3, &e4, &e5})
        EXPECT_FALSE(e->empty());
    const std::uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_TRUE(Image::fromBytes(junk).isNull());
    EXPECT_TRUE(Image::fromBytes({}).isNull());

    // Drawing a null image draws nothing.
    Bitmap b = paperBitmap(4, 4);
    Dc dc(b);
    dc.drawImage(Image(), {0, 0, 4, 4});
    EXPECT_EQ(countColour(b, kWhite), 16);
}

TEST(DcImage, DrawsAPartOfTheImage) {
    const Image image = Image::fromResource(101, "PNG");
    Bitmap b = paperBitmap(4, 4, kBlack);
    Dc dc(b);
    dc.drawImage(image, {0, 0, 4, 4}, {2, 2, 4, 4}); // the white quadrant, doubled
    EXPECT_EQ(countColour(b, kWhite), 16);
}

TEST(Resource, LookupByNumberAndTypeName) {
    ASSERT_TRUE(findResource(101, "PNG").has_value());
    EXPECT_EQ(findResource(101, "PNG")->bytes.size(), 87u);
    EXPECT_TRUE(findResource(101, "png").has_value());           // type names ignore case
    EXPECT_TRUE(findResource(101 + 0x10000, "PNG").has_value()); // only the low 16 bits count
    EXPECT_FALSE(findResource(101, "JPG").has_value());
    EXPECT_FALSE(findResource(4242, "PNG").has_value());

    static const std::uint8_t bytes[] = {7, 8, 9};
    EXPECT_TRUE(registerResource(4242, "BIN", bytes));
    const auto found = findResource(4242, "bin");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, 4242);
    EXPECT_EQ(found->type, "BIN");
    EXPECT_EQ(found->bytes.size(), 3u);
    EXPECT_EQ(found->bytes[2], 9);
}

TEST(Resource, ImageTypeNamesOfTheToolkitFormats) {
    EXPECT_EQ(imageResourceType(2), "GIF");
    EXPECT_EQ(imageResourceType(3), "JPG");
    EXPECT_EQ(imageResourceType(1), "PNG");
    EXPECT_EQ(imageResourceType(0), "PNG");
    EXPECT_EQ(imageResourceType(-7), "PNG");
}

} // namespace
} // namespace tv::platform
