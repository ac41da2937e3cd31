// The play screen around the board: furniture, level and hint texts, the moves counter, the hint
// button, the daily check at setup and leaving the screen.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "tests/play/PlayFixture.h"

namespace {

using engine::Vec2;

// Starts the play screen on catalogue levels and compares its labels, buttons, popups and drawing
// order with expected values. Stored settings such as the hint count, the sound switch and the day
// of the last check are written before startLevel, because setting up the screen reads them.
// Buttons are pressed through real taps at their place on the screen, and the effects are read
// from the layer, the settings store, the played sounds and the recorded host calls. Drawing order
// comes from the last rendered frame, so a frame has to run after a change before it is examined.
const engine::Color4B kOutline(106, 162, 171, 255);

class PlayLayerHudTest : public PlayFixture {
protected:
    // The menu is addressed by position, hint button first and back button second, and the cast is
    // unchecked; adding an item in front of them would redirect both helpers.
    engine::MenuItemSprite* hintButton() const { return static_cast<engine::MenuItemSprite*>(layer()->hudMenu->getChildren()[0]); }
    engine::MenuItemSprite* backButton() const { return static_cast<engine::MenuItemSprite*>(layer()->hudMenu->getChildren()[1]); }
    // Taps the middle of a HUD button.
    void press(const engine::Node* button) {
        const engine::Size size = button->getContentSize();
        // Half the size is added because the buttons are anchored at their lower left corner, and
        // their position serves as a screen position because the menu sits at (0, 0). The hint
        // button at (396, 728), 64 wide and high, is tapped at (428, 760).
        driver().tap(button->getPosition() + Vec2(size.width / 2, size.height / 2));
    }
    // Puts a popup panel into the end-of-level layer and shows the layer.
    engine::Sprite* showEndPanel() {
        engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName("bg_pop_exit.png");
        if (!panel) return nullptr;
        layer()->endLayer->addChild(panel);
        layer()->endLayer->setVisible(true);
        return panel;
    }
    // Where `node` drew in the last frame, counted in draw commands; -1 when it did not draw.
    long drawIndex(const engine::Node* node) {
        const auto& frame = driver().backend().lastFrame();
        // Commands are matched by the node that issued them. A button's picture is a child node,
        // so callers pass that child and not the button.
        const auto found = std::find_if(frame.begin(), frame.end(), [&](const engine::DrawCommand& command) { return command.source == node; });
        return found == frame.end() ? -1 : found - frame.begin();
    }
    void expectHudStyle(const engine::Label* label, float size) const {
        EXPECT_EQ(label->getFontFile(), "Cookies.ttf");
        EXPECT_EQ(label->getFontSize(), size);
        EXPECT_EQ(label->getTextColor(), engine::Color4B::WHITE);
        EXPECT_EQ(label->getOutlineColor(), kOutline);
        EXPECT_EQ(label->getOutlineWidth(), 2);
    }
};

TEST_F(PlayLayerHudTest, TheFurnitureIsPlacedByItsPictures) {
    ASSERT_NE(startLevel(12), nullptr);
    // 96-pixel buttons and the 210 x 140 panel at the content scale factor 1.5.
    const struct {
        // At scale factor 1.5 a 96-pixel button measures 64 units and the 140-pixel panel about
        // 93.33, which puts the panel's centre at about 753.33. Positions of the two counter
        // labels are relative to their parents, which are checked after the loop.
        const char* name;
        const engine::Node* node;
        Vec2 position;
        Vec2 anchor;
    } nodes[] = {
        {"back button", backButton(), {20, 800 - 64 - 8}, {0, 0}},
        {"hint button", hintButton(), {480 - 64 - 20, 800 - 64 - 8}, {0, 0}},
        {"hint count on the hint button", layer()->hintLabel, {64 - 10, 20}, {0.5f, 0.5f}},
        {"level label", layer()->levelLabel, {0, 800 - 130}, {0, 0}},
        {"moves panel", layer()->movesPanel, {240, 800 - 140 / 1.5f / 2}, {0.5f, 0.5f}},
        {"moves left on the panel", layer()->movesLabel, {70, 140 / 1.5f / 2 - 10}, {0.5f, 0.5f}},
        {"end-of-level popup layer", layer()->endLayer, {240, 400}, {0.5f, 0.5f}},
        {"daily popup layer", layer()->dailyLayer, {240, 400}, {0.5f, 0.5f}},
        {"board", layer()->boardNode, {0, 0}, {0, 0}},
        {"menu", layer()->hudMenu, {0, 0}, {0.5f, 0.5f}},
    };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.name);
        EXPECT_FLOAT_EQ(n.node->getPosition().x, n.position.x);
        EXPECT_FLOAT_EQ(n.node->getPosition().y, n.position.y);
        EXPECT_EQ(n.node->getAnchorPoint(), n.anchor);
    }
    EXPECT_EQ(layer()->hintLabel->getParent(), hintButton());
    EXPECT_EQ(layer()->movesLabel->getParent(), layer()->movesPanel);
    EXPECT_EQ(layer()->dailyLayer->getContentSize(), engine::Size(375, 270));
    EXPECT_FALSE(layer()->endLayer->isVisible());
    EXPECT_FALSE(layer()->dailyLayer->isVisible());
    EXPECT_TRUE(layer()->hudMenu->isVisible());
    // With tiles 68 wide, the first cell's centre is (-1 + 34, 150 + 34) = (33, 184), the point
    // from which the fixture's centre() counts. Moving the origin means changing that helper too.
    EXPECT_EQ(layer()->boardOriginX, -1.0f);
    EXPECT_EQ(layer()->boardOriginY, 150.0f);
    const engine::Node* background = layer()->getChildren().front();
    EXPECT_EQ(background->getLocalZOrder(), -1);
    EXPECT_EQ(background->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(background->getContentSize(), engine::Size(480, 800));
}

