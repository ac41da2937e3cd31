// The autoplayer driving the real screens headless, its touches fed in one event a frame as the
// desktop program feeds them: help-file moves that win levels, the popups it closes and presses,
// the taps from home into play, and the drags it refuses.
#include <deque>
#include <functional>

#include "core/LevelTables.h"
#include "launch/Autoplayer.h"
#include "play/PlayLayer.h"
#include "screens/LevelLayer.h"
#include "screens/MainScene.h"
#include "settings/StageManager.h"
#include "tests/screens/GameScreenFixture.h"
#include "tests/screens/RunningScreen.h"

namespace {

using Type = engine::InputEvent::Type;

constexpr float kFrame = 1.0f / 60;
// Frames of game time within which every case reaches its end; a stuck autoplayer runs out of them.
constexpr int kFrameLimit = 60 * 60;

class AutoplayerTest : public GameScreenFixture {
protected:
    // Runs frames with the autoplayer's touches until `done` holds; false when the frames run out.
    bool autoplayUntil(const std::function<bool()>& done) {
        std::deque<engine::InputEvent> pending;
        for (int frame = 0; frame < kFrameLimit; ++frame) {
            if (done()) return true;
            if (pending.empty())
                for (const engine::InputEvent& event :
                     autoplayer_.nextGesture(engine::Director::getInstance()->getRunningScene(), kFrame))
                    pending.push_back(event);
            if (!pending.empty()) {
                driver().queue(pending.front());
                pending.pop_front();
            }
            driver().advanceFrames(1);
        }
        return done();
    }

    // The play screen that runs, or nullptr.
    static PlayLayer* play() { return runningScreen<PlayLayer>(); }
    // True when the running play screen shows its end-of-level popup for a won level.
    static bool wonPopupUp() { return play() && play()->isGameOver && play()->numberTilesLeft == 0; }

    Autoplayer autoplayer_;
};

class WinsByTheHelpFileTest : public AutoplayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(WinsByTheHelpFileTest, ClosesTheDailyRewardAndWinsTheLevel) {
    const int level = GetParam();
    show(PlayLayer::createScene(level));
    ASSERT_TRUE(play()->isPopupShown) << "a first start opens the daily reward";
    ASSERT_TRUE(autoplayUntil(wonPopupUp)) << "level " << level << " not won";
    EXPECT_EQ(play()->currentLevel, level);
    EXPECT_EQ(play()->numberMovesLeft, 0) << "every move of the budget made";
    EXPECT_EQ(StageManager::getCurentHint(), 6) << "the daily reward was closed, granting its hint";
}

// One to four moves, swaps and slides, the first and the last level.
INSTANTIATE_TEST_SUITE_P(Levels, WinsByTheHelpFileTest, ::testing::Values(1, 10, 22, 210, 601),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_F(AutoplayerTest, PressesNextOnTheWonPopupAfterItsDwell) {
    show(PlayLayer::createScene(1));
    ASSERT_TRUE(autoplayUntil(wonPopupUp));
    int framesUp = 0;
    ASSERT_TRUE(autoplayUntil([&] {
        ++framesUp;
        return play() && play()->currentLevel == 2;
    }));
    EXPECT_GE(framesUp * kFrame, Autoplayer::kEndPopupDwell);
    EXPECT_FALSE(play()->isGameOver);
    EXPECT_EQ(StageManager::getCurentLevel(), 2) << "Next stores the progress";
}

TEST_F(AutoplayerTest, PressesRetryOnTheLostPopupAndThenWins) {
    show(PlayLayer::createScene(10));
    // Level 10's help file swaps (1, 0) with (2, 0), then (5, 0) with (4, 0): no chain on this board.
    play()->initMatrix(10, "0123120", 2);
    ASSERT_TRUE(autoplayUntil([] { return play() && play()->isGameOver; }));
    ASSERT_GT(play()->numberTilesLeft, 0) << "the level is lost";
    ASSERT_TRUE(autoplayUntil(wonPopupUp)) << "Retry starts the catalogue's board again, which the help file wins";
    EXPECT_EQ(play()->currentLevel, 10);
}

TEST_F(AutoplayerTest, TapsFromHomeThroughThePacksAndTheGridIntoLevelOne) {
    show(MainScene::scene());
    ASSERT_TRUE(autoplayUntil([] { return play() != nullptr; }));
    EXPECT_EQ(play()->currentLevel, 1);
}

TEST_F(AutoplayerTest, OnTheGridPicksTheHighestOpenLevelOfThePageInFront) {
    StageManager::setCurentLevel(20);
    // The second page in front: levels 17 to 32, of which 17 to 20 are open.
    show(LevelLayer::createScene(20, false));
    ASSERT_TRUE(autoplayUntil([] { return play() != nullptr; }));
    EXPECT_EQ(play()->currentLevel, 20);
}

TEST_F(AutoplayerTest, WaitsForTheScreenDwellBeforeTouching) {
    show(MainScene::scene());
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    int frames = 0;
    while (autoplayer_.nextGesture(scene, kFrame).empty()) ASSERT_LT(++frames, kFrameLimit);
    EXPECT_NEAR(frames * kFrame, Autoplayer::kScreenDwell, 2 * kFrame);
}

TEST_F(AutoplayerTest, DragsFromCellCentreToCellCentre) {
    show(PlayLayer::createScene(1));
    const std::vector<engine::InputEvent> drag = Autoplayer::drag(*play(), 1, 0, 2, 0);
    ASSERT_EQ(drag.size(), 3u);
    const Type types[] = {Type::TouchBegan, Type::TouchMoved, Type::TouchEnded};
    const engine::Vec2 places[] = {{102, 184}, {171, 184}, {171, 184}};
    for (size_t i = 0; i < drag.size(); ++i) {
        EXPECT_EQ(drag[i].type, types[i]) << i;
        EXPECT_EQ(drag[i].location, places[i]) << i;
        EXPECT_EQ(drag[i].touchId, Autoplayer::kTouchId) << i;
    }
}

TEST_F(AutoplayerTest, RefusesDragsThatStartUnderAHudButton) {
    show(PlayLayer::createScene(1));
    // The top cells of the outer columns lie under the back and hint buttons.
    EXPECT_TRUE(Autoplayer::drag(*play(), 0, 8, 1, 8).empty());
    EXPECT_TRUE(Autoplayer::drag(*play(), 6, 8, 5, 8).empty());
    EXPECT_FALSE(Autoplayer::drag(*play(), 3, 7, 3, 6).empty());
}

TEST_F(AutoplayerTest, ReadsTheHelpFileDigitsFourToAMove) {
    EXPECT_EQ(Autoplayer::readHelp(1), (std::vector<int>{1, 0, 2, 0}));
    EXPECT_EQ(Autoplayer::readHelp(10).size(), 4u * levelSteps[10]);
    EXPECT_TRUE(Autoplayer::readHelp(kLevelCount + 1).empty()) << "no such file";
}

}  // namespace
