// Pictures that would cost seconds or gigabytes to decode, served for every record of a list and
// found stored at a later start: home comes within the loading budget on the frame clock, memory
// stays bounded, nothing of them is stored, and the frame never waits for a decode.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "HostileServer.h"
#include "PeakMemory.h"
#include "PictureFiles.h"
#include "PromoFixture.h"
#include "PromoRecords.h"
#include "RefusingPort.h"
#include "TestPictures.h"
#include "engine/scene/BackgroundWork.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "screens/LoadingScene.h"
#include "screens/MainScene.h"
#include "settings/StageManager.h"

namespace {

const char* const kListPath = "/Ads2/index.php";
constexpr int kFramesPerSecond = 60;
constexpr int kRecords = 32;

std::string bytesOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<uint8_t> smooth(int width, int height, int channels) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i / channels % width / 16 + i % channels * 60);
    return out;
}

// A PNG header, then a text chunk announcing 2^31 - 1 bytes of which a few follow.
std::string pngAnnouncingAHugeTextChunk() {
    const std::string header = bytesOf(engine::encodePng(engine::test::makePattern(16, 16))).substr(0, 33);
    return header + std::string("\x7f\xff\xff\xfftEXt", 8) + std::string(16, 'a');
}

struct HeavyCase {
    const char* name;
    std::function<std::string()> picture;
};

const HeavyCase kHeavy[] = {
    {"JPEG of 190 scans",
     [] {
         return bytesOf(engine::test::writeJpeg(512, 512, 3, smooth(512, 512, 3), 90,
                                                engine::test::JpegScans::scanPerCoefficient));
     }},
    {"JPEG of 883 scans", [] { return bytesOf(engine::test::jpegOfEveryCoefficientBitByBit(1024)); }},
    {"PNG announcing a 2 GiB text chunk", pngAnnouncingAHugeTextChunk},
    {"progressive JPEG of 4096 x 4096",
     [] {
         return bytesOf(engine::test::writeJpeg(4096, 4096, 3, smooth(4096, 4096, 3), 90,
                                                engine::test::JpegScans::progressive));
     }},
    {"interlaced PNG of 4096 x 4096",
     [] { return bytesOf(engine::test::writePng({4096, 4096, PNG_COLOR_TYPE_GRAY, 8, true}, smooth(4096, 4096, 1))); }},
};

void PrintTo(const HeavyCase& c, std::ostream* out) { *out << c.name; }

class HeavyPicturesTest : public PromoFixture, public ::testing::WithParamInterface<HeavyCase> {
protected:
    // Runs frames as responses come (or 3 ms apart) until `done()` holds or `frames` ran; the
    // number of frames run.
    int runFrames(int frames, const std::function<bool()>& done) {
        int run = 0;
        runUntil([&] { return done() || run++ >= frames; }, std::chrono::seconds(60), std::chrono::milliseconds(3));
        return run;
    }
    static bool onHome() { return runningScreen<MainScene>() != nullptr; }
    // The home screen's banner, or nullptr.
    static LayerAds* homeBanner() {
        if (!onHome()) return nullptr;
        for (engine::Node* child : runningScreen<MainScene>()->getChildren())
            if (auto* banner = dynamic_cast<LayerAds*>(child)) return banner;
        return nullptr;
    }
};

TEST_P(HeavyPicturesTest, ThirtyTwoRecordsOfThemReachHomeInTimeInBoundedMemoryStoringNone) {
    const std::string picture = GetParam().picture();
    HostileServer server;
    server.answer(kListPath, HostileServer::whole(promoList(server.baseUrl(), "/img", kRecords)));
    for (int i = 0; i < kRecords; ++i)
        for (const char* kind : {"icon", "exit"})
            server.answer("/img/" + std::string(kind) + std::to_string(i) + ".png", HostileServer::whole(picture));
    PromoConfig::setTimeouts(1, 1, 2);
    PromoConfig::setPromoUrl(server.baseUrl());

    const int budgetFrames = static_cast<int>(PromoConfig::kLoadingBudget * kFramesPerSecond);
    int frames = 0;
    const auto startToHome = [&] {
        Context::getInstance()->initContext();
        driver().runScene(LoadingScene::scene());
        frames = 1 + runFrames(budgetFrames + 30, onHome);
        // Home's banner fetches what the loading screen left, a picture at a time.
        runFrames(2 * kFramesPerSecond, [] { return false; });
    };
    // The memory is measured on a second start in the same process, so that what a first run
    // alone costs (the code's first pages; under an emulator, its translated code) is left out.
    startToHome();
    ASSERT_TRUE(onHome());
    EXPECT_LE(frames, budgetFrames + 1);
    const std::optional<size_t> growth = peak_memory::growthDuring(startToHome);
    ASSERT_TRUE(onHome());
    EXPECT_LE(frames, budgetFrames + 1);
    EXPECT_EQ(Context::getInstance()->listAds.size(), static_cast<size_t>(kRecords));
    EXPECT_TRUE(storedImages().empty());
    EXPECT_GE(linesContaining("promotion image not stored"), 8);
    // Loading the game's atlases again and 64 refusals take a few MiB; one picture held whole
    // would add 48 MiB or more.
    if (growth) {
        EXPECT_LT(*growth, 24u << 20) << "peak rose by " << *growth << " bytes";
    }
}

