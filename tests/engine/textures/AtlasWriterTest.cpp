/*
 * Packs small pictures with packAtlas and checks the result in two ways. One test writes the list
 * and texture to disk, loads them through SpriteFrameCache and rebuilds each original picture from
 * its frame, while another reads the list directly and compares the trimmed sizes and offsets. The
 * rest pin down the choice of texture size, the largest side and the refusal of bad input. Loading
 * an encrypted texture works only while the fixture's key is set, and it must be the key given to
 * packAtlas.
 */
#include "engine/textures/AtlasWriter.h"

#include <gtest/gtest.h>

#include <bit>

#include "TestPictures.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/textures/AtlasPlist.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

const AtlasKey kKey = {{0x11111111, 0x22222222, 0x33333333, 0x44444444}};

// The full picture a frame shows: its pixels put back at the offset inside a transparent original.
Image reconstruct(const SpriteFrame& frame) {
    const Image& texture = frame.getTexture()->getImage();
    const Rect& rect = frame.getRectInPixels();
    Image picture;
    picture.width = static_cast<int>(frame.getOriginalSizeInPixels().width);
    picture.height = static_cast<int>(frame.getOriginalSizeInPixels().height);
    // Starts fully transparent, so whatever trimming removed comes back as zero bytes. The cast
    // makes the product a size_t before it can overflow an int.
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    // Undoes the trimming. For a 6 x 4 box in a 40 x 30 picture with offset (-14, 8), left = 17 -
    // 14 = 3 and top = 13 - 8 = 5. When the spare space is odd, its half and the offset's half add
    // up to a whole number, so the cast loses nothing.
    int left = static_cast<int>((picture.width - rect.size.width) / 2 + frame.getOffsetInPixels().x);
    int top = static_cast<int>((picture.height - rect.size.height) / 2 - frame.getOffsetInPixels().y);
    // Copies row by row without turning, so it is right only for frames that are not rotated,
    // which the caller checks first.
    for (int y = 0; y < rect.size.height; ++y)
        for (int x = 0; x < rect.size.width; ++x)
            std::copy_n(texture.at(static_cast<int>(rect.origin.x) + x, static_cast<int>(rect.origin.y) + y), 4,
                        picture.at(left + x, top + y));
    return picture;
}

bool overlap(const Rect& a, const Rect& b) {
    // The strict comparisons let rectangles that merely share an edge count as separate.
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// A square picture that is transparent but for two opposite corners, so that trimming keeps all of it.
Image cornersOnly(int side) {
    Image image;
    image.width = image.height = side;
    image.pixels.assign(static_cast<size_t>(side) * side * 4, 0);
    // Byte 3 of a pixel is its alpha; the colour bytes stay zero.
    image.at(0, 0)[3] = 255;
    image.at(side - 1, side - 1)[3] = 255;
    return image;
}

class AtlasWriter : public ::testing::Test {
protected:
    void SetUp() override { setAtlasKey(kKey); }
    void TearDown() override {
        // The caches are shared by the whole process, so their entries would otherwise carry over
        // into the next test. The pool is drained once both have let go of their objects.
        SpriteFrameCache::getInstance()->removeAll();
        TextureCache::getInstance()->removeAll();
        AutoreleasePool::current().drain();
        clearAtlasKey();
    }

    // Chosen for their edges: a box inside a border, one touching the corner, odd sizes, a picture
    // with nothing opaque, and a single pixel. The 300-pixel width forces the power-of-two texture
    // to at least 512 in one direction.
    std::vector<AtlasInput> inputs_ = {
        {"pattern.png", test::makePattern(68, 68, 1)},
        {"trimmed.png", test::makeFramed(40, 30, 3, 5, 6, 4, 2)},
        {"corner.png", test::makeFramed(25, 25, 0, 0, 11, 25, 3)},
        {"odd.png", test::makeFramed(9, 7, 4, 2, 3, 3, 4)},
        {"clear.png", test::makeFramed(12, 8, 0, 0, 0, 0, 0)},
        {"dot.png", test::makePattern(1, 1, 5)},
        {"wide.png", test::makePattern(300, 5, 6)},
    };
};

TEST_F(AtlasWriter, EveryFrameReadsBackWithItsPixels) {
    test::TempAssetDir assets("writer_round_trip");
    for (const AtlasKey* key : {static_cast<const AtlasKey*>(nullptr), &kKey}) {
        // Each round needs its own file names. Only the frame cache is emptied between rounds, so
        // a reused name could find the first round's texture still in TextureCache.
        std::string base = key ? "sealed" : "open";
        PackedAtlas packed = packAtlas(inputs_, base + ".pvr.ccz", key);
        ASSERT_FALSE(packed.texture.empty()) << base;
        // has_single_bit accepts only unsigned types; it is true exactly for powers of two.
        EXPECT_TRUE(std::has_single_bit(static_cast<unsigned>(packed.width))) << packed.width;
        EXPECT_TRUE(std::has_single_bit(static_cast<unsigned>(packed.height))) << packed.height;
        assets.write(base + ".plist", packed.plist);
        assets.write(base + ".pvr.ccz", packed.texture);

        LogCapture capture;
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(base + ".plist", base + ".pvr.ccz")) << base;
        EXPECT_TRUE(capture.lines().empty());
        Texture2D* texture = TextureCache::getInstance()->getTextureForKey(base + ".pvr.ccz");
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getPixelsWide(), packed.width);
        EXPECT_EQ(texture->getPixelsHigh(), packed.height);

        std::vector<Rect> placed;
        for (const AtlasInput& input : inputs_) {
            SpriteFrame* frame = cache->getSpriteFrameByName(input.name);
            ASSERT_TRUE(frame) << input.name;
            EXPECT_EQ(frame->getTexture(), texture);
            EXPECT_FALSE(frame->isRotated());
            EXPECT_EQ(frame->getOriginalSizeInPixels(), Size(input.image.width, input.image.height)) << input.name;
            Image shown = reconstruct(*frame);
            EXPECT_EQ(shown.pixels, input.image.pixels) << base << " " << input.name;
            // Comparing with the frames seen so far covers each pair once, 21 pairs for the seven
            // pictures.
            for (const Rect& other : placed) EXPECT_FALSE(overlap(frame->getRectInPixels(), other)) << input.name;
            placed.push_back(frame->getRectInPixels());
        }
        cache->removeAll();
    }
}

