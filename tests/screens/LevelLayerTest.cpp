/*
 * Tests the paged grid of level numbers by running it as a real screen, driving it with touches
 * and reading back its nodes. A test usually calls `open`, which stores the highest level and
 * shows the grid, then sends touches and advances frames so that slides and screen changes can
 * happen. Numbers are placed in the menu's own space while touches are in screen space, and the
 * two differ by -480 for each page the menu has slid. Parameterized suites cover the page shown on
 * opening and the page chosen when a drag is released.
 */
#include "screens/LevelLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/menus/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/textures/TextureCache.h"
#include "play/PlayLayer.h"
#include "screens/LevelMenuLayer.h"
#include "settings/StageManager.h"
#include "tests/screens/GameScreenFixture.h"
#include "ui/CustomMenuSprite.h"

namespace {

using engine::Vec2;

// A point between the first and second rows of numbers, clear of every button.
constexpr float kGapY = 560;
// Tests that check where the menu comes to rest must advance this many frames after the release;
// before that the menu may still be sliding.
constexpr int kSnapFrames = 12;  // 0.2 s at 60 frames per second

class LevelLayerTest : public GameScreenFixture {
protected:
    // The highest level is stored before the scene is created, because the grid decides while it
    // is built which numbers are open and which are locked.
    LevelLayer* open(int level, bool fromPack, int highestLevel) {
        store()->setIntegerForKey("level", highestLevel);
        show(LevelLayer::createScene(level, fromPack));
        return runningScreen<LevelLayer>();
    }

    // Each number is tagged with its level, so a level outside the pack gives null here. The
    // opening test relies on that to check where a pack begins and ends.
    static CustomMenuSprite* number(LevelLayer* grid, int level) {
        return dynamic_cast<CustomMenuSprite*>(grid->getLevelMenu()->getChildByTag(level));
    }

    // Where the player sees number `level` on the screen.
    static Vec2 onScreen(LevelLayer* grid, int level) {
        // A number's own position does not change when the pages slide; the menu moves instead.
        // Number 17 stands at x 576 in the menu, and with the menu at -480 the player sees it at
        // 96.
        return grid->getLevelMenu()->convertToWorldSpace(number(grid, level)->getPosition());
    }

    // A drag along the gap row from `fromX` by `dx` in one move, released where it ends.
    void drag(float fromX, float dx) {
        driver().touchDown({fromX, kGapY});
        driver().touchMove({fromX + dx, kGapY});
        driver().touchUp({fromX + dx, kGapY});
    }

