/*
 * Calls the static audio functions and reads what the test driver's audio device recorded:
 * resolved paths, play parameters, preloads and volume. A `TestDriver` must exist before a call
 * can reach a device; the last test has none and checks the fallback. Asset root and volume are
 * shared between tests, so the fixture restores them.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include "engine/base/FileUtils.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->setAssetRoot("/game/assets"); }
    void TearDown() override {
        FileUtils::getInstance()->setAssetRoot("");
        AudioEngine::setEffectsVolume(1);
    }
};

TEST_F(AudioEngineTest, PlaysReachTheDeviceWithTheFileResolvedAndTheirParameters) {
    TestDriver driver{Size(480, 800)};
    AudioEngine::preloadEffect("click.mp3");
    int first = AudioEngine::playEffect("click.mp3");
    // After the name come loop, pitch, pan and gain; the call above leaves all four at their
    // defaults.
    int second = AudioEngine::playEffect("break.mp3", true, 1.5f, -0.5f, 0.25f);
    EXPECT_GE(first, 0);
    EXPECT_NE(first, second);
    ASSERT_EQ(driver.audio().plays().size(), 2u);
    const SoundPlay& defaults = driver.audio().plays()[0];
    EXPECT_EQ(defaults.path, "/game/assets/click.mp3");
    EXPECT_FALSE(defaults.loop);
    EXPECT_EQ(defaults.pitch, 1);
    EXPECT_EQ(defaults.pan, 0);
    EXPECT_EQ(defaults.gain, 1);
    const SoundPlay& given = driver.audio().plays()[1];
    EXPECT_EQ(given.path, "/game/assets/break.mp3");
    EXPECT_TRUE(given.loop);
    EXPECT_EQ(given.pitch, 1.5f);
    EXPECT_EQ(given.pan, -0.5f);
    EXPECT_EQ(given.gain, 0.25f);
    // Preloads are recorded apart from plays, so the count of 2 above leaves this one out.
    EXPECT_EQ(driver.audio().preloads(), std::vector<std::string>{"/game/assets/click.mp3"});
}

TEST_F(AudioEngineTest, TheVolumeIsClampedAndForwarded) {
    TestDriver driver{Size(480, 800)};
    struct Case {
        float given, expected;
    };
    // Values outside 0 to 1 move to the nearer end: 1.7 becomes 1 and -2 becomes 0.
    for (Case c : {Case{0.5f, 0.5f}, Case{1.7f, 1.0f}, Case{-2.0f, 0.0f}, Case{1.0f, 1.0f}}) {
        AudioEngine::setEffectsVolume(c.given);
        EXPECT_EQ(AudioEngine::getEffectsVolume(), c.expected) << c.given;
        EXPECT_EQ(driver.audio().volume(), c.expected) << c.given;
    }
}

TEST_F(AudioEngineTest, NothingPlaysWithoutABackend) {
    // Removes a director that an earlier test may have left, so that no backend is present.
    Director::destroyInstance();
    EXPECT_EQ(AudioEngine::playEffect("click.mp3"), -1);
    AudioEngine::preloadEffect("click.mp3");
    AudioEngine::setEffectsVolume(0.5f);
    EXPECT_EQ(AudioEngine::getEffectsVolume(), 0.5f);
    // `peekInstance` does not create a director, so this shows that the audio calls did not create
    // one either.
    EXPECT_EQ(Director::peekInstance(), nullptr);
}

}  // namespace
}  // namespace engine
