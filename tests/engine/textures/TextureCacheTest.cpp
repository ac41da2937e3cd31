/*
 * Loads real files through the texture cache and checks which textures it keeps, which it lets go,
 * and what it logs. The fixture writes three good files and two damaged ones into a temporary
 * asset folder, and gives the Director a headless backend that records the id of each texture it
 * is told to free. A new texture is held by the cache and, until the autorelease pool is drained,
 * by the pool as well. That is why the tests drain the pool before they expect a texture to be
 * freed.
 */
#include "engine/textures/TextureCache.h"

#include <gtest/gtest.h>

#include <set>

#include "PictureFiles.h"
#include "TestPictures.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/Director.h"
#include "engine/textures/AtlasCodec.h"

namespace engine {
namespace {

// Hears which textures the engine has the backend free.
class ReleaseRecordingBackend : public HeadlessBackend {
public:
    // Keeps the id rather than the reference, because the tests read this list after the texture
    // itself is gone.
    void releaseTexture(const Texture2D& texture) override { released.push_back(texture.getId()); }
    std::vector<uint64_t> released;
};

// Seals the fixture's .pvr.ccz files and is also set as the engine's key, so the cache can open
// what the fixture wrote.
const AtlasKey kKey = {{7, 8, 9, 10}};

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAtlasKey(kKey);
        // Set before any texture is made, so that each release in a test reaches the recording
        // list.
        Director::getInstance()->setBackend(&backend_);
        assets_.write("pattern.png", encodePng(picture_));
        assets_.write("sealed.pvr.ccz", encodePvrCcz(picture_, &kKey));
        assets_.write("photo.jpg", test::writeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 200), 90));
        assets_.write("broken.png", std::string("not a picture"));
        std::vector<uint8_t> cut = encodePvrCcz(picture_, &kKey);
        // The first half keeps the start of a real sealed file, so this one fails for its missing
        // data, unlike broken.png, which was never a picture.
        cut.resize(cut.size() / 2);
        assets_.write("cut.pvr.ccz", cut);
    }
    // The cache is a singleton, so its textures would otherwise carry over into the next test. The
    // order matters: removeAll drops the cache's hold and drain the pool's, both while the
    // Director still has backend_; the Director goes before backend_, which dies with the fixture.
    void TearDown() override {
        cache_->removeAll();
        AutoreleasePool::current().drain();
        Director::destroyInstance();
        clearAtlasKey();
    }

    test::TempAssetDir assets_{"texture_cache"};
    TextureCache* cache_ = TextureCache::getInstance();
    // The unequal sides would reveal a swapped width and height. Alpha runs from 64 + 4 = 68 to 64
    // + 24 = 88, so colours multiplied by alpha on loading would not compare equal.
    Image picture_ = test::makePattern(12, 10, 4);
    ReleaseRecordingBackend backend_;
    // Declared after backend_, so the list it refers to exists when the reference is bound.
    std::vector<uint64_t>& destroyed_ = backend_.released;
};

TEST_F(TextureCacheTest, LoadsEachKindOfFileOnceAndKeepsIt) {
    struct Case {
        std::string file;
        int width, height;
    };
    for (const Case& c : std::vector<Case>{{"pattern.png", 12, 10}, {"sealed.pvr.ccz", 12, 10}, {"photo.jpg", 8, 8}}) {
        LogCapture capture;
        Texture2D* texture = cache_->addImage(c.file);
        ASSERT_TRUE(texture) << c.file;
        EXPECT_EQ(texture->getPixelsWide(), c.width) << c.file;
        EXPECT_EQ(texture->getPixelsHigh(), c.height) << c.file;
        AutoreleasePool::current().drain();  // the cache's own hold keeps it alive
        EXPECT_EQ(cache_->getTextureForKey(c.file), texture);
        EXPECT_EQ(cache_->addImage(c.file), texture);
        EXPECT_TRUE(capture.lines().empty()) << c.file;
    }
    // Only the PNG and the sealed file are compared pixel by pixel; JPEG is lossy, so the photo is
    // checked by its size alone.
    EXPECT_EQ(cache_->getTextureForKey("pattern.png")->getImage().pixels, picture_.pixels);
    EXPECT_EQ(cache_->getTextureForKey("sealed.pvr.ccz")->getImage().pixels, picture_.pixels);
    EXPECT_TRUE(destroyed_.empty());
}

TEST_F(TextureCacheTest, FilesThatCannotBeLoadedAreOneLineEach) {
    struct Case {
        std::string file, reason;
    };
    // A reason is searched for as a part of the logged line. The last one stops after the colon,
    // which leaves the decoder's own wording free to change.
    const std::vector<Case> cases = {
        {"missing.png", "cannot read 'missing.png'"},
        {"broken.png", "cannot load 'broken.png': not a PNG or JPEG"},
        {"cut.pvr.ccz", "cannot load 'cut.pvr.ccz': "},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        EXPECT_EQ(cache_->addImage(c.file), nullptr) << c.file;
        ASSERT_EQ(capture.lines().size(), 1u) << c.file;
        EXPECT_NE(capture.lines()[0].find(c.reason), std::string::npos) << capture.lines()[0];
        // A failed load must leave no entry behind under its name.
        EXPECT_EQ(cache_->getTextureForKey(c.file), nullptr);
    }
}