TEST_F(AtlasWriter, TrimsTransparentBordersIntoOffsetAndSourceSize) {
    PackedAtlas packed = packAtlas(inputs_, "t.pvr.ccz", nullptr);
    std::string error;
    auto atlas = parseAtlasPlist(packed.plist, error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->textureFileName, "t.pvr.ccz");
    EXPECT_EQ(atlas->textureSize, Size(packed.width, packed.height));
    struct Expected {
        std::string name;
        Size rectSize;
        Vec2 offset;
    };
    // An offset is the box's centre minus the picture's, with y flipped: for trimmed.png, x = 6 -
    // 20 = -14 and y = 15 - 7 = 8.
    const std::vector<Expected> expected = {
        {"pattern.png", Size(68, 68), Vec2(0, 0)},
        {"trimmed.png", Size(6, 4), Vec2(-14, 8)},  // centre (6, 7) against (20, 15), y up
        {"corner.png", Size(11, 25), Vec2(-7, 0)},
        {"odd.png", Size(3, 3), Vec2(1, 0)},        // centre (5.5, 3.5) against (4.5, 3.5)
        {"clear.png", Size(12, 8), Vec2(0, 0)},     // nothing to keep: stays whole
    };
    for (const Expected& e : expected) {
        // Looks frames up by name, so the packer is free to list them in another order.
        auto found = std::find_if(atlas->frames.begin(), atlas->frames.end(),
                                  [&](const AtlasFrameRecord& r) { return r.name == e.name; });
        ASSERT_NE(found, atlas->frames.end()) << e.name;
        EXPECT_EQ(found->rect.size, e.rectSize) << e.name;
        EXPECT_EQ(found->offset, e.offset) << e.name;
    }
}

TEST_F(AtlasWriter, PicksTheSmallestTextureThatHolds) {
    // Two 30 x 30 pictures, 32 x 32 with their spacing: 64 x 32 holds them, nothing smaller does.
    PackedAtlas packed =
        packAtlas({{"a.png", test::makePattern(30, 30, 1)}, {"b.png", test::makePattern(30, 30, 2)}}, "x", nullptr);
    // Compares the area and not the sides, since 32 x 64 would be just as small.
    EXPECT_EQ(packed.width * packed.height, 64 * 32);
}

TEST_F(AtlasWriter, APictureAsWideAsTheLargestTextureFits) {
    // Trimming keeps the full 4096, which leaves no room for spacing beside it. The packer must
    // therefore not demand spacing beyond the texture's edge.
    PackedAtlas packed = packAtlas({{"edge.png", test::makePattern(4096, 1)}}, "x", nullptr);
    EXPECT_FALSE(packed.texture.empty());
    EXPECT_EQ(packed.width, 4096);
}

TEST_F(AtlasWriter, BadInputIsOneLineAndNoTexture) {
    Image wrongCount;
    // 3 x 3 pixels would need 36 bytes, not 5.
    wrongCount.width = 3;
    wrongCount.height = 3;
    wrongCount.pixels.resize(5);
    struct Case {
        std::string label;
        std::vector<AtlasInput> frames;
        std::string reason;
    };
    // The limits are probed one pixel past the edge: 4097 is too wide alone, while a 2049 square
    // fits alone but two need 4098 in one direction. Those squares are opaque in opposite corners,
    // or trimming would shrink them until they fit. The repeated name belongs to two different
    // pictures, so the name alone must be enough to refuse them.
    const std::vector<Case> cases = {
        {"nothing", {}, "no pictures"},
        {"empty picture", {{"e.png", Image{}}}, "'e.png' is empty"},
        {"wrong pixel count", {{"w.png", wrongCount}}, "'w.png' is empty or has the wrong number"},
        {"repeated name", {{"r.png", test::makePattern(2, 2)}, {"r.png", test::makePattern(3, 3)}}, "appears twice"},
        {"too large", {{"big.png", test::makePattern(4097, 1)}}, "larger than the largest texture"},
        {"too much", {{"1.png", cornersOnly(2049)}, {"2.png", cornersOnly(2049)}}, "do not fit"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        PackedAtlas packed = packAtlas(c.frames, "x.pvr.ccz", nullptr);
        EXPECT_TRUE(packed.texture.empty()) << c.label;
        ASSERT_EQ(capture.lines().size(), 1u) << c.label;
        EXPECT_NE(capture.lines()[0].find(c.reason), std::string::npos) << c.label << ": " << capture.lines()[0];
    }
}

}  // namespace
}  // namespace engine
