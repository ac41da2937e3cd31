/*
 * Runs the pack selection screen without a player and checks which packs are open, how the dots
 * follow the pages, and where taps and the back key lead. A test stores the highest level first
 * and then builds the screen, because the locks are settled from the level read at that moment.
 * Helpers find the page view and the pack buttons by walking the child nodes, so they depend on
 * the order in which children were added. Swipes and taps then go through the driver, and frames
 * must be advanced before the result is checked. The global currentPage is shared between screens,
 * so it is compared with the page view's own index.
 */
#include "screens/LevelMenuLayer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/menus/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "engine/text/Label.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Layout.h"
#include "engine/widgets/PageView.h"
#include "screens/LevelLayer.h"
#include "screens/MainScene.h"
#include "tests/screens/GameScreenFixture.h"

namespace {

using engine::Vec2;

constexpr int kSlideFrames = 18;  // the page view's 0.3 s slide at 60 frames per second

// Packs are numbered from 1 and pages from 0 throughout: packButton takes a pack, dotX takes a
// page.
class LevelMenuLayerTest : public GameScreenFixture {
protected:
    // Stores the level before the scene is created; the other way round the screen would be built
    // from the old progress. The result is null when the running scene's only child is some other
    // screen.
    LevelMenuLayer* open(int highestLevel) {
        store()->setIntegerForKey("level", highestLevel);
        show(LevelMenuLayer::createScene());
        return runningScreen<LevelMenuLayer>();
    }

    // Returns the first child that is a page view, or null if there is none. packButton uses the
    // result unchecked, so the screen passed in must have one.
    static engine::ui::PageView* pageView(LevelMenuLayer* screen) {
        for (engine::Node* child : screen->getChildren())
            if (auto* view = dynamic_cast<engine::ui::PageView*>(child)) return view;
        return nullptr;
    }

    // Pack 3 is read from page index 2. The button has to be the last child added to its page; if
    // the last child is of another type the cast gives null, which the first test asserts against.
    static engine::ui::Button* packButton(LevelMenuLayer* screen, int pack) {
        engine::ui::Layout* page = pageView(screen)->getPages().at(pack - 1);
        return dynamic_cast<engine::ui::Button*>(page->getChildren().back());
    }

    // Swipes one page to the left, starting on the pack in front, and waits for the pages to rest.
    void swipeLeft() {
        driver().touchDown({400, 400});
        // Two moves of 150 units carry the finger from x = 400 to x = 100. The frames advanced
        // afterwards let the slide end, since the tests compare page indexes and marker positions
        // at rest.
        driver().touchMove({250, 400});
        driver().touchMove({100, 400});
        driver().touchUp({100, 400});
        driver().advanceFrames(kSlideFrames);
    }

    // The first dot stands at 480 * 0.37 = 177.6 and each further page adds 25, so page 2 gives
    // 227.6. The sum is made in double and narrowed to float once, at the end.
    static float dotX(int page) { return static_cast<float>(480 * 0.37 + 25 * page); }
};

// Pack p opens once the highest level reaches 120 * (p - 1). The cases sit on both sides of the
// steps: 119 leaves one pack open and 120 opens the second, 359 is one short of the fourth, 480
// opens the fifth, and 601 adds nothing more.
TEST_F(LevelMenuLayerTest, PacksOpenWhenTheLastLevelOfThePackBeforeIsReached) {
    const struct {
        int highestLevel;
        int openPacks;
    } cases[] = {{1, 1}, {119, 1}, {120, 2}, {239, 2}, {240, 3}, {359, 3}, {480, 5}, {601, 5}};
    for (const auto& c : cases) {
        LevelMenuLayer* screen = open(c.highestLevel);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(pageView(screen)->getPages().size(), 5u);
        for (int pack = 1; pack <= 5; ++pack) {
            engine::ui::Button* button = packButton(screen, pack);
            ASSERT_NE(button, nullptr);
            // Children are placed relative to their button, so the expected positions below derive
            // from the button's size and not from the screen.
            const engine::Size size = button->getContentSize();
            EXPECT_EQ(button->getPosition(), Vec2(240, 400));
            engine::Label* number = nullptr;
            engine::Sprite* lock = nullptr;
            for (engine::Node* child : button->getChildren()) {
                if (auto* label = dynamic_cast<engine::Label*>(child)) number = label;
                // The button's own picture is a sprite child as well; the scale of 3.5 is what
                // singles out the lock.
                if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->getScale() == 3.5f)
                    lock = sprite;
            }
            // With level 240 three packs are open, so packs 1 to 3 must carry a number and no
            // lock, and packs 4 and 5 a lock and no number. Checking both sides catches a pack
            // that shows the two together.
            const bool open = pack <= c.openPacks;
            if (open) {
                ASSERT_NE(number, nullptr) << c.highestLevel << " pack " << pack;
                EXPECT_EQ(number->getString(), std::to_string(pack));
                EXPECT_EQ(number->getFontSize(), 100);
                EXPECT_EQ(number->getPosition(), Vec2(size.width / 2, size.height / 2));
                EXPECT_EQ(lock, nullptr);
            } else {
                ASSERT_NE(lock, nullptr) << c.highestLevel << " pack " << pack;
                EXPECT_EQ(lock->getPosition(), Vec2(size.width / 2, size.height / 2 + 20));
                EXPECT_EQ(number, nullptr);
            }
        }
    }
}

