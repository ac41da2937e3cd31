/*
 * Tests loading sprite frames from an atlas, looking them up by name, and removing them again. The
 * fixture packs small atlases into a temporary asset folder, and the tests load them through the
 * shared SpriteFrameCache, which in turn puts the textures into the shared TextureCache. Both
 * caches, the autorelease pool and the atlas key outlive a single test, so TearDown() clears them.
 * Failures are checked by the return value, by the one line they log, and by the absence of frames
 * afterwards.
 */
#include "engine/textures/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "TestPictures.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/textures/AtlasWriter.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

const AtlasKey kKey = {{0xdeadbeef, 0x01234567, 0x89abcdef, 0x0badf00d}};

// A list of one frame called "f.png" with the given rectangle and rotation flag.
std::string oneFrameList(const std::string& rect, bool rotated) {
    // The rectangle is pasted in as text of the form {{x,y},{width,height}}, so a test can give
    // one that does not fit the texture.
    return "<plist><dict><key>frames</key><dict><key>f.png</key><dict><key>frame</key><string>" + rect +
           "</string><key>rotated</key><" + (rotated ? "true" : "false") + "/></dict></dict></dict></plist>";
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // write() hands the key to packAtlas() directly, but loading takes it from this global
        // setting, so it must be set before an atlas is added.
        setAtlasKey(kKey);
        // "shared.png" is in both atlases, with pictures of different sizes.
        write("first", {{"a.png", test::makePattern(10, 10, 1)}, {"shared.png", test::makePattern(4, 4, 2)}});
        write("second", {{"b.png", test::makePattern(6, 6, 3)}, {"shared.png", test::makePattern(5, 7, 4)}});
        assets_.write("strip.png", encodePng(test::makePattern(8, 4)));  // 8 wide, 4 high
    }
    void TearDown() override {
        // Frames go first, then the cached textures, and the drain lets go of what the pool still
        // holds. Without this, names such as "shared.png" would still be found by the next test.
        cache_->removeAll();
        TextureCache::getInstance()->removeAll();
        AutoreleasePool::current().drain();
        clearAtlasKey();
    }

    // Packs the pictures and stores the list and the sealed texture under the same base name, the
    // pair that add() asks for.
    void write(const std::string& base, const std::vector<AtlasInput>& frames) {
        PackedAtlas packed = packAtlas(frames, base + ".pvr.ccz", &kKey);
        assets_.write(base + ".plist", packed.plist);
        assets_.write(base + ".pvr.ccz", packed.texture);
    }
    bool add(const std::string& base) { return cache_->addSpriteFramesWithFile(base + ".plist", base + ".pvr.ccz"); }
    // The lookup gives null for an unknown name and is used here without a check, so call this for
    // a frame known to be loaded.
    Size sizeOf(const std::string& name) const { return cache_->getSpriteFrameByName(name)->getOriginalSizeInPixels(); }

    // Built before SetUp() writes into it and destroyed after TearDown(), so the asset root is
    // valid for the whole test.
    test::TempAssetDir assets_{"sprite_frames"};
    SpriteFrameCache* cache_ = SpriteFrameCache::getInstance();
};

