/*
 * Checks the playing and preloading of effects by reading back what the test driver's audio
 * recorded. Plays go either straight through playEffect or through playEffectIfOn, which follows
 * the stored sound setting. The tests change that setting through StageManager and once directly
 * in the store, and each test has a driver of its own, so counts do not carry over.
 */
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include "core/DesignArea.h"
#include "engine/headless/TestDriver.h"
#include "settings/StageManager.h"
#include "tests/engine/storage/TemporaryStoreTest.h"

namespace {

const char* const kEffects[] = {"click.mp3", "move.mp3", "break.mp3", "win.mp3", "lose.mp3"};

class SoundManagerTest : public TemporaryStoreTest {
protected:
    engine::TestDriver driver_{kDesignArea};
};

TEST_F(SoundManagerTest, AnEffectPlaysOnceUnloopedAtNeutralPitchPanAndGain) {
    SoundManager::playEffect("click.mp3");
    ASSERT_EQ(driver_.audio().plays().size(), 1u);
    const engine::SoundPlay& play = driver_.audio().plays()[0];
    EXPECT_EQ(driver_.audio().countPlays("click.mp3"), 1);
    EXPECT_FALSE(play.loop);
    EXPECT_EQ(play.pitch, 1.0f);
    EXPECT_EQ(play.pan, 0.0f);
    EXPECT_EQ(play.gain, 1.0f);
}

TEST_F(SoundManagerTest, AFirstRunPlaysEveryEffectSinceSoundIsOnByDefault) {
    // No setting is written first, so these plays rest on the default for a value missing from the
    // store.
    for (const char* effect : kEffects) SoundManager::playEffectIfOn(effect);
    for (const char* effect : kEffects) EXPECT_EQ(driver_.audio().countPlays(effect), 1) << effect;
}

TEST_F(SoundManagerTest, SoundOffSilencesEveryEffectAndTheSettingIsReadAtEachPlay) {
    StageManager::setSoundPlay(false);
    for (const char* effect : kEffects) SoundManager::playEffectIfOn(effect);
    EXPECT_TRUE(driver_.audio().plays().empty());

    // The player switches sound on and off between plays: each play follows the setting of its moment.
    StageManager::setSoundPlay(true);
    SoundManager::playEffectIfOn("break.mp3");
    StageManager::setSoundPlay(false);
    SoundManager::playEffectIfOn("break.mp3");
    // Writes the key behind StageManager's back: a remembered "off" would silence the next play.
    store()->setBoolForKey("sound", true);
    SoundManager::playEffectIfOn("win.mp3");
    EXPECT_EQ(driver_.audio().countPlays("break.mp3"), 1);
    EXPECT_EQ(driver_.audio().countPlays("win.mp3"), 1);
    EXPECT_EQ(driver_.audio().plays().size(), 2u);
}

TEST_F(SoundManagerTest, PreloadingDoesNotDependOnTheSetting) {
    StageManager::setSoundPlay(false);
    for (const char* effect : kEffects) SoundManager::preloadEffect(effect);
    // The 5 is the length of kEffects and must change with it.
    EXPECT_EQ(driver_.audio().preloads().size(), 5u);
    EXPECT_TRUE(driver_.audio().plays().empty());
}

}  // namespace
