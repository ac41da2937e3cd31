/*
 * Tests the decoding, encoding and shrinking of PNG and JPEG pictures, and the refusal of files
 * that are damaged, foreign or too costly. The helpers at the top build known samples and
 * hand-made files whose headers claim more than the bytes hold; the tests pass these through the
 * image functions and compare pixels, sizes, error texts or the growth of peak memory. PNG results
 * are compared exactly where pixels are checked, JPEG results within a tolerance, since JPEG loses
 * detail.
 */
#include "engine/textures/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <functional>

#include "PeakMemory.h"
#include "PictureFiles.h"
#include "TestPictures.h"

namespace engine {
namespace {

// The sum wraps at 256: sample(2, 1, 1) is 74 + 11 + 70 = 155, and sample(7, 0, 0) is 259, stored
// as 3. Neighbouring columns, rows and channels get different values, so swapped ones are noticed.
uint8_t sample(int x, int y, int c) { return static_cast<uint8_t>(x * 37 + y * 11 + c * 70); }

// Row by row with the channels of a pixel side by side: the sample for (x, y, c) is at (y * width
// + x) * channels + c, which the layout test relies on.
std::vector<uint8_t> samples(int width, int height, int channels) {
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) out.push_back(sample(x, y, c));
    return out;
}

// A PNG chunk with its length and CRC.
void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    // The length counts the data alone, without type and CRC, and is written high byte first: 13
    // becomes 0, 0, 0, 13.
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(length >> shift));
    // Type and data are joined because the CRC covers both, but not the length.
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
}

// A small PNG claiming `width` x `height` RGBA pixels: signature, header chunk, a first row of
// image data and the end (the kind of file that decodes to gigabytes if believed).
std::vector<uint8_t> pngHeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(value >> shift));
    // The rest of the 13 header bytes: 8 bits a sample, colour type 6 for RGBA, then the standard
    // compression and filter methods and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    appendChunk(out, "IHDR", header);
    // 64 bytes are far less than one row of 40000 pixels, which takes 160001 bytes with its filter
    // byte. A decoder that went by the header would run out of data.
    std::vector<uint8_t> row(64, 0);
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(row.size())));
    // compress() takes the room in the buffer through this variable and leaves the used size in
    // it, to which the buffer is then cut.
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, row.data(), static_cast<uLong>(row.size()));
    packed.resize(packedSize);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}

// A real JPEG whose frame header is rewritten to claim `width` x `height`.
std::vector<uint8_t> jpegClaiming(uint16_t width, uint16_t height) {
    std::vector<uint8_t> jpeg = test::writeJpeg(8, 8, 3, samples(8, 8, 3));
    // Looks for the marker of a baseline frame, 0xff 0xc0. After it come two bytes of length and
    // one of precision, so the height is at 5 and 6 and the width at 7 and 8. For 40000 the bytes
    // are 0x9c and 0x40. The bound keeps i + 8 inside the file.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    return jpeg;
}

// 57 bytes: a PNG signature and header, then a chunk of `type` announcing 2^31 - 1 bytes of which
// 16 follow (libpng, believing it, would allocate and clear the whole length).
std::vector<uint8_t> pngAnnouncingAHugeChunk(const char* type) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendChunk(out, "IHDR", {0, 0, 0, 16, 0, 0, 0, 16, 8, 6, 0, 0, 0});
    // Written by hand because appendChunk() would state the true length. The file stops after the
    // 16 bytes, with neither a CRC nor an end chunk.
    out.insert(out.end(), {0x7f, 0xff, 0xff, 0xff});
    out.insert(out.end(), type, type + 4);
    out.resize(out.size() + 16, 'a');
    return out;
}

// A picture of `width` x `height` with 3 colours (1: grey) that changes smoothly.
std::vector<uint8_t> smooth(int width, int height, int channels) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * channels);
    // The value is the column divided by 16, plus 60 for each channel: column 40 in channel 2
    // gives 2 + 120 = 122. All rows are alike. At 4096 columns and three channels the sum can
    // exceed 255 and wraps in the cast.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i / channels % width / 16 + i % channels * 60);
    return out;
}

