// Scripted hints and the tutorial hand: help files, the replay of a bought hint, and restarts.
#include <string>
#include <vector>

#include "core/LevelTables.h"
#include "tests/play/PlayFixture.h"

namespace {

using engine::Vec2;

class HintsTest : public PlayFixture {
protected:
    // Buys a hint on the running level, as the hint button does.
    void buyHint() { layer()->helpCallback(nullptr); }
    bool handShown() const { return layer()->handSprite && layer()->handSprite->isVisible(); }
    // Runs frames until the hand appears; false when it does not within two seconds.
    bool advanceUntilHandShown() {
        for (int frame = 0; frame < 120 && !handShown(); ++frame) driver().advanceFrames(1);
        return handShown();
    }
};

TEST_F(HintsTest, HelpFilesAreReadAsSingleDigitsWhateverSeparatesThem) {
    const struct {
        const char* text;
        std::vector<int32_t> digits;
    } cases[] = {
        {"3020", {3, 0, 2, 0}},
        {"3 0 2 0", {3, 0, 2, 0}},
        {"3,0,2,0", {3, 0, 2, 0}},
        {"3\n0\r\n2\n0\n", {3, 0, 2, 0}},
        {"30 20\n12", {3, 0, 2, 0, 1, 2}},
        {"9-8x7", {9, 8, 7}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeHelp(57, c.text);
        ASSERT_NE(startLevel(57), nullptr);
        EXPECT_EQ(layer()->helpMoves, c.digits);
    }
}

TEST_F(HintsTest, ALevelWithoutAHelpFileHasNoSteps) {
    ASSERT_NE(startLevel(57), nullptr);
    EXPECT_TRUE(layer()->helpMoves.empty());
}

// Level 10 is 0404040 with two moves; its help file holds the two slides that win it.
TEST_F(HintsTest, ABoughtHintRestartsTheLevelAndReplaysOneStepPerAcceptedDrag) {
    writeHelp(10, "1020 5040");
    ASSERT_NE(startLevel(10), nullptr);
    settle();
    drag(0, 1, 0, 0);
    settle();
    ASSERT_EQ(layer()->numberMovesLeft, 1);
    buyHint();
    EXPECT_EQ(layer()->numberMovesLeft, 2) << "the level starts again";
    EXPECT_EQ(boardRows().substr(0, 7), "0404040");
    EXPECT_TRUE(layer()->isHelpOn);
    EXPECT_FALSE(handShown()) << "the first step waits for the first idle frame";
    driver().advanceFrames(1);
    ASSERT_TRUE(handShown());
    EXPECT_TRUE(isRunningTutorial);
    EXPECT_EQ(layer()->handSprite->getPosition(), centre(0, 1));
    driver().advanceSeconds(1.0);
    EXPECT_EQ(layer()->handSprite->getPosition(), centre(0, 2)) << "the hand shows the way in one second";

    drag(0, 1, 0, 2);
    EXPECT_FALSE(handShown());
    EXPECT_EQ(layer()->helpMoves, (std::vector<int32_t>{5, 0, 4, 0}));
    for (int frame = 0; frame < 5; ++frame) {
        driver().advanceFrames(1);
        EXPECT_FALSE(handShown()) << "no step is shown while tiles move";
    }
    ASSERT_TRUE(advanceUntilHandShown());
    for (const SushiSprite* sushi : layer()->board)
        EXPECT_FALSE(sushi && sushi->getNumberOfRunningActions() > 0) << "the step waits until no tile moves";
    EXPECT_EQ(layer()->handSprite->getPosition(), centre(0, 5));

    drag(0, 5, 0, 4);
    EXPECT_FALSE(handShown());
    EXPECT_TRUE(layer()->helpMoves.empty());
    ASSERT_GE(runToEnd(), 0);
    EXPECT_EQ(layer()->numberTilesLeft, 0);
    EXPECT_FALSE(handShown()) << "after the last step the hand stays hidden";
}

TEST_F(HintsTest, ADragThatIgnoresTheSuggestionAdvancesTheReplayToo) {
    writeHelp(10, "102050401");  // two steps; the ninth digit is never used
    ASSERT_NE(startLevel(10), nullptr);
    buyHint();
    ASSERT_TRUE(advanceUntilHandShown());
    // An upward drag that moves nothing: the board is idle again in the frame of the drag.
    driver().touchDown(centre(0, 3));
    driver().touchMove(centre(1, 3));
    EXPECT_EQ(layer()->helpMoves, (std::vector<int32_t>{5, 0, 4, 0, 1}));
    ASSERT_TRUE(handShown()) << "the next step follows at once";
    EXPECT_EQ(layer()->handSprite->getPosition(), centre(0, 5));
    driver().touchUp(centre(1, 3));
    drag(0, 5, 0, 4);
    EXPECT_EQ(layer()->helpMoves, (std::vector<int32_t>{1}));
    driver().advanceSeconds(2);
    EXPECT_FALSE(handShown());
    EXPECT_FALSE(isRunningTutorial);
}

// Level 13's first step (row 1, column 2 down) completes a run: the next step waits until the run
// has exploded and what stood on it has fallen, and is never shown while a tile still moves.
TEST_F(HintsTest, TheNextStepWaitsUntilTheRemovalAndTheFallsAreOver) {
    writeHelp(13, "2120 1000");
    ASSERT_NE(startLevel(13), nullptr);
    buyHint();
    ASSERT_TRUE(advanceUntilHandShown());
    drag(1, 2, 0, 2);
    int frames = 0;
    bool sawTilesMove = false;
    for (; frames < 240 && !handShown(); ++frames) {
        driver().advanceFrames(1);
        bool moving = false;
        for (const SushiSprite* sushi : layer()->board) moving = moving || (sushi && sushi->getNumberOfRunningActions() > 0);
        sawTilesMove = sawTilesMove || moving;
        EXPECT_FALSE(moving && handShown()) << "a step shown while tiles move, frame " << frames;
    }
    ASSERT_TRUE(handShown());
    EXPECT_TRUE(sawTilesMove);
    EXPECT_EQ(plays("break.mp3"), 3) << "the run was removed before the step came";
    EXPECT_EQ(layer()->handSprite->getPosition(), centre(0, 1));
}

// A drag while the hand has faded out ends the step; the next step's hand is seen from its start.
TEST_F(HintsTest, TheNextStepsHandIsOpaqueWhenTheLastOneEndedFaded) {
    writeHelp(10, "1020 5040");
    ASSERT_NE(startLevel(10), nullptr);
    buyHint();
    ASSERT_TRUE(advanceUntilHandShown());
    driver().advanceSeconds(1.3);
    ASSERT_EQ(layer()->handSprite->getOpacity(), 0) << "between its fade-out and its way back";
    drag(0, 1, 0, 2);
    ASSERT_TRUE(advanceUntilHandShown());
    EXPECT_EQ(layer()->handSprite->getOpacity(), 255);
    EXPECT_EQ(layer()->handSprite->getPosition(), centre(0, 5));
}

TEST_F(HintsTest, HelpDigitsAreNotCheckedAgainstTheBoard) {
    writeHelp(10, "8090");
    ASSERT_NE(startLevel(10), nullptr);
    buyHint();
    driver().advanceFrames(1);
    ASSERT_TRUE(handShown());
    EXPECT_EQ(layer()->handSprite->getPosition(), Vec2(585, 184)) << "right of the board";
}

TEST_F(HintsTest, AHintWithoutAHelpFileStillRestartsAndIsSpent) {
    ASSERT_NE(startLevel(57), nullptr);
    settle();
    const int hints = layer()->hintCount;
    buyHint();
    EXPECT_EQ(layer()->hintCount, hints - 1);
    EXPECT_EQ(StageManager::getCurentHint(), hints - 1);
    EXPECT_EQ(layer()->numberMovesLeft, levelSteps[57]);
    driver().advanceSeconds(1);
    EXPECT_FALSE(handShown());
}

TEST_F(HintsTest, TheTutorialHandLoopsThroughTheLevelWhateverThePlayerDoes) {
    ASSERT_NE(startLevel(2), nullptr);  // the move of row 1 from column 3 to column 2
    // A second move keeps the level going after the drag below; its end would take the hand away.
    layer()->initMatrix(2, levelLayouts[1], 2);
    ASSERT_TRUE(handShown());
    EXPECT_EQ(layer()->handSprite->getPosition(), centre(1, 3));
    EXPECT_EQ(tutorialRow1, 1);
    EXPECT_EQ(tutorialCol1, 3);
    EXPECT_EQ(tutorialRow2, 1);
    EXPECT_EQ(tutorialCol2, 2);
    driver().advanceSeconds(1.0);
    EXPECT_EQ(layer()->handSprite->getPosition(), centre(1, 2));
    drag(1, 3, 1, 4);  // not the demonstrated move
    // One round of the loop lasts 1.7 s: to the destination, fade out, wait, back, fade in.
    bool backAtStart = false, atDestinationAgain = false;
    for (int frame = 0; frame < 2 * 102 && !atDestinationAgain; ++frame) {
        driver().advanceFrames(1);
        backAtStart = backAtStart || layer()->handSprite->getPosition() == centre(1, 3);
        atDestinationAgain = backAtStart && layer()->handSprite->getPosition() == centre(1, 2);
    }
    EXPECT_TRUE(atDestinationAgain) << "the hand went back to its start and round again";
    EXPECT_TRUE(handShown());
    EXPECT_FALSE(layer()->isHelpOn);
}

// The tutorial of levels 1 to 6 and a hint step loop the hand alike: 1.0 s to the destination,
// 0.2 s fading out, 0.2 s waiting, 0.2 s back to the start, 0.1 s fading in.
TEST_F(HintsTest, TheHandLoopsWithTheSameStepsForTheTutorialAndAHint) {
    const struct {
        const char* name;
        int level;
        const char* help;
        Vec2 from, to;
    } cases[] = {
        {"the tutorial of level 2", 2, "", centre(1, 3), centre(1, 2)},
        {"a hint step of level 10", 10, "1050", centre(0, 1), centre(0, 5)},
    };
    // Each moment lies inside one step of the loop, so a step of the wrong length shows.
    const struct {
        int frame;  // frames since the hand was placed
        float along;  // how far from `from` to `to`, 0 to 1
        int lowestOpacity, highestOpacity;
    } moments[] = {
        {30, 0.5f, 255, 255},  {66, 1.0f, 100, 155}, {78, 1.0f, 0, 0},     {90, 0.5f, 0, 0},
        {99, 0.0f, 100, 155},  {105, 0.05f, 255, 255}, {150, 0.8f, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.help) writeHelp(c.level, c.help);
        ASSERT_NE(startLevel(c.level), nullptr);
        if (*c.help) {
            buyHint();
            ASSERT_TRUE(advanceUntilHandShown());
        } else {
            layer()->initMatrix(c.level);
        }
        engine::Sprite* hand = layer()->handSprite;
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->getParent(), layer()->boardNode);
        EXPECT_EQ(hand->getLocalZOrder(), 10) << "above the tiles";
        EXPECT_EQ(hand->getPosition(), c.from);
        int frame = 0;
        for (const auto& m : moments) {
            SCOPED_TRACE("frame " + std::to_string(m.frame));
            driver().advanceFrames(m.frame - frame);
            frame = m.frame;
            const Vec2 expected = c.from + (c.to - c.from) * m.along;
            EXPECT_NEAR(hand->getPosition().x, expected.x, 0.01f);
            EXPECT_NEAR(hand->getPosition().y, expected.y, 0.01f);
            EXPECT_GE(hand->getOpacity(), m.lowestOpacity);
            EXPECT_LE(hand->getOpacity(), m.highestOpacity);
            EXPECT_TRUE(hand->isVisible());
        }
    }
}

// Nothing of a board that is still falling or exploding may reach the board that replaces it.
TEST_F(HintsTest, ARestartInTheMiddleOfARemovalOrAFallStartsACleanBoard) {
    const struct {
        const char* name;
        int framesAfterMove;
    } cases[] = {
        {"during the slide", 5},
        {"during the removal", 20},
        {"during the fall after the removal", 39},
    };
    // The slide makes a run of three in row 0; the two tiles stacked on its end fall after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(startLevel(10), nullptr);
        layer()->initMatrix(10, "0404400/0000100/0000200", 2);
        settle();
        drag(0, 1, 0, 2);
        driver().advanceFrames(c.framesAfterMove - 2);
        ASSERT_FALSE(layer()->isBoardAtRest());
        buyHint();
        EXPECT_EQ(layer()->numberTilesLeft, 3) << "level 10 as the catalogue has it";
        driver().advanceSeconds(3);
        EXPECT_EQ(boardRows().substr(0, 7), "0404040");
        EXPECT_EQ(layer()->numberTilesLeft, 3);
        EXPECT_EQ(layer()->numberMovesLeft, 2);
        EXPECT_EQ(layer()->boardNode->getChildrenCount(), 4u) << "three tiles and the hand";
        expectTilesInPlace();
        drag(0, 1, 0, 2);
        EXPECT_EQ(layer()->numberMovesLeft, 1) << "touches work on the new board";
    }
}

TEST_F(HintsTest, AFingerOnATileOfTheOldBoardMovesNothingOnTheNewOne) {
    ASSERT_NE(startLevel(10), nullptr);
    settle();
    driver().touchDown(centre(0, 1));
    buyHint();
    EXPECT_EQ(layer()->pickedTile, nullptr) << "no reference into the old board is kept";
    driver().advanceFrames(2);
    driver().touchMove(centre(0, 2));
    driver().touchUp(centre(0, 2));
    EXPECT_EQ(plays("move.mp3"), 0);
    EXPECT_EQ(layer()->numberMovesLeft, 2);
    EXPECT_EQ(boardRows().substr(0, 7), "0404040");
}

}  // namespace