TEST_P(HeavyPicturesTest, StoredOnesAreDeletedAtALaterStartWithoutHoldingItUp) {
    RefusingPort refusing;
    PromoConfig::setPromoUrl(refusing.baseUrl());
    const std::string list = promoList(refusing.baseUrl(), "/img", kRecords);
    StageManager::setListGame(list);
    const std::string picture = GetParam().picture();
    for (int i = 0; i < kRecords; ++i) writeFile(dataDir() + "/icon" + std::to_string(i) + ".png", picture);

    const int budgetFrames = static_cast<int>(PromoConfig::kLoadingBudget * kFramesPerSecond);
    int frames = 0;
    const std::optional<size_t> growth = peak_memory::growthDuring([&] {
        driver().runScene(LoadingScene::scene());
        frames = 1 + runFrames(budgetFrames + 30, onHome);
        runFrames(30, [] { return false; });
    });
    ASSERT_TRUE(onHome());
    EXPECT_LE(frames, budgetFrames + 1);
    if (growth) {
        EXPECT_LT(*growth, 40u << 20) << "peak rose by " << *growth << " bytes";
    }
    LayerAds* banner = homeBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->getIsReady());
    // The banner's first record's picture, refused when it was decoded, and deleted.
    EXPECT_EQ(storedImages().size(), static_cast<size_t>(kRecords - 1));
    EXPECT_EQ(storedImages().count(banner->getPathImage()), 0u);
    EXPECT_EQ(linesContaining("promotion image deleted, to be fetched again: " + banner->getPathImage()), 1);
}

INSTANTIATE_TEST_SUITE_P(Pictures, HeavyPicturesTest, ::testing::ValuesIn(kHeavy),
                         [](const ::testing::TestParamInfo<HeavyCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

class BackgroundDecodeTest : public HeavyPicturesTest {};

TEST_F(BackgroundDecodeTest, AStoredPictureIsDecodedOffTheFrameAndShownWhenItIsReady) {
    RefusingPort refusing;
    PromoConfig::setPromoUrl(refusing.baseUrl());
    StageManager::setListGame(promoList(refusing.baseUrl(), "/img", 1));
    // A large picture the bounds allow, which takes a while to decode.
    writeFile(dataDir() + "/icon0.png", bytesOf(engine::encodePng(engine::test::makePattern(4096, 1024))));

    engine::BackgroundWork* work = engine::BackgroundWork::getInstance();
    work->setRunsAtOnce(false);
    // The worker is held: whatever decodes there waits, and the frames must go on without it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    work->post([released] {
        released.wait();
        return std::function<void()>();
    });
    driver().runScene(LoadingScene::scene());
    const int budgetFrames = static_cast<int>(PromoConfig::kLoadingBudget * kFramesPerSecond);
    runFrames(budgetFrames + 30, onHome);
    ASSERT_TRUE(onHome());
    driver().advanceFrames(60);
    LayerAds* banner = homeBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->getIsReady()) << "the picture was decoded in a frame";

    release.set_value();
    work->waitUntilIdle();
    driver().advanceFrames(1);
    EXPECT_TRUE(banner->getIsReady());
    ASSERT_EQ(banner->getChildrenCount(), 1u);
    auto* sprite = dynamic_cast<engine::Sprite*>(banner->getChildren()[0]);
    ASSERT_NE(sprite, nullptr);
    // 165 units at a content scale of 1.5: 247 pixels wide, the aspect kept.
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 247);
    EXPECT_EQ(sprite->getTexture()->getPixelsHigh(), 62);
    EXPECT_EQ(sentWithTag("inpress").size(), 1u);
}

}  // namespace