// A 1 x 1 picture in another format: GIF and BMP bytes are pictures too, but not ours.
const std::vector<uint8_t> kGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff, 0xff,
                                   0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
                                   0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
std::vector<uint8_t> bmp1x1() {
    std::vector<uint8_t> out = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    // Fills the headers up to 54 bytes with zeros. The pixel's three bytes and one of padding,
    // since BMP rows are multiples of four, then make the 58 bytes stated at the start.
    out.resize(54, 0);
    out.insert(out.end(), {0, 0, 255, 0});
    return out;
}

TEST(Image, PngKeepsEveryPixelAndItsAlpha) {
    Image original = test::makePattern(7, 5, 3);
    std::vector<uint8_t> png = encodePng(original);
    ASSERT_FALSE(png.empty());
    auto decoded = decodeImage(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 7);
    EXPECT_EQ(decoded->height, 5);
    // The whole buffer is compared, so alpha has to survive as well as colour.
    EXPECT_EQ(decoded->pixels, original.pixels);
}

TEST(Image, EveryPngLayoutBecomesStraightRgba) {
    using Expected = std::function<std::array<uint8_t, 4>(const uint8_t* s)>;
    struct Case {
        const char* name;
        test::PngLayout layout;
        Expected expected;
    };
    const Case cases[] = {
        {"grey", {9, 6, PNG_COLOR_TYPE_GRAY}, [](const uint8_t* s) { return std::array<uint8_t, 4>{s[0], s[0], s[0], 255}; }},
        {"grey with alpha", {9, 6, PNG_COLOR_TYPE_GRAY_ALPHA},
         [](const uint8_t* s) { return std::array<uint8_t, 4>{s[0], s[0], s[0], s[1]}; }},
        {"RGB", {9, 6, PNG_COLOR_TYPE_RGB}, [](const uint8_t* s) { return std::array<uint8_t, 4>{s[0], s[1], s[2], 255}; }},
        {"RGBA", {9, 6, PNG_COLOR_TYPE_RGB_ALPHA},
         [](const uint8_t* s) { return std::array<uint8_t, 4>{s[0], s[1], s[2], s[3]}; }},
        {"palette", {9, 6, PNG_COLOR_TYPE_PALETTE},
         [](const uint8_t* s) {
             // A palette picture has one sample a pixel, used as an index. Index 100 must come out
             // as 100, 155, 50, which has to agree with the palette that test::writePng() stores.
             return std::array<uint8_t, 4>{s[0], static_cast<uint8_t>(255 - s[0]), static_cast<uint8_t>(s[0] / 2), 255};
         }},
        {"interlaced RGBA", {13, 11, PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
         [](const uint8_t* s) { return std::array<uint8_t, 4>{s[0], s[1], s[2], s[3]}; }},
        {"interlaced grey", {13, 11, PNG_COLOR_TYPE_GRAY, 8, true},
         [](const uint8_t* s) { return std::array<uint8_t, 4>{s[0], s[0], s[0], 255}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The samples in the file differ in number from the four of the result: the offset into
        // `source` below counts these channels, while at() gives RGBA pixels.
        const int channels = test::pngChannels(c.layout.colorType);
        const std::vector<uint8_t> source = samples(c.layout.width, c.layout.height, channels);
        std::string error;
        auto decoded = decodeImage(test::writePng(c.layout, source), error);
        ASSERT_TRUE(decoded) << error;
        ASSERT_EQ(decoded->width, c.layout.width);
        ASSERT_EQ(decoded->height, c.layout.height);
        for (int y = 0; y < c.layout.height; ++y)
            for (int x = 0; x < c.layout.width; ++x) {
                const uint8_t* p = decoded->at(x, y);
                const auto want = c.expected(&source[(static_cast<size_t>(y) * c.layout.width + x) * channels]);
                // A fatal check stops at the first wrong pixel instead of reporting hundreds. The
                // extra parentheses are needed because the macro would split its arguments at the
                // commas in the braces.
                ASSERT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}), want) << x << "," << y;
            }
    }
}