TEST_F(TextureCacheTest, FilesDecodedAheadLoadAndFailAsInPlace) {
    // The pattern is listed twice on purpose: the single addImage below must be enough to take the
    // name off the list.
    cache_->decodeAhead({"pattern.png", "sealed.pvr.ccz", "missing.png", "cut.pvr.ccz", "pattern.png"});
    EXPECT_TRUE(cache_->isDecodingAhead("pattern.png"));
    LogCapture capture;
    Texture2D* pattern = cache_->addImage("pattern.png");
    ASSERT_TRUE(pattern);
    EXPECT_FALSE(cache_->isDecodingAhead("pattern.png"));
    EXPECT_TRUE(cache_->isDecodingAhead("sealed.pvr.ccz"));
    EXPECT_EQ(pattern->getImage().pixels, picture_.pixels);
    ASSERT_TRUE(cache_->addImage("sealed.pvr.ccz"));
    EXPECT_EQ(cache_->getTextureForKey("sealed.pvr.ccz")->getImage().pixels, picture_.pixels);
    // Still empty although two failing files were queued too: their lines come with the addImage
    // calls that ask for them, in the order of those calls.
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(cache_->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache_->addImage("cut.pvr.ccz"), nullptr);
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_NE(capture.lines()[0].find("cannot read 'missing.png'"), std::string::npos) << capture.lines()[0];
    EXPECT_NE(capture.lines()[1].find("cannot load 'cut.pvr.ccz': "), std::string::npos) << capture.lines()[1];
    // A name already loaded is passed over; a failed one is tried again in place.
    cache_->decodeAhead({"pattern.png"});
    EXPECT_EQ(cache_->addImage("pattern.png"), pattern);
    assets_.write("missing.png", encodePng(picture_));
    EXPECT_TRUE(cache_->addImage("missing.png"));
}

TEST_F(TextureCacheTest, RemovedTexturesAreDestroyedOnceNobodyHoldsThem) {
    Texture2D* kept = cache_->addImage("pattern.png");
    Texture2D* dropped = cache_->addImage("sealed.pvr.ccz");
    ASSERT_TRUE(kept && dropped);
    uint64_t droppedId = dropped->getId();
    kept->retain();  // someone else, e.g. a sprite, still shows it
    AutoreleasePool::current().drain();

    cache_->removeTexture(dropped);
    EXPECT_EQ(cache_->getTextureForKey("sealed.pvr.ccz"), nullptr);
    // Freed within removeTexture itself, since the drain above left the cache as the only holder.
    EXPECT_EQ(destroyed_, std::vector<uint64_t>{droppedId});

    cache_->removeAll();
    EXPECT_EQ(cache_->getTextureForKey("pattern.png"), nullptr);
    EXPECT_EQ(destroyed_.size(), 1u);
    // Read before the release, which drops the last hold and destroys the object.
    uint64_t keptId = kept->getId();
    kept->release();
    EXPECT_EQ(destroyed_, (std::vector<uint64_t>{droppedId, keptId}));
}

// The file is the same in each round and a new texture may even land at the old address, so only
// the id can tell the three apart. An id seen before would make insert return false.
TEST_F(TextureCacheTest, TextureIdsAreNeverReused) {
    std::set<uint64_t> seen;
    for (int round = 0; round < 3; ++round) {
        Texture2D* texture = cache_->addImage("pattern.png");
        ASSERT_TRUE(texture);
        EXPECT_TRUE(seen.insert(texture->getId()).second) << "round " << round;
        cache_->removeAll();
        AutoreleasePool::current().drain();
    }
    EXPECT_EQ(destroyed_.size(), 3u);
}

TEST_F(TextureCacheTest, AnEmptyPictureMakesNoTexture) {
    Image wrongCount;
    wrongCount.width = 2;
    wrongCount.height = 2;
    // The first picture has no size; the second claims 2 x 2 pixels, which need 16 bytes, but has
    // none. Both must be refused before a texture exists that the backend would have to free.
    EXPECT_EQ(Texture2D::createWithImage(Image{}), nullptr);
    EXPECT_EQ(Texture2D::createWithImage(wrongCount), nullptr);
    EXPECT_TRUE(destroyed_.empty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(TextureCacheTest, UnusedTexturesGoWhileHeldOnesStay) {
    RefPtr<Texture2D> held(cache_->addImage("pattern.png"));
    Texture2D* unused = cache_->addImage("photo.jpg");
    ASSERT_TRUE(held && unused);
    const uint64_t unusedId = unused->getId();
    // Without this drain the pool would still hold the photo, and it would not count as unused.
    AutoreleasePool::current().drain();

    cache_->removeUnusedTextures();
    EXPECT_EQ(cache_->getTextureForKey("photo.jpg"), nullptr);
    EXPECT_EQ(destroyed_, std::vector<uint64_t>{unusedId});
    EXPECT_EQ(cache_->getTextureForKey("pattern.png"), held.get()) << "a texture something holds stays cached";
}

}  // namespace
}  // namespace engine