TEST_F(LevelMenuLayerTest, FiveDotsWithTheMarkerOnTheFirst) {
    LevelMenuLayer* screen = open(1);
    // Sprites are matched by the cached frame they show. The marker shows dot_1.png instead, so it
    // is not counted among the five.
    auto* dotFrame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("dot_2.png");
    std::vector<Vec2> dots;
    for (engine::Node* child : screen->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->getSpriteFrame() == dotFrame)
            dots.push_back(sprite->getPosition());
    const std::vector<Vec2> expected = {{177.6f, 150}, {202.6f, 150}, {227.6f, 150}, {252.6f, 150}, {277.6f, 150}};
    EXPECT_EQ(dots, expected);
    EXPECT_EQ(screen->getCurrentDot()->getPosition(), Vec2(177.6f, 150));
    // Being the last child, the marker is drawn over the dot it stands on.
    EXPECT_EQ(screen->getChildren().back(), screen->getCurrentDot());
}

TEST_F(LevelMenuLayerTest, SwipingMovesTheMarkerToThePageInFront) {
    // Level 601 opens all five packs, so a swipe mistaken for a tap would leave this screen and
    // fail the last check.
    LevelMenuLayer* screen = open(601);
    swipeLeft();
    EXPECT_EQ(pageView(screen)->getCurrentPageIndex(), 1);
    EXPECT_EQ(currentPage, 1);
    EXPECT_EQ(screen->getCurrentDot()->getPosition(), Vec2(dotX(1), 150));
    swipeLeft();
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(screen->getCurrentDot()->getPosition(), Vec2(227.6f, 150));
    // A swipe that began on a pack opens nothing.
    EXPECT_EQ(runningScreen<LevelMenuLayer>(), screen);
}

// A new pack screen opens on the first pack; the marker points at it, not at the page last seen.
TEST_F(LevelMenuLayerTest, ANewPackScreenMarksTheFirstPackWhateverPageWasSeenLast) {
    open(601);
    swipeLeft();
    swipeLeft();
    // Makes sure the shared page index really is 2 before the second screen is built; otherwise
    // the zero expected below would prove nothing.
    ASSERT_EQ(currentPage, 2);
    LevelMenuLayer* screen = open(601);
    EXPECT_EQ(pageView(screen)->getCurrentPageIndex(), 0);
    EXPECT_EQ(currentPage, 0);
    EXPECT_EQ(screen->getCurrentDot()->getPosition(), Vec2(dotX(0), 150));
}

// The first level of a pack is 120 * (pack - 1) + 1, which gives 1, 241 and 481 for packs 1, 3 and
// 5.
TEST_F(LevelMenuLayerTest, TappingAnOpenPackOpensTheGridAtItsFirstLevel) {
    const struct {
        int highestLevel;
        int pack;
        int firstLevel;
    } cases[] = {{1, 1, 1}, {240, 3, 241}, {601, 5, 481}};
    for (const auto& c : cases) {
        open(c.highestLevel);
        // Runs pack - 1 times: not at all for pack 1, four times for pack 5. The wanted button
        // then rests at (240, 400), where the tap lands.
        for (int page = 1; page < c.pack; ++page) swipeLeft();
        driver().tap({240, 400});
        driver().advanceFrames(1);
        LevelLayer* grid = runningScreen<LevelLayer>();
        ASSERT_NE(grid, nullptr) << c.pack;
        EXPECT_EQ(grid->getPageIndex(), 0);
        // The grid's entries are tagged with their level numbers, so finding this tag shows that
        // the right pack was opened.
        auto* first = grid->getLevelMenu()->getChildByTag(c.firstLevel);
        ASSERT_NE(first, nullptr) << c.pack;
        // The entry's position is relative to the level menu, hence the conversion before
        // comparing it with a point on the screen.
        EXPECT_EQ(grid->getLevelMenu()->convertToWorldSpace(first->getPosition()), Vec2(96, 640));
        EXPECT_TRUE(driver().audio().plays().empty());
    }
}

// Level 1 opens only the first pack, so one swipe brings a locked one under the tap.
TEST_F(LevelMenuLayerTest, ALockedPackIgnoresTaps) {
    LevelMenuLayer* screen = open(1);
    swipeLeft();
    driver().tap({240, 400});
    driver().advanceFrames(2);
    EXPECT_EQ(runningScreen<LevelMenuLayer>(), screen);
}