    // The first dot is 25 units right of 0.27 of the window's width, and the others follow 25
    // apart. Page 2 gives 129.6 + 75 = 204.6.
    static float dotX(int page) { return static_cast<float>(0.27 * 480 + 25 * (page + 1)); }
};

// `firstLevel` is the first number of the 120-level pack that holds `level`, and `page` is the
// zero-based page within that pack, not within the whole game.
struct OpeningCase {
    const char* name;
    int level;
    bool fromPack;
    int firstLevel;
    int page;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it, a failing case would be printed as raw bytes.
void PrintTo(const OpeningCase& c, std::ostream* out) { *out << c.name; }

class LevelLayerOpeningTest : public LevelLayerTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(LevelLayerOpeningTest, ShowsThePackOfTheLevelOnItsPage) {
    const OpeningCase& c = GetParam();
    // A highest level of 601 lies above every level in the cases, so no number is locked and the
    // page depends on the level alone.
    LevelLayer* grid = open(c.level, c.fromPack, 601);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->getLevelMenu()->getChildrenCount(), 120u);
    EXPECT_NE(number(grid, c.firstLevel), nullptr);
    EXPECT_NE(number(grid, c.firstLevel + 119), nullptr);
    // The numbers just before and just after the pack must be absent. For the first pack this asks
    // for level 0, which no button carries.
    EXPECT_EQ(number(grid, c.firstLevel - 1), nullptr);
    EXPECT_EQ(number(grid, c.firstLevel + 120), nullptr);
    EXPECT_EQ(grid->getPageIndex(), c.page);
    EXPECT_EQ(grid->getLevelMenu()->getPosition(), Vec2(-480.0f * c.page, 0));
    EXPECT_EQ(grid->getCurrentDot()->getPosition(), Vec2(dotX(c.page), 50));
    // The page in front shows its first number at the top left.
    const int firstInFront = c.firstLevel + 16 * c.page;
    // For level 600 the pack starts at 481 and page 7 at 481 + 112 = 593. That number stands at x
    // 3456 in the menu, and 3456 - 3360 = 96.
    EXPECT_EQ(onScreen(grid, firstInFront), Vec2(96, 640));
}

// The expected page is (level - firstLevel) / 16 in whole numbers. Level 16 gives 15 / 16 = 0,
// level 17 gives 1 and level 120 gives 119 / 16 = 7, while level 121 begins the next pack at page
// 0. The case names become part of the test names, so they must be unique and use only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelLayerOpeningTest,
    ::testing::Values(OpeningCase{"FirstPack", 1, true, 1, 0}, OpeningCase{"ThirdPack", 241, true, 241, 0},
                      OpeningCase{"Level16FromPlay", 16, false, 1, 0}, OpeningCase{"Level17FromPlay", 17, false, 1, 1},
                      OpeningCase{"Level18FromPlay", 18, false, 1, 1},
                      OpeningCase{"Level120FromPlay", 120, false, 1, 7},
                      OpeningCase{"Level121FromPlay", 121, false, 121, 0},
                      OpeningCase{"Level600FromPlay", 600, false, 481, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelLayerTest, NumbersUpToTheHighestLevelAreOpenAndTheRestLocked) {
    // The pack holds 121 to 240, so a highest level of 130 puts the border inside it: 130 is the
    // last open number and 131 the first locked one.
    LevelLayer* grid = open(121, true, 130);
    auto* openFrame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bg_number.png");
    auto* lockedFrame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bg_number_disable.png");
    for (int level = 121; level <= 240; ++level) {
        CustomMenuSprite* button = number(grid, level);
        ASSERT_NE(button, nullptr) << level;
        const bool open = level <= 130;
        EXPECT_EQ(button->isEnabled(), open) << level;
        auto* image = dynamic_cast<engine::Sprite*>(button->getNormalImage());
        ASSERT_NE(image, nullptr) << level;
        EXPECT_EQ(image->getSpriteFrame(), open ? openFrame : lockedFrame) << level;
        // The caption is the level's number, on the button.
        ASSERT_EQ(button->getChildrenCount(), 2u) << level;
        auto* caption = dynamic_cast<engine::Label*>(button->getChildren()[1]);
        ASSERT_NE(caption, nullptr) << level;
        EXPECT_EQ(caption->getString(), std::to_string(level));
    }
}

TEST_F(LevelLayerTest, NumbersStandFourByFourOnPagesOneWindowApart) {
    LevelLayer* grid = open(1, true, 1);
    // Counting from the first level of the pack, a number stands at x = 480 * page + 96 * (column
    // + 1) and y = 640 - 160 * row, with column and row from 0. Level 120 has index 119, which is
    // page 7, row 1, column 3: x = 3360 + 384 = 3744 and y = 480. The last page is only half full.
    const struct {
        int level;
        Vec2 position;
    } cases[] = {{1, {96, 640}},    {2, {192, 640}},  {4, {384, 640}},   {5, {96, 480}},    {16, {384, 160}},
                 {17, {576, 640}}, {33, {1056, 640}}, {113, {3456, 640}}, {120, {3744, 480}}};
    for (const auto& c : cases) EXPECT_EQ(number(grid, c.level)->getPosition(), c.position) << c.level;
}

// Background, title, shelves, the two menus, the dots and the marker, in the order built.
TEST_F(LevelLayerTest, FurnitureStandsWhereItsPicturesPutItInTheOrderBuilt) {
    LevelLayer* grid = open(1, true, 1);
    const std::vector<engine::Node*>& children = grid->getChildren();
    ASSERT_EQ(children.size(), 17u) << "background, title, 4 shelves, 2 menus, 8 dots and the marker";

    auto* background = dynamic_cast<engine::Sprite*>(children[0]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("bg_home.jpg"));
    EXPECT_EQ(background->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(background->getPosition(), Vec2(0, 0));

    ASSERT_TRUE(showsFrame(children[1], "title_select.png"));
    EXPECT_EQ(children[1]->getPosition(), Vec2(240, 800 - children[1]->getContentSize().height / 2));
    // The shelves are added from the bottom up, each 40 units below the centre of a row of numbers
    // (160, 320, 480 and 640).
    const float shelfY[] = {120, 280, 440, 600};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(showsFrame(children[2 + i], "bg_number_2.png")) << i;
        EXPECT_EQ(children[2 + i]->getPosition(), Vec2(240, shelfY[i])) << i;
    }
    EXPECT_EQ(children[6], grid->getLevelMenu());
    expectBackMenu(children[7]);
    for (size_t i = 8; i < 16; ++i) EXPECT_TRUE(showsFrame(children[i], "dot_2.png")) << i;
    EXPECT_EQ(children[16], grid->getCurrentDot());
    EXPECT_TRUE(showsFrame(grid->getCurrentDot(), "dot_1.png"));
}

TEST_F(LevelLayerTest, CaptionsAreWhiteOnABrownOutlineAtTheButtonsCentre) {
    LevelLayer* grid = open(1, true, 5);
    // With highest level 5, numbers 1 and 5 are open and 6 and 120 locked; the caption must look
    // the same on both kinds.
    for (int level : {1, 5, 6, 120}) {
        SCOPED_TRACE(level);
        CustomMenuSprite* button = number(grid, level);
        auto* caption = dynamic_cast<engine::Label*>(button->getChildren().back());
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getFontFile(), "Cookies.ttf");
        EXPECT_EQ(caption->getFontSize(), 32);
        EXPECT_EQ(caption->getTextColor(), engine::Color4B(255, 255, 255, 255));
        EXPECT_EQ(caption->getOutlineColor(), engine::Color4B(163, 90, 10, 255));
        EXPECT_EQ(caption->getOutlineWidth(), 2);
        const engine::Size size = button->getContentSize();
        EXPECT_EQ(caption->getPosition(), Vec2(size.width / 2, size.height / 2));
    }
}

// A picture that cannot be loaded makes the set-up fail instead of crashing; the pack screen that
// asked for the grid stays.
TEST_F(LevelLayerTest, WithoutItsPicturesNoGridIsBuiltAndThePackScreenStays) {
    show(LevelMenuLayer::createScene());
    LevelMenuLayer* packs = runningScreen<LevelMenuLayer>();
    ASSERT_NE(packs, nullptr);
    withPicturesMissing([&] {
        // Both ways of opening the grid are tried, from a pack and from play, before the tap asks
        // for it through the pack screen.
        EXPECT_EQ(LevelLayer::createScene(1, true), nullptr);
        EXPECT_EQ(LevelLayer::createScene(40, false), nullptr);
        driver().tap({240, 400});
        driver().advanceFrames(1);
        EXPECT_EQ(runningScreen<LevelMenuLayer>(), packs);
    });
    // The banner is hidden when a grid is entered, so a grid that could not be built must leave it
    // alone.
    EXPECT_EQ(hostCallCount("hideAd"), 0);
}

TEST_F(LevelLayerTest, EightDotsWithTheMarkerOnThePageInFront) {
    LevelLayer* grid = open(40, false, 40);
    std::vector<Vec2> dots;
    for (engine::Node* child : grid->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        // The marker uses `dot_1.png`, so this filter leaves it out and counts just the plain
        // dots.
        if (sprite && sprite->getSpriteFrame() ==
                          engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("dot_2.png"))
            dots.push_back(sprite->getPosition());
    }
    ASSERT_EQ(dots.size(), 8u);
    const float expectedX[] = {154.6f, 179.6f, 204.6f, 229.6f, 254.6f, 279.6f, 304.6f, 329.6f};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(dots[i], Vec2(expectedX[i], 50)) << i;
    // Level 40 is on page 39 / 16 = 2, so the marker stands on the third dot.
    EXPECT_EQ(grid->getCurrentDot()->getPosition(), Vec2(204.6f, 50));
    // The marker is drawn over the dots.
    EXPECT_EQ(grid->getChildren().back(), grid->getCurrentDot());
}

struct SnapCase {
    const char* name;
    int startPage;
    std::vector<float> moves;  // horizontal steps of one drag, positive to the right
    int page;
};

void PrintTo(const SnapCase& c, std::ostream* out) { *out << c.name; }

class LevelLayerSnapTest : public LevelLayerTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(LevelLayerSnapTest, AReleasedDragSnapsToTheNearestPage) {
    const SnapCase& c = GetParam();
    // `16 * startPage + 1` is the first level on the wanted page, for example 33 for page 2. The
    // highest level plays no part, as the drag runs along the gap between the rows.
    LevelLayer* grid = open(16 * c.startPage + 1, false, 1);
    // The finger stays on the screen: a drag to the left starts near the right edge.
    float total = 0;
    for (float step : c.moves) total += step;
    float x = total < 0 ? 470 : 10;
    driver().touchDown({x, kGapY});
    for (float step : c.moves) {
        x += step;
        driver().touchMove({x, kGapY});
    }
    driver().touchUp({x, kGapY});
    // The page index and the marker change at the release itself, so they are checked before any
    // frame is advanced. The menu needs the following frames to slide into place.
    EXPECT_EQ(grid->getPageIndex(), c.page);
    EXPECT_EQ(grid->getCurrentDot()->getPosition(), Vec2(dotX(c.page), 50));
    driver().advanceFrames(kSnapFrames);
    EXPECT_EQ(grid->getLevelMenu()->getPosition(), Vec2(-480.0f * c.page, 0));
    // The slide must have ended, not merely be passing through the right position.
    EXPECT_EQ(grid->getLevelMenu()->getNumberOfRunningActions(), 0);
}

// The page comes from the menu's distance to the left divided by 480. From page 1, a drag of -241
// leaves it at 721, just over 1.5 pages, which gives page 2; -240 leaves 720, exactly 1.5, which
// stays at 1. A drag of -240.75 from page 0 counts as 240, so it stays at 0. Past either end the
// result is held at page 0 or 7: from page 7, -470 leaves 3830, nearly 8 pages, and still gives 7.
INSTANTIATE_TEST_SUITE_P(
    Drags, LevelLayerSnapTest,
    ::testing::Values(SnapCase{"LeftMoreThanHalfAPage", 1, {-241}, 2}, SnapCase{"LeftExactlyHalfAPage", 1, {-240}, 1},
                      // Half a page towards the first page rounds towards it, as the distance is measured from 0.
                      SnapCase{"RightExactlyHalfAPage", 1, {240}, 0}, SnapCase{"RightLessThanHalfAPage", 1, {239}, 1},
                      SnapCase{"FractionsAreCutOff", 0, {-240.75f}, 0}, SnapCase{"InSeveralMoves", 0, {-100, -100, -41}, 1},
                      SnapCase{"BackAndForth", 2, {-300, 200, 50}, 2}, SnapCase{"AlmostAWholePage", 0, {-460}, 1},
                      SnapCase{"RightFromTheFirstPage", 0, {150}, 0}, SnapCase{"FarRightFromTheFirstPage", 0, {400}, 0},
                      SnapCase{"LeftFromTheLastPage", 7, {-200}, 7}, SnapCase{"FarLeftFromTheLastPage", 7, {-470}, 7},
                      SnapCase{"NoMove", 3, {}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelLayerTest, ACancelledTouchLeavesThePagesWhereTheNextDragSnapsThem) {
    LevelLayer* grid = open(1, true, 1);
    driver().touchDown({400, kGapY});
    driver().touchMove({100, kGapY});
    driver().touchCancel({100, kGapY});
    driver().advanceFrames(kSnapFrames);
    // A cancel does not snap: the menu stays 300 units along, and the index and marker keep the
    // old page.
    EXPECT_EQ(grid->getLevelMenu()->getPosition(), Vec2(-300, 0));
    EXPECT_EQ(grid->getPageIndex(), 0);
    EXPECT_EQ(grid->getCurrentDot()->getPosition(), Vec2(dotX(0), 50));

    // The next drag continues from where the menu was left: 300 + 50 = 350 is more than half of
    // 480, so it snaps to page 1. From a resting page, 50 units would snap back.
    drag(300, -50);
    driver().advanceFrames(kSnapFrames);
    EXPECT_EQ(grid->getPageIndex(), 1);
    EXPECT_EQ(grid->getLevelMenu()->getPosition(), Vec2(-480, 0));
}

TEST_F(LevelLayerTest, ADragKeepsTheLastTouchPoint) {
    open(1, true, 1);
    driver().touchDown({300, kGapY});
    driver().touchMove({250, kGapY + 7});
    // The stored point follows each move instead of keeping the point of the touch down, so the
    // next move is measured from the last one. The y value is kept too, although the pages move
    // sideways.
    EXPECT_EQ(m_beginPos, Vec2(250, kGapY + 7));
    driver().touchUp({250, kGapY + 7});
}

TEST_F(LevelLayerTest, ADragBeginningOnAnOpenNumberMovesNoPage) {
    LevelLayer* grid = open(1, true, 1);
    // This is the centre of number 1, the one open level. Releasing at x 10, away from it, must
    // not start that level either.
    driver().touchDown({96, 640});
    driver().touchMove({10, 640});
    driver().touchUp({10, 640});
    driver().advanceFrames(kSnapFrames);
    EXPECT_EQ(grid->getLevelMenu()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(runningScreen<LevelLayer>(), grid);
}

TEST_F(LevelLayerTest, ADragBeginningOnALockedNumberMovesThePages) {
    LevelLayer* grid = open(1, true, 1);
    // Number 4 is locked and does not take the touch, so the grid receives it as a drag. The 284
    // units to the left are more than half a page, which gives page 1.
    driver().touchDown({384, 640});
    driver().touchMove({100, 640});
    driver().touchUp({100, 640});
    driver().advanceFrames(kSnapFrames);
    EXPECT_EQ(grid->getPageIndex(), 1);
    EXPECT_EQ(runningScreen<LevelLayer>(), grid);
}

TEST_F(LevelLayerTest, ALockedNumberIgnoresATap) {
    LevelLayer* grid = open(1, true, 3);
    driver().tap({384, 640});
    driver().advanceFrames(2);
    EXPECT_EQ(runningScreen<LevelLayer>(), grid);
    EXPECT_TRUE(driver().audio().plays().empty());
}

TEST_F(LevelLayerTest, AnOpenNumberStartsItsLevel) {
    const struct {
        int level;   // the grid is opened on the page of this level
        Vec2 point;  // a number on that page
        int started;
    } cases[] = {{1, {96, 640}, 1}, {1, {288, 480}, 7}, {17, {96, 640}, 17}, {130, {192, 480}, 126}};
    for (const auto& c : cases) {
        open(c.level, false, 130);
        driver().tap(c.point);
        driver().advanceFrames(1);
        PlayLayer* play = runningScreen<PlayLayer>();
        ASSERT_NE(play, nullptr) << c.started;
        EXPECT_EQ(play->currentLevel, c.started);
    }
}

TEST_F(LevelLayerTest, AnOpenNumberOnAPageDraggedIntoViewStartsItsLevel) {
    open(1, true, 40);
    drag(400, -300);
    driver().advanceFrames(kSnapFrames);
    // The drag of -300 snaps to page 1, which starts at 17. The bottom right place is its
    // sixteenth number, 32, and that is open because the highest level is 40.
    driver().tap({384, 160});
    driver().advanceFrames(1);
    PlayLayer* play = runningScreen<PlayLayer>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->currentLevel, 32);
}

TEST_F(LevelLayerTest, WhileOneFingerIsDownASecondNeitherDragsNorOpensALevel) {
    constexpr int kFirst = 0, kSecond = 1;
    // The first finger drags the pages 100 units; the second taps an open number and drags.
    LevelLayer* grid = open(1, true, 40);
    driver().touchDown({400, kGapY}, kFirst);
    driver().touchMove({300, kGapY}, kFirst);
    // With the pages dragged to -100, number 2 stands at x 92, so this tap does land on an open
    // number and must still be ignored.
    driver().tap({96, 640}, kSecond);
    driver().advanceFrames(1);
    ASSERT_EQ(runningScreen<LevelLayer>(), grid) << "the second finger opened a level";
    driver().touchDown({200, kGapY}, kSecond);
    driver().touchMove({-200, kGapY}, kSecond);
    driver().touchUp({-200, kGapY}, kSecond);
    // The second finger moved 400 units to the left; had that counted, the menu would be at -500
    // instead of the -100 given by the first finger.
    EXPECT_EQ(grid->getLevelMenu()->getPositionX(), -100);
    driver().touchUp({300, kGapY}, kFirst);
    driver().advanceFrames(kSnapFrames);
    ASSERT_EQ(runningScreen<LevelLayer>(), grid);
    // The first finger's 100 units are less than half a page, so its release slides the menu back
    // to page 0.
    EXPECT_EQ(grid->getLevelMenu()->getPositionX(), 0);

    // The first finger holds number 1; the second taps number 7; the first then opens its level.
    driver().touchDown({96, 640}, kFirst);
    driver().tap({288, 480}, kSecond);
    driver().advanceFrames(1);
    ASSERT_EQ(runningScreen<LevelLayer>(), grid);
    driver().touchUp({96, 640}, kFirst);
    driver().advanceFrames(1);
    PlayLayer* play = runningScreen<PlayLayer>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->currentLevel, 1);
}

TEST_F(LevelLayerTest, BackButtonAndBackKeyReturnToThePackScreenSilently) {
    for (bool byKey : {false, true}) {
        // The grid is opened as if from play, and Back must still lead to the pack screen.
        open(130, false, 130);
        if (byKey) driver().pressBack();
        else driver().tap({20 + 32, 800 - 20 - 32});
        driver().advanceFrames(1);
        EXPECT_NE(runningScreen<LevelMenuLayer>(), nullptr) << byKey;
        EXPECT_TRUE(driver().audio().plays().empty()) << byKey;
    }
}

TEST_F(LevelLayerTest, EnteringHidesTheBannerAndLeavingLogsTheGridsEnd) {
    open(1, true, 1);
    EXPECT_EQ(hostCallCount("hideAd"), 1);
    // The line must be missing while the grid is on screen and appear exactly once after it is
    // left, so an early or a repeated destruction would fail here.
    EXPECT_EQ(driver().log().count("DEALLOCED _____________ LEVLEL LAYER"), 0);
    driver().pressBack();
    driver().advanceFrames(2);
    EXPECT_EQ(driver().log().count("DEALLOCED _____________ LEVLEL LAYER"), 1);
}

}  // namespace
