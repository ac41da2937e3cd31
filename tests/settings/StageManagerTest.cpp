/*
 * Checks that the game's settings go straight through to the key-value store: sound, level, hint
 * count and promotion list each have a fixed key and a default for when the key is absent. The
 * tests write through one side, StageManager or the store, and often read through the other, so
 * that a matching mistake in setter and getter cannot hide. Calling reopen() in between shows that
 * a value was really saved. The level may only rise, while the hint count is stored as given.
 */
#include "settings/StageManager.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/storage/TemporaryStoreTest.h"

using engine::SettingsStore;

namespace {

// A number as part of a test-case name: "7", "Minus3".
std::string numberName(int number) { return number < 0 ? "Minus" + std::to_string(-number) : std::to_string(number); }

}  // namespace

class StageManagerTest : public TemporaryStoreTest {};

// Holds only while no key has been written, so the defaults seen here come from StageManager and
// not from the store.
TEST_F(StageManagerTest, AFreshInstallReadsTheDefaults) {
    EXPECT_TRUE(StageManager::GetSoundPlay());
    EXPECT_EQ(StageManager::getCurentLevel(), 1);
    EXPECT_EQ(StageManager::getCurentHint(), 5);
    EXPECT_EQ(StageManager::getListGame(), "");
}

TEST_F(StageManagerTest, ValuesAreStoredUnderTheirFixedKeys) {
    StageManager::setSoundPlay(false);
    StageManager::setCurentLevel(14);
    StageManager::saveCurentHint(3);
    StageManager::setListGame("[]");
    reopen();
    // Each fallback differs from the value written, so a missing or renamed key gives the fallback
    // and fails the check.
    EXPECT_FALSE(store()->getBoolForKey("sound", true));
    EXPECT_EQ(store()->getIntegerForKey("level", 0), 14);
    EXPECT_EQ(store()->getIntegerForKey("user_h", 0), 3);
    EXPECT_EQ(store()->getStringForKey("GameListAds", "absent"), "[]");
}

// Nothing is cached: a value written straight into the store is what the next read returns.
TEST_F(StageManagerTest, ReadsGoToTheStoreEveryTime) {
    // The first reads would fill a cache if there were one; without them the later checks would
    // prove nothing.
    EXPECT_EQ(StageManager::getCurentLevel(), 1);
    EXPECT_EQ(StageManager::getCurentHint(), 5);
    EXPECT_TRUE(StageManager::GetSoundPlay());
    store()->setIntegerForKey("level", 42);
    store()->setIntegerForKey("user_h", 8);
    store()->setBoolForKey("sound", false);
    EXPECT_EQ(StageManager::getCurentLevel(), 42);
    EXPECT_EQ(StageManager::getCurentHint(), 8);
    EXPECT_FALSE(StageManager::GetSoundPlay());
}

TEST_F(StageManagerTest, SoundSwitchedOffAndOnIsReadBackAtOnce) {
    StageManager::setSoundPlay(false);
    EXPECT_FALSE(StageManager::GetSoundPlay());
    StageManager::setSoundPlay(true);
    EXPECT_TRUE(StageManager::GetSoundPlay());
    StageManager::setSoundPlay(false);
    reopen();
    EXPECT_FALSE(StageManager::GetSoundPlay());
}

// The expected level is the larger of the stored and the requested one, with an absent level
// counting as 1.
struct LevelCase {
    int stored;  // 0: no level stored yet
    int requested;
    int expected;
};

class StageManagerLevelTest : public TemporaryStoreTest, public ::testing::WithParamInterface<LevelCase> {};

// Stored 7 and requested 5 stays 7, and 8 raises it to 8. With nothing stored, a request for 0
// still reads 1. The pairs 7 to 601 and 900 to 601 show that high levels are neither capped nor
// lowered.
INSTANTIATE_TEST_SUITE_P(Cases, StageManagerLevelTest,
                         ::testing::Values(LevelCase{7, 5, 7}, LevelCase{7, 7, 7}, LevelCase{7, 8, 8},
                                           LevelCase{7, 601, 601}, LevelCase{7, -3, 7}, LevelCase{0, 1, 1},
                                           LevelCase{0, 2, 2}, LevelCase{0, 0, 1}, LevelCase{900, 601, 900}),
                         [](const auto& info) {
                             // A minus sign is not allowed in a test name, so -3 gives
                             // "Stored7SetMinus3".
                             return "Stored" + numberName(info.param.stored) + "Set" + numberName(info.param.requested);
                         });

TEST_P(StageManagerLevelTest, TheStoredLevelOnlyRises) {
    const LevelCase& c = GetParam();
    // Written straight into the store, so the starting level does not depend on the setter under
    // test.
    if (c.stored != 0) store()->setIntegerForKey("level", c.stored);
    StageManager::setCurentLevel(c.requested);
    EXPECT_EQ(StageManager::getCurentLevel(), c.expected);
    reopen();
    EXPECT_EQ(StageManager::getCurentLevel(), c.expected);
}

// The absent key shows whether anything was written: a level that does not rise writes nothing.
TEST_F(StageManagerTest, ALevelThatDoesNotRiseWritesNothing) {
    // Level 1 is what an absent key already reads as, so setting it is no rise. The fallback -1
    // tells an absent key from a stored 1 or 0, which getCurentLevel() could not do.
    StageManager::setCurentLevel(1);
    StageManager::setCurentLevel(0);
    EXPECT_EQ(store()->getIntegerForKey("level", -1), -1);
    StageManager::setCurentLevel(2);
    EXPECT_EQ(store()->getIntegerForKey("level", -1), 2);
}

class StageManagerHintTest : public TemporaryStoreTest, public ::testing::WithParamInterface<int> {};

// Includes 5, the default, as well as 0 and -2, so a setter that limited the range or took 0 for
// "not set" would fail.
INSTANTIATE_TEST_SUITE_P(Counts, StageManagerHintTest, ::testing::Values(0, 1, 4, 5, 6, 250, -2),
                         [](const auto& info) { return "Hints" + numberName(info.param); });

TEST_P(StageManagerHintTest, TheHintCountIsStoredUnchanged) {
    StageManager::saveCurentHint(GetParam());
    EXPECT_EQ(StageManager::getCurentHint(), GetParam());
    reopen();
    EXPECT_EQ(StageManager::getCurentHint(), GetParam());
}

// Unlike the level, the hint count is overwritten by a smaller value.
TEST_F(StageManagerTest, TheHintCountCanGoDownAgain) {
    StageManager::saveCurentHint(9);
    StageManager::saveCurentHint(2);
    EXPECT_EQ(StageManager::getCurentHint(), 2);
}

TEST_F(StageManagerTest, ThePromotionListTextIsKeptAsWritten) {
    // Quotes, backslashes, brackets and slashes would be changed by a store that escaped the text
    // without undoing it exactly on reading.
    const std::string list = "[{\"appName\":\"It's \\\"great\\\"\",\"link\":\"store://app/a.b\"}]";
    StageManager::setListGame(list);
    reopen();
    EXPECT_EQ(StageManager::getListGame(), list);
    StageManager::setListGame("");
    EXPECT_EQ(StageManager::getListGame(), "");
}