// The lock follows the level read when the screen was built.
TEST_F(LevelMenuLayerTest, ProgressMadeAfterTheScreenWasBuiltOpensNothing) {
    LevelMenuLayer* screen = open(1);
    // A level of 240 would open pack 3 if it were read again at the tap. Two swipes bring exactly
    // that pack to the front, and it must still be locked.
    store()->setIntegerForKey("level", 240);
    swipeLeft();
    swipeLeft();
    driver().tap({240, 400});
    driver().advanceFrames(2);
    EXPECT_EQ(runningScreen<LevelMenuLayer>(), screen);
}

// Title, back button, dots and marker are placed by their pictures and drawn in the order built.
TEST_F(LevelMenuLayerTest, FurnitureStandsWhereItsPicturesPutItInTheOrderBuilt) {
    LevelMenuLayer* screen = open(1);
    ASSERT_NE(screen, nullptr);
    const std::vector<engine::Node*>& children = screen->getChildren();
    // The fixed indexes below rely on this count, so a mismatch ends the test before children[8]
    // is read.
    ASSERT_EQ(children.size(), 9u) << "page view, title, back menu, five dots and the marker";

    auto* view = dynamic_cast<engine::ui::PageView*>(children[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getContentSize(), engine::Size(480, 800));
    ASSERT_NE(view->getBackGroundImage(), nullptr);
    EXPECT_EQ(view->getBackGroundImage()->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("bg_home.jpg"));

    ASSERT_TRUE(showsFrame(children[1], "title_game_select.png"));
    // An anchor at the middle of the top edge, placed at (240, 800), makes the title hang from the
    // top of the 480 by 800 screen, centred.
    EXPECT_EQ(children[1]->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_EQ(children[1]->getPosition(), Vec2(240, 800));
    expectBackMenu(children[2]);
    for (size_t i = 3; i < 8; ++i) EXPECT_TRUE(showsFrame(children[i], "dot_2.png")) << i;
    EXPECT_EQ(children[8], screen->getCurrentDot());
    EXPECT_TRUE(showsFrame(screen->getCurrentDot(), "dot_1.png"));

    // A locked pack carries the lock picture; an open one its number in the default white.
    engine::ui::Button* locked = packButton(screen, 2);
    // With exactly two children, the last one must be the lock and not the button's picture.
    ASSERT_EQ(locked->getChildrenCount(), 2u) << "the button's picture and the lock";
    auto* lock = dynamic_cast<engine::Sprite*>(locked->getChildren().back());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("locked.png"));
    auto* number = dynamic_cast<engine::Label*>(packButton(screen, 1)->getChildren().back());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getFontFile(), "Cookies.ttf");
    EXPECT_EQ(number->getTextColor(), engine::Color4B::WHITE);
    EXPECT_EQ(number->getOutlineWidth(), 0);
}

// A picture that cannot be loaded makes the set-up fail instead of crashing; the grid that asked
// for the packs stays.
TEST_F(LevelMenuLayerTest, WithoutItsPicturesNoPackScreenIsBuiltAndTheGridStays) {
    // The grid is built while its pictures can still be loaded; only the pack screen has to do
    // without.
    show(LevelLayer::createScene(1, true));
    LevelLayer* grid = runningScreen<LevelLayer>();
    ASSERT_NE(grid, nullptr);
    withPicturesMissing([&] {
        EXPECT_EQ(LevelMenuLayer::createScene(), nullptr);
        // The back key makes the grid ask for the pack screen. As that cannot be built, the same
        // grid object must still be running a frame later.
        driver().pressBack();
        driver().advanceFrames(1);
        EXPECT_EQ(runningScreen<LevelLayer>(), grid);
    });
    // A successful build asks for the banner once, as the next test shows, so zero means that
    // neither failed attempt got that far.
    EXPECT_EQ(hostCallCount("showAd"), 0);
}

TEST_F(LevelMenuLayerTest, BuildingAsksForTheBanner) {
    open(1);
    EXPECT_EQ(hostCallCount("showAd"), 1);
    EXPECT_EQ(hostCallCount("hideAd"), 0);
}

TEST_F(LevelMenuLayerTest, BackButtonAndBackKeyGoHomeAndTheScreenLogsItsEnd) {
    for (bool byKey : {false, true}) {
        // Cleared in each round so that the count of one below belongs to this round's screen
        // alone.
        driver().log().clear();
        open(1);
        if (byKey) driver().pressBack();
        else driver().tap({20 + 32, 800 - 20 - 32});
        driver().advanceFrames(2);
        EXPECT_NE(runningScreen<MainScene>(), nullptr) << byKey;
        // The text is matched exactly as the screen logs it, spelling included, so the two must
        // change together.
        EXPECT_EQ(driver().log().count("DEALLOCE ________________ LEVLE MENU LAYER"), 1) << byKey;
        EXPECT_EQ(driver().audio().countPlays("click.mp3"), 0) << byKey;
    }
}

}  // namespace