TEST(Image, SixteenBitPngDecodesToItsSize) {
    const test::PngLayout layout{5, 4, PNG_COLOR_TYPE_RGB, 16};
    // Six bytes a pixel are three channels of two bytes. The result has one byte a channel and
    // four channels, 5 * 4 * 4 = 80 bytes; the values themselves are not compared here.
    auto decoded = decodeImage(test::writePng(layout, samples(5, 4, 6)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 4);
    EXPECT_EQ(decoded->pixels.size(), 5u * 4 * 4);
}

TEST(Image, JpegDecodesToOpaqueRgbaCloseToTheSource) {
    for (int components : {3, 1}) {
        SCOPED_TRACE(components == 3 ? "RGB" : "grey");
        const int width = 16, height = 16;
        // Channel 0 rises by 16 a column, channel 1 by 16 a row, and channel 2 stays at 128. Both
        // slopes end at 240, so nothing wraps, and exchanged axes or channels would exceed the
        // tolerance.
        std::vector<uint8_t> source(width * height * components);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < components; ++c)
                    source[(y * width + x) * components + c] = static_cast<uint8_t>(c == 0 ? x * 16 : c == 1 ? y * 16 : 128);
        auto decoded = decodeImage(test::writeJpeg(width, height, components, source, 100));
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width, width);
        ASSERT_EQ(decoded->height, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = decoded->at(x, y);
                for (int c = 0; c < 3; ++c) {
                    // A grey source has one sample a pixel, which all three colour channels must
                    // show.
                    const uint8_t want = source[(y * width + x) * components + (components == 1 ? 0 : c)];
                    EXPECT_LE(std::abs(p[c] - want), 12) << x << "," << y << " channel " << c;
                }
                EXPECT_EQ(p[3], 255);
            }
    }
}

TEST(Image, HostileAndForeignBytesAreRefusedWithAReason) {
    // Sound files to cut pieces from: the first 8 bytes are the PNG signature, and half a file
    // ends in the middle of its data.
    const std::vector<uint8_t> png = encodePng(test::makePattern(40, 40));
    const std::vector<uint8_t> jpeg = test::writeJpeg(32, 32, 3, samples(32, 32, 3));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;  // a part of the error text, or empty
    };
    // The picture of 4097 x 1 has few pixels, so its refusal is about the length of a side and not
    // about the area.
    const Case cases[] = {
        {"empty", {}, "not a PNG or JPEG"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or JPEG"},
        {"GIF", kGif, "not a PNG or JPEG"},
        {"BMP", bmp1x1(), "not a PNG or JPEG"},
        {"a JPEG of two broken Huffman tables", {0xff, 0xd8, 0xff, 0xc4, 0xff, 0xc4, 0x01, 0xff, 0xff}, ""},
        {"the PNG signature alone", std::vector<uint8_t>(png.begin(), png.begin() + 8), ""},
        {"truncated PNG", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), ""},
        {"truncated JPEG", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), ""},
        {"PNG header of 40000 x 40000", pngHeaderOnly(40000, 40000), "40000 x 40000"},
        {"PNG header of 4097 x 1", pngHeaderOnly(4097, 1), "4097 x 1"},
        {"JPEG header of 40000 x 40000", jpegClaiming(40000, 40000), "40000 x 40000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, error));
        // Needed beside the search below: an empty reason is found in any text, even an empty one,
        // so cases without a fixed reason rely on this check.
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Image, PicturesUpToTheSideLimitDecode) {
    struct Case {
        int width, height;
        bool decodes;
    };
    // The limit is tried on each side with a short other side, which keeps the pictures small. One
    // pixel more on the width is enough to be refused.
    for (const Case& c : {Case{kMaxImageSide, 2, true}, Case{2, kMaxImageSide, true}, Case{kMaxImageSide + 1, 1, false},
                          Case{1, 60000, false}}) {
        Image image;
        image.width = c.width;
        image.height = c.height;
        // The cast makes the product a size_t from the start. The buffer needs exactly four bytes
        // a pixel, or encodePng() would give no bytes and the accepted cases would fail.
        image.pixels.assign(static_cast<size_t>(c.width) * c.height * 4, 128);
        std::optional<Image> decoded = decodeImage(encodePng(image));
        EXPECT_EQ(decoded.has_value(), c.decodes) << c.width << " x " << c.height;
    }
}

