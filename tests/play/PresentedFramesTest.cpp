// Frames handed to the backend on the real play screen: none while the board rests, one for each
// frame of a slide and a fall, and one for each frame in which the tutorial hand, not faded out, moves or fades.
#include <functional>
#include <string>

#include "engine/headless/HeadlessBackend.h"
#include "tests/play/PlayFixture.h"

namespace {

class PresentedFramesTest : public PlayFixture {
protected:
    int presented() const { return static_cast<int>(engine::Director::getInstance()->getFramesPresented()); }
};

TEST_F(PresentedFramesTest, ABoardAtRestPresentsNothingWhileItsTickGoesOn) {
    ASSERT_NE(startLayout("1212120/2121210", 2, 12), nullptr);
    settle();
    driver().advanceFrames(2);
    const int before = presented();
    const uint64_t framesRun = engine::Director::getInstance()->getTotalFrames();
    driver().advanceSeconds(3);
    EXPECT_EQ(presented(), before);
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), framesRun + 180) << "the frames still ran";
    EXPECT_FALSE(driver().backend().lastFrame().empty()) << "the last frame shown stays readable";
}

TEST_F(PresentedFramesTest, EachFrameOfASlideAndFallIsPresentedAndTheRestIsNot) {
    ASSERT_NE(startLayout("1000000/2000000/3000000/4000000/5000000", 2), nullptr);
    settle();
    driver().advanceFrames(2);
    driver().touchDown(centre(4, 0));
    SushiSprite* slid = layer()->board[4 * 7 + 0];
    ASSERT_NE(slid, nullptr);
    const int before = presented();
    // Frames in which the slid tile moved or the moves counter changed.
    int changed = 0;
    auto step = [&](const std::function<void()>& frame) {
        const engine::Vec2 position = slid->getPosition();
        const std::string moves = layer()->movesLabel->getString();
        frame();
        changed += slid->getPosition() != position || layer()->movesLabel->getString() != moves;
    };
    step([&] { driver().touchMove(centre(4, 1)); });
    for (int frame = 0; frame < 120 && slid->getPosition() != centre(0, 1); ++frame)
        step([&] { driver().advanceFrames(1); });
    ASSERT_EQ(slid->getPosition(), centre(0, 1));
    EXPECT_GT(changed, 30) << "a 15-frame slide and a 21-frame fall";
    EXPECT_EQ(presented() - before, changed);
    driver().touchUp(centre(4, 1));
    settle();
    driver().advanceFrames(2);
    const int atRest = presented();
    driver().advanceSeconds(2);
    EXPECT_EQ(presented(), atRest);
}

TEST_F(PresentedFramesTest, TheLoopingTutorialHandIsPresentedExactlyWhenItChanges) {
    ASSERT_NE(startLevel(1), nullptr);
    for (int frame = 0; frame < 120 && !(layer()->handSprite && layer()->handSprite->isVisible()); ++frame)
        driver().advanceFrames(1);
    ASSERT_TRUE(layer()->handSprite && layer()->handSprite->isVisible());
    driver().advanceFrames(1);
    const engine::Sprite* hand = layer()->handSprite;
    int changed = 0;
    const int before = presented();
    // Two rounds of the 1.7 s loop, a pause among them.
    for (int frame = 0; frame < 2 * 102; ++frame) {
        const engine::Vec2 position = hand->getPosition();
        const uint8_t opacity = hand->getOpacity();
        driver().advanceFrames(1);
        // Faded out, the hand shows nothing wherever it goes: its way back changes nothing either.
        const bool shown = opacity > 0 || hand->getOpacity() > 0;
        changed += shown && (hand->getPosition() != position || hand->getOpacity() != opacity);
    }
    EXPECT_GT(changed, 2 * 102 / 2);
    EXPECT_LE(changed, 2 * (102 - 24)) << "the wait and the way back of each round change nothing";
    EXPECT_EQ(presented() - before, changed);
}

}  // namespace
