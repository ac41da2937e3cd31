#include "engine/textures/Image.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "TestPictures.h"

namespace engine {
namespace {

void appendTo(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST(Image, PngKeepsEveryPixelAndItsAlpha) {
    Image original = test::makePattern(7, 5, 3);
    std::vector<uint8_t> png = encodePng(original);
    ASSERT_FALSE(png.empty());
    auto decoded = decodeImage(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 7);
    EXPECT_EQ(decoded->height, 5);
    EXPECT_EQ(decoded->pixels, original.pixels);
}

TEST(Image, GreyPngBecomesOpaqueRgba) {
    const int width = 4, height = 3;
    std::vector<uint8_t> grey(width * height);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 20);
    std::vector<uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(appendTo, &png, width, height, 1, grey.data(), width));
    auto decoded = decodeImage(png);
    ASSERT_TRUE(decoded);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = decoded->at(x, y);
            uint8_t g = grey[y * width + x];
            EXPECT_EQ(p[0], g);
            EXPECT_EQ(p[1], g);
            EXPECT_EQ(p[2], g);
            EXPECT_EQ(p[3], 255);
        }
}

TEST(Image, JpegDecodesToOpaqueRgbaCloseToTheSource) {
    const int width = 16, height = 16;
    std::vector<uint8_t> rgb(width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(y * width + x) * 3];
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 16);
            p[2] = 128;
        }
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(stbi_write_jpg_to_func(appendTo, &jpeg, width, height, 3, rgb.data(), 100));
    auto decoded = decodeImage(jpeg);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, width);
    ASSERT_EQ(decoded->height, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = decoded->at(x, y);
            const uint8_t* q = &rgb[(y * width + x) * 3];
            for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(p[c] - q[c]), 12) << x << "," << y << " channel " << c;
            EXPECT_EQ(p[3], 255);
        }
}

TEST(Image, BytesThatAreNoPictureGiveNothing) {
    std::vector<uint8_t> png = encodePng(test::makePattern(6, 6));
    std::vector<uint8_t> cut(png.begin(), png.begin() + png.size() / 3);
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        cut,
    };
    for (const auto& bytes : cases) EXPECT_FALSE(decodeImage(bytes)) << bytes.size() << " bytes";
}

TEST(Image, EncodingAPictureWithoutPixelsGivesNoBytes) {
    Image wrongCount;
    wrongCount.width = 4;
    wrongCount.height = 4;
    wrongCount.pixels.resize(10);
    EXPECT_TRUE(encodePng(Image{}).empty());
    EXPECT_TRUE(encodePng(wrongCount).empty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(Image, PicturesBeyondWhatAScreenShowsAreRefusedBeforeDecoding) {
    struct Case {
        int width, height;
        bool decodes;
    };
    for (const Case& c : {Case{4096, 2, true}, Case{2, 4096, true}, Case{4097, 1, false}, Case{1, 60000, false}}) {
        Image image;
        image.width = c.width;
        image.height = c.height;
        image.pixels.assign(static_cast<size_t>(c.width) * c.height * 4, 128);
        std::optional<Image> decoded = decodeImage(encodePng(image));
        EXPECT_EQ(decoded.has_value(), c.decodes) << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace engine