TEST(Image, EncodingAPictureWithoutPixelsGivesNoBytes) {
    Image wrongCount;
    wrongCount.width = 4;
    wrongCount.height = 4;
    // 4 x 4 pixels need 64 bytes. With 10, an encoder that went by width and height would read
    // past the end.
    wrongCount.pixels.resize(10);
    EXPECT_TRUE(encodePng(Image{}).empty());
    EXPECT_TRUE(encodePng(wrongCount).empty());
}

TEST(Image, ShrinkingKeepsTheAspectWithinTheBox) {
    struct Case {
        int width, height, maxWidth, maxHeight, wantWidth, wantHeight;
    };
    // The tighter side sets the scale: 400 x 100 in 200 x 200 is halved to 200 x 50. A picture
    // that already fits, 120 x 80, is not enlarged. For 3000 x 1 the height would be a thirtieth
    // of a pixel and is kept at 1.
    for (const Case& c : {Case{2048, 2048, 248, 338, 248, 248}, Case{400, 100, 200, 200, 200, 50},
                          Case{100, 400, 300, 200, 50, 200}, Case{120, 80, 248, 338, 120, 80},
                          Case{3000, 1, 100, 100, 100, 1}}) {
        Image shrunk = shrinkToFit(test::makePattern(c.width, c.height), c.maxWidth, c.maxHeight);
        EXPECT_EQ(shrunk.width, c.wantWidth) << c.width << " x " << c.height;
        EXPECT_EQ(shrunk.height, c.wantHeight) << c.width << " x " << c.height;
        EXPECT_EQ(shrunk.pixels.size(), static_cast<size_t>(shrunk.width) * shrunk.height * 4);
    }
}

TEST(Image, DecodingToFitGivesWhatShrinkingTheWholePictureGives) {
    const Image original = test::makePattern(301, 97, 5);
    const std::vector<uint8_t> png = encodePng(original);
    // The same pixels stored in interlaced passes, where complete rows are not available from top
    // to bottom. Both files must give identical results.
    const std::vector<uint8_t> interlaced =
        test::writePng({301, 97, PNG_COLOR_TYPE_RGB_ALPHA, 8, true}, original.pixels);
    for (const auto& [name, bytes] : {std::pair{"PNG", png}, std::pair{"interlaced PNG", interlaced}}) {
        SCOPED_TRACE(name);
        // The boxes ask for a strong reduction by a factor that is not whole, for a width just one
        // pixel smaller, and for no reduction at all.
        for (const auto& [maxWidth, maxHeight] : {std::pair{40, 40}, std::pair{300, 97}, std::pair{1000, 1000}}) {
            std::string error;
            auto fitted = decodeImageToFit(bytes, maxWidth, maxHeight, error);
            ASSERT_TRUE(fitted) << error;
            const Image expected = shrinkToFit(original, maxWidth, maxHeight);
            EXPECT_EQ(fitted->width, expected.width);
            EXPECT_EQ(fitted->height, expected.height);
            EXPECT_EQ(fitted->pixels, expected.pixels);
        }
    }
}