TEST_F(SpriteFrameCacheTest, FramesOfAnAtlasAreFoundByName) {
    ASSERT_TRUE(add("first"));
    AutoreleasePool::current().drain();  // the cache holds its frames
    SpriteFrame* a = cache_->getSpriteFrameByName("a.png");
    ASSERT_TRUE(a);
    // Loading the atlas also puts its texture into the TextureCache under its file name, and the
    // frame must point to that very object.
    EXPECT_EQ(a->getTexture(), TextureCache::getInstance()->getTextureForKey("first.pvr.ccz"));
    EXPECT_EQ(a->getRectInPixels().size, Size(10, 10));
    // The second atlas is on disk but was not added, so its frame must be unknown.
    EXPECT_EQ(cache_->getSpriteFrameByName("b.png"), nullptr);
    EXPECT_EQ(cache_->getSpriteFrameByName(""), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingAnAtlasRemovesExactlyTheFramesItAdded) {
    ASSERT_TRUE(add("first"));
    ASSERT_TRUE(add("second"));  // replaces "shared.png"
    EXPECT_EQ(sizeOf("shared.png"), Size(5, 7));

    // "shared.png" now belongs to the second atlas, as its size of 5 x 7 shows (the first has 4 x
    // 4). Removing the first atlas must take "a.png" and leave this name alone, although the first
    // list contains it too.
    cache_->removeSpriteFramesFromFile("first.plist");
    EXPECT_EQ(cache_->getSpriteFrameByName("a.png"), nullptr);
    ASSERT_TRUE(cache_->getSpriteFrameByName("shared.png"));
    EXPECT_EQ(sizeOf("shared.png"), Size(5, 7));
    EXPECT_TRUE(cache_->getSpriteFrameByName("b.png"));

    cache_->removeSpriteFramesFromFile("second.plist");
    EXPECT_EQ(cache_->getSpriteFrameByName("shared.png"), nullptr);
    EXPECT_EQ(cache_->getSpriteFrameByName("b.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, AnAtlasRemovedAndAddedAgainIsBack) {
    // The loading screen drops the shared atlas and the quit popup loads it again.
    ASSERT_TRUE(add("first"));
    // Adding a loaded atlas again succeeds but is not counted: the single removal below is enough
    // to make its frames disappear.
    ASSERT_TRUE(add("first"));
    cache_->removeSpriteFramesFromFile("first.plist");
    EXPECT_EQ(cache_->getSpriteFrameByName("a.png"), nullptr);
    ASSERT_TRUE(add("first"));
    EXPECT_TRUE(cache_->getSpriteFrameByName("a.png"));
    EXPECT_TRUE(cache_->getSpriteFrameByName("shared.png"));
}

// The list gives the upright size of a frame, and a rotated one occupies width and height swapped.
// So 4 x 8 rotated covers 8 x 4 and fits, while 2 x 9 rotated needs 9 columns of the 8. The last
// case has the right size but starts at x = 1 and would end at 9.
TEST_F(SpriteFrameCacheTest, RotatedFramesTakeTheirTurnedRegionOfTheTexture) {
    struct Case {
        std::string label, rect;
        bool rotated, loads;
    };
    // The texture is 8 x 4 pixels.
    const std::vector<Case> cases = {
        {"rotated 4 x 8 lies as 8 x 4", "{{0,0},{4,8}}", true, true},
        {"upright 4 x 8 is too high", "{{0,0},{4,8}}", false, false},
        {"upright 8 x 4 fills it", "{{0,0},{8,4}}", false, true},
        {"rotated 8 x 4 is too high", "{{0,0},{8,4}}", true, false},
        {"rotated 2 x 9 is too wide", "{{0,0},{2,9}}", true, false},
        {"one pixel past the right edge", "{{1,0},{8,4}}", false, false},
    };
    for (const Case& c : cases) {
        assets_.write("strip.plist", oneFrameList(c.rect, c.rotated));
        LogCapture capture;
        EXPECT_EQ(cache_->addSpriteFramesWithFile("strip.plist", "strip.png"), c.loads) << c.label;
        // A refused frame logs exactly one line and a good load logs nothing.
        EXPECT_EQ(capture.lines().size(), c.loads ? 0u : 1u) << c.label;
        SpriteFrame* frame = cache_->getSpriteFrameByName("f.png");
        EXPECT_EQ(frame != nullptr, c.loads) << c.label;
        if (frame) {
            EXPECT_EQ(frame->isRotated(), c.rotated) << c.label;
        }
        // The cases share one list name and one frame name, so the frame must go before the next
        // case, or its lookup could find the old one.
        cache_->removeSpriteFramesFromFile("strip.plist");
    }
}

TEST_F(SpriteFrameCacheTest, FailedLoadsAreOneLineAndAddNothing) {
    // Wrapped in std::string because write() calls data() and size(), which a plain literal does
    // not have.
    assets_.write("broken.plist", std::string("<plist><dict>"));
    assets_.write("empty.plist", std::string("<plist><dict><key>frames</key><dict/></dict></plist>"));
    // `key` is the key in force during the load; null means that none is set.
    struct Case {
        std::string label, plist, texture, reason;
        const AtlasKey* key;
    };
    // Differs from kKey, with which the atlases were sealed. In the last case below the key is
    // right, but a 6 x 6 frame cannot lie in the 8 x 4 strip either way round.
    const AtlasKey wrong = {{1, 2, 3, 4}};
    const std::vector<Case> cases = {
        {"missing list", "nothing.plist", "first.pvr.ccz", "cannot read 'nothing.plist'", &kKey},
        {"broken list", "broken.plist", "first.pvr.ccz", "cannot load 'broken.plist'", &kKey},
        {"missing texture", "first.plist", "nothing.pvr.ccz", "cannot read 'nothing.pvr.ccz'", &kKey},
        {"wrong key", "first.plist", "first.pvr.ccz", "wrong atlas key", &wrong},
        {"no key", "first.plist", "first.pvr.ccz", "before the atlas key was set", nullptr},
        {"frames outside the texture", "second.plist", "strip.png", "lies outside 'strip.png'", &kKey},
    };
    for (const Case& c : cases) {
        if (c.key)
            setAtlasKey(*c.key);
        else
            clearAtlasKey();
        LogCapture capture;
        EXPECT_FALSE(cache_->addSpriteFramesWithFile(c.plist, c.texture)) << c.label;
        // Asserted rather than expected, since the next line reads the first log line.
        ASSERT_EQ(capture.lines().size(), 1u) << c.label;
        EXPECT_NE(capture.lines()[0].find(c.reason), std::string::npos) << c.label << ": " << capture.lines()[0];
        EXPECT_EQ(cache_->getSpriteFrameByName("a.png"), nullptr) << c.label;
        EXPECT_EQ(cache_->getSpriteFrameByName("b.png"), nullptr) << c.label;
        // Makes the next case read its texture file anew under its own key, instead of finding a
        // texture cached earlier.
        TextureCache::getInstance()->removeAll();
    }
    // A failed load leaves nothing behind that would make a later, good load a no-op.
    setAtlasKey(kKey);
    EXPECT_TRUE(add("first"));
    EXPECT_TRUE(cache_->getSpriteFrameByName("a.png"));
    // A list without frames is valid: the load succeeds and adds nothing.
    EXPECT_TRUE(cache_->addSpriteFramesWithFile("empty.plist", "strip.png"));
}

}  // namespace
}  // namespace engine