TEST_F(PlayLayerHudTest, TheLevelLabelNamesTheLevelOnTheBoard) {
    ASSERT_NE(startLevel(37), nullptr);
    EXPECT_EQ(layer()->levelLabel->getString(), "Lv:37");
    expectHudStyle(layer()->levelLabel, 32);
    EXPECT_EQ(layer()->levelLabel->getLocalZOrder(), 10);
    // Changes the level on the same layer, without a new scene, so the existing screen has to
    // refresh its label.
    layer()->initMatrix(601);
    EXPECT_EQ(layer()->levelLabel->getString(), "Lv:601");
}

TEST_F(PlayLayerHudTest, TheHintCountShowsNothingAtZeroHints) {
    const struct {
        int stored;
        const char* shown;
    } cases[] = {{0, ""}, {1, "1"}, {5, "5"}, {23, "23"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Saved before the screen opens, since the layer takes its hintCount from the store at
        // setup.
        StageManager::saveCurentHint(c.stored);
        ASSERT_NE(startLevel(12), nullptr);
        EXPECT_EQ(layer()->hintCount, c.stored);
        EXPECT_EQ(layer()->hintLabel->getString(), c.shown);
        expectHudStyle(layer()->hintLabel, 20);
    }
}

TEST_F(PlayLayerHudTest, TheMovesCounterCountsDownToZeroAndEachLevelStartsAFreshOne) {
    ASSERT_NE(startLevel(22), nullptr);  // three moves
    EXPECT_EQ(layer()->movesLabel->getString(), "3");
    expectHudStyle(layer()->movesLabel, 50);
    layer()->createNumberLeft(1);
    layer()->removeStepLeft();
    // The second step finds the counter already at 0 and must leave it there: 1, 0, 0.
    layer()->removeStepLeft();
    EXPECT_EQ(layer()->movesLabel->getString(), "0");
    EXPECT_EQ(layer()->movesShown, 0);
    layer()->initMatrix(215);  // four moves
    // A single child shows that the old counter label was replaced and not covered by a second
    // one.
    ASSERT_EQ(layer()->movesPanel->getChildrenCount(), 1u);
    EXPECT_EQ(layer()->movesLabel->getString(), "4");
    EXPECT_EQ(layer()->movesShown, 4);
}

TEST_F(PlayLayerHudTest, TheHintButtonActsOnlyAboveTheTutorialLevelsAndOutsideAReplay) {
    const struct {
        const char* name;
        int level;
        int hints;
        bool soundOn;
        bool replaying;  // a hint is already being replayed
        int clicks;
        int interstitials;
        int hintsAfter;
        const char* shownAfter;
        bool restarted;
    } cases[] = {
        {"a tutorial level", 6, 5, true, false, 0, 0, 5, "5", false},
        {"during a replay", 10, 5, true, true, 0, 0, 4, "4", false},
        {"no hints left", 10, 0, true, false, 1, 1, 0, "", false},
        {"the last hint", 10, 1, true, false, 1, 0, 0, "", true},
        {"a hint with sound off", 10, 3, false, false, 0, 0, 2, "2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StageManager::saveCurentHint(c.hints);
        StageManager::setSoundPlay(c.soundOn);
        ASSERT_NE(startLevel(c.level), nullptr);
        // Starting the replay spends a hint itself, which is why this case begins with 5 hints and
        // expects 4 although the press does nothing.
        if (c.replaying) layer()->helpCallback(nullptr);
        settle();
        drag(0, 1, 0, 0);  // spends a move; a restart gives it back
        settle();
        const int movesBefore = layer()->numberMovesLeft;
        // Drops the sounds of the drag and of the replay's start, so that the clicks counted below
        // come from the press. Host calls are kept for the whole test, so they are measured as a
        // difference instead.
        driver().audio().clear();
        const int interstitialsBefore = hostCallCount("showInterstitialAd");
        press(hintButton());
        EXPECT_EQ(plays("click.mp3"), c.clicks);
        EXPECT_EQ(hostCallCount("showInterstitialAd") - interstitialsBefore, c.interstitials);
        EXPECT_EQ(layer()->hintCount, c.hintsAfter);
        EXPECT_EQ(StageManager::getCurentHint(), c.hintsAfter);
        EXPECT_EQ(layer()->hintLabel->getString(), c.shownAfter);
        // The drag brought the moves one below the level's full number, so a restart shows as one
        // more than movesBefore. With no hints left the press clicks and asks for an interstitial,
        // but the board and its moves stay.
        EXPECT_EQ(layer()->numberMovesLeft, c.restarted ? movesBefore + 1 : movesBefore);
        EXPECT_EQ(layer()->isHelpOn, c.restarted || c.replaying);
    }
}

TEST_F(PlayLayerHudTest, AfterARestartTheHintButtonWorksAgain) {
    ASSERT_NE(startLevel(10), nullptr);
    press(hintButton());
    ASSERT_TRUE(layer()->isHelpOn);
    layer()->initMatrix(layer()->currentLevel);  // as Retry does
    EXPECT_FALSE(layer()->isHelpOn);
    press(hintButton());
    EXPECT_TRUE(layer()->isHelpOn);
    // Two accepted presses take the count from 5 to 3; the restart between them does not give a
    // hint back.
    EXPECT_EQ(layer()->hintCount, 3);
    EXPECT_EQ(plays("click.mp3"), 2);
}

TEST_F(PlayLayerHudTest, EveryLevelStartHidesTheBannerAd) {
    ASSERT_NE(startLevel(12), nullptr);
    // Opening the screen already counts as one level start, and the restart below adds the second.
    EXPECT_EQ(hostCallCount("hideAd"), 1);
    layer()->initMatrix(13);
    EXPECT_EQ(hostCallCount("hideAd"), 2);
}

TEST_F(PlayLayerHudTest, ANewDayOpensTheDailyPopupUnlessTwentyHintsAreHeld) {
    const struct {
        int hints;
        bool popup;
    } cases[] = {{5, true}, {19, true}, {20, false}, {40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hints);
        // The previous round stored today's date, so without this the next start would find the
        // day already checked and open no popup.
        forgetDailyCheck();
        StageManager::saveCurentHint(c.hints);
        ASSERT_NE(startLevel(12), nullptr);
        EXPECT_EQ(numDaily, 1);
        EXPECT_EQ(layer()->isPopupShown, c.popup);
        EXPECT_EQ(layer()->dailyLayer->isVisible(), c.popup);
        EXPECT_TRUE(layer()->hudMenu->isVisible()) << "the level start shows the HUD buttons again";
        const LocalDate today = GameClock::today();
        EXPECT_EQ(store()->getIntegerForKey("year", 0), today.year) << "the day is counted either way";
        EXPECT_EQ(store()->getIntegerForKey("day", -1), today.dayOfYear);
    }
}

TEST_F(PlayLayerHudTest, TheLevelLabelIsDrawnAbovePopups) {
    ASSERT_NE(startLevel(12), nullptr);
    const engine::Sprite* panel = showEndPanel();
    ASSERT_NE(panel, nullptr);
    driver().advanceFrames(1);
    // A node that was not drawn has index -1 and would pass as drawn earliest, so presence is
    // asserted before the order is compared.
    ASSERT_GE(drawIndex(panel), 0);
    ASSERT_GE(drawIndex(layer()->levelLabel), 0);
    ASSERT_GE(drawIndex(layer()->movesPanel), 0);
    EXPECT_GT(drawIndex(layer()->levelLabel), drawIndex(panel));
    EXPECT_GT(drawIndex(panel), drawIndex(layer()->movesPanel));
}

// Background below everything; board, HUD menu, moves panel, end popup and daily popup in the order
// they were added; the level label above them all.
TEST_F(PlayLayerHudTest, TheScreenDrawsItsPartsInTheirOrderOfAddition) {
    // Makes the setup open the daily popup, which otherwise stays hidden and would have no place
    // in the drawing order.
    forgetDailyCheck();
    ASSERT_NE(startLevel(12), nullptr);
    ASSERT_TRUE(layer()->dailyLayer->isVisible());
    const engine::Sprite* endPanel = showEndPanel();
    ASSERT_NE(endPanel, nullptr);
    driver().advanceFrames(1);
    const struct {
        const char* name;
        const engine::Node* node;
    } parts[] = {
        {"background", layer()->getChildren().front()},
        {"a tile", layer()->board[2]},
        {"the hint button", hintButton()->getChildren().front()},
        {"the back button", backButton()->getChildren().front()},
        {"the moves panel", layer()->movesPanel},
        {"the end popup", endPanel},
        {"the daily popup", layer()->dailyLayer->getChildren().front()},
        {"the level label", layer()->levelLabel},
    };
    for (const auto& part : parts) EXPECT_GE(drawIndex(part.node), 0) << part.name << " is drawn";
    // Comparing neighbours is enough: if each part is drawn before the next, the whole list is in
    // order.
    for (size_t i = 1; i < std::size(parts); ++i)
        EXPECT_LT(drawIndex(parts[i - 1].node), drawIndex(parts[i].node)) << parts[i - 1].name << " before " << parts[i].name;
}

// A failed set-up leaves nothing behind: no scene, and no tick or key handler of the half-built
// screen that a later frame or the back key could reach.
TEST_F(PlayLayerHudTest, WithoutItsPicturesTheScreenIsNotMadeAndLeavesNothingBehind) {
    // The picture is removed from the temporary asset root, where it is a symbolic link, so the
    // generated asset itself stays.
    const struct {
        const char* name;
        std::function<void()> takeAway;
    } cases[] = {
        {"the background picture",
         [] { std::filesystem::remove(engine::FileUtils::getInstance()->getAssetRoot() + "/bg_play.jpg"); }},
        {"the atlas of the buttons and the moves panel", [] { engine::SpriteFrameCache::getInstance()->removeAll(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty scene gives the failed setup a known running scene, which must still be the
        // same object at the end.
        driver().runScene(engine::Scene::create());
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        c.takeAway();
        EXPECT_EQ(PlayLayer::createScene(12), nullptr);
        // The frames would run a leftover tick and the back key would reach a leftover handler;
        // either would then act on a layer that was not completed.
        driver().advanceFrames(2);
        driver().pressBack();
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), running);
    }
}

TEST_F(PlayLayerHudTest, LeavingTheScreenFreesEveryTile) {
    ASSERT_NE(startLevel(601), nullptr);
    driver().advanceFrames(1);
    // Read before the scene is replaced, because the layer goes with its scene. The log is cleared
    // next, so the count covers just the tiles freed by leaving, one log entry for each.
    const int tiles = layer()->numberTilesLeft;
    driver().log().clear();
    driver().runScene(engine::Scene::create());
    EXPECT_EQ(driver().log().count("DEALLCOED _____________SHUSHI"), tiles);
}

}  // namespace