TEST(Image, AJpegDecodedToFitIsCloseToTheWholePictureShrunk) {
    // A smooth picture: the decoder's own scaling and the box average then agree closely.
    const int width = 256, height = 192;
    // The values stay below 256 without wrapping: the third channel ends at 128 + 255 / 4 = 191. A
    // wrap would make a hard edge, where two ways of scaling differ most.
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgb.insert(rgb.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(128 + x / 4)});
    const std::vector<uint8_t> jpeg = test::writeJpeg(width, height, 3, rgb);
    // The first box needs exactly an eighth, 32 x 24. The others give 100 x 75 and 200 x 150,
    // which are not whole eighths of the source and so need more than a scale in eighths.
    for (const auto& [maxWidth, maxHeight] : {std::pair{32, 32}, std::pair{100, 100}, std::pair{200, 150}}) {
        std::string error;
        auto fitted = decodeImageToFit(jpeg, maxWidth, maxHeight, error);
        ASSERT_TRUE(fitted) << error;
        // Made from the decoded JPEG and not from `rgb`, so the loss from compression does not
        // count as a scaling error.
        const Image expected = shrinkToFit(*decodeImage(jpeg), maxWidth, maxHeight);
        // Fatal, since the loop below uses the indexes of one buffer to read the other.
        ASSERT_EQ(fitted->width, expected.width) << maxWidth;
        ASSERT_EQ(fitted->height, expected.height) << maxWidth;
        int worst = 0;
        for (size_t i = 0; i < expected.pixels.size(); ++i)
            worst = std::max(worst, std::abs(fitted->pixels[i] - expected.pixels[i]));
        EXPECT_LE(worst, 6) << maxWidth << " x " << maxHeight;
    }
}

TEST(Image, AWholePictureIsToldFromADamagedOne) {
    const std::vector<uint8_t> png = encodePng(test::makePattern(50, 50));
    const std::vector<uint8_t> jpeg = test::writeJpeg(32, 32, 3, samples(32, 32, 3));
    std::string error;
    EXPECT_TRUE(isWholeImage(png, error)) << error;
    EXPECT_TRUE(isWholeImage(jpeg, error)) << error;
    // The end chunk of a PNG takes 12 bytes, so losing 20 also cuts into the chunk before it. In
    // the JPEG the loss goes beyond the two bytes of the end marker.
    EXPECT_FALSE(isWholeImage(std::vector<uint8_t>(png.begin(), png.end() - 20), error));
    EXPECT_FALSE(isWholeImage(std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 20), error));
    EXPECT_FALSE(isWholeImage(pngHeaderOnly(40000, 40000), error));
    EXPECT_NE(error.find("40000 x 40000"), std::string::npos) << error;
}

TEST(Image, ShrinkingAveragesColourByAlpha) {
    Image image;
    image.width = 2;
    image.height = 2;
    // Opaque red beside fully transparent green, twice: the green lends no colour.
    image.pixels = {255, 0, 0, 255, 0, 255, 0, 0, 255, 0, 0, 255, 0, 255, 0, 0};
    Image shrunk = shrinkToFit(image, 1, 1);
    ASSERT_EQ(shrunk.width, 1);
    ASSERT_EQ(shrunk.height, 1);
    // Colour is weighted by alpha: red is (255 * 255 * 2) / (255 * 2) = 255 and green is 0. Alpha
    // is the plain mean, 510 / 4 = 127.5, rounded to 128. An average without weights would give a
    // dark yellow.
    EXPECT_EQ(shrunk.pixels, (std::vector<uint8_t>{255, 0, 0, 128}));
}

TEST(Image, PicturesThatCostSecondsOrGigabytesAreRefusedBeforeTheyAreHeld) {
    // A refusal from the header comes before the decoder holds the picture: a plain picture's
    // decode of 4096 pixels a row needs under 1 MiB.
    constexpr size_t kRefusedFromTheHeader = 8u << 20;
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        const char* reason;  // a part of the error text
        size_t maxGrowth;    // the most the peak of resident memory may rise while it is refused
    };
    // The limits on memory are ceilings with room to spare: 8 MiB where the header is enough for a
    // refusal, and 40 MiB where 4096 x 4096 coefficients of two bytes, 32 MiB, are held first.
    std::vector<Case> cases = {
        {"JPEG of 190 scans",
         test::writeJpeg(256, 256, 3, smooth(256, 256, 3), 90, test::JpegScans::scanPerCoefficient), "more than 50 scans",
         kRefusedFromTheHeader},
        // Without the bounds the next two take 0.4 and 6 seconds to decode on this machine.
        {"JPEG of 883 scans of 1024 x 1024", test::jpegOfEveryCoefficientBitByBit(1024), "more than 50 scans",
         kRefusedFromTheHeader},
        // Its coefficients, 32 MiB, are within the bound and held; its scans are not.
        {"JPEG of 883 scans of 4096 x 4096", test::jpegOfEveryCoefficientBitByBit(4096), "blocks in all", 40u << 20},
        {"progressive JPEG of 4096 x 4096",
         test::writeJpeg(4096, 4096, 3, smooth(4096, 4096, 3), 90, test::JpegScans::progressive), "4096 x 4096",
         kRefusedFromTheHeader},
        {"interlaced PNG of 4096 x 4096",
         test::writePng({4096, 4096, PNG_COLOR_TYPE_GRAY, 8, true}, smooth(4096, 4096, 1)), "4096 x 4096",
         kRefusedFromTheHeader},
    };
    // The lower-case first letter marks these chunks as ones a decoder may skip. The last type is
    // not a standard one, so unknown chunks are covered too. The refusal must come from comparing
    // the announced length with the bytes present.
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL", "iCCP", "eXIf", "prVt"})
        cases.push_back({std::string("PNG announcing a ") + type + " chunk of 2 GiB", pngAnnouncingAHugeChunk(type),
                         "ends early", kRefusedFromTheHeader});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the test itself: a builder that returned nothing would also lead to a refusal.
        // The smallest files here have 57 bytes.
        ASSERT_GT(c.bytes.size(), 50u);
        std::string error;
        // Starts as true, so the check below fails unless the call really sets it to false.
        bool whole = true;
        const std::optional<size_t> growth = peak_memory::growthDuring([&] { whole = isWholeImage(c.bytes, error); });
        EXPECT_FALSE(whole);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Where the growth of memory cannot be measured there is no value, and the refusal and its
        // reason alone are checked.
        if (growth) {
            EXPECT_LT(*growth, c.maxGrowth) << "peak rose by " << *growth << " bytes";
        }
        // Emptied so that the text of the first refusal cannot satisfy the check of the second.
        // Decoding to a small box must be refused for the same reason, although its result would
        // be small.
        error.clear();
        EXPECT_FALSE(decodeImageToFit(c.bytes, 165, 225, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Image, TheBoundsLeaveOrdinaryPicturesAlone) {
    std::vector<uint8_t> withText = encodePng(test::makePattern(20, 10));
    // A tEXt chunk of 1000 bytes just after the header, which the decoder skips.
    std::vector<uint8_t> text;
    appendChunk(text, "tEXt", std::vector<uint8_t>(1000, 'x'));
    // The offset 33 is the 8 bytes of the signature plus the 25 of the header chunk: length 4,
    // type 4, data 13, CRC 4. A wrong offset would split a chunk and damage the file.
    withText.insert(withText.begin() + 33, text.begin(), text.end());
    const struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int width, height;
    } cases[] = {
        {"progressive JPEG of ten scans", test::writeJpeg(640, 480, 3, smooth(640, 480, 3), 90, test::JpegScans::progressive),
         640, 480},
        {"progressive JPEG of 2048 x 2048",
         test::writeJpeg(2048, 2048, 3, smooth(2048, 2048, 3), 90, test::JpegScans::progressive), 2048, 2048},
        {"interlaced PNG of 2048 x 2048", test::writePng({2048, 2048, PNG_COLOR_TYPE_GRAY, 8, true}, smooth(2048, 2048, 1)),
         2048, 2048},
        {"PNG with a text chunk", withText, 20, 10},
    };
    // The counterpart of the refusals above: the same kinds of file at 2048 x 2048 instead of 4096
    // x 4096 must pass both the check for wholeness and the full decode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_TRUE(isWholeImage(c.bytes, error)) << error;
        const std::optional<Image> decoded = decodeImage(c.bytes, error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->width, c.width);
        EXPECT_EQ(decoded->height, c.height);
    }
}

}  // namespace
}  // namespace engine
