// The move cycle: gravity, cascades, touches during the tick's animations and the end of a level.
#include <string>

#include "core/LevelTables.h"
#include "tests/play/PlayFixture.h"

namespace {

class TickTest : public PlayFixture {
protected:
    // Frames from the frame of the drag's move until the end of the level is requested.
    int framesFromMoveToEnd(int row, int col, int toRow, int toCol) {
        driver().touchDown(centre(row, col));
        driver().touchMove(centre(toRow, toCol));
        const int frames = runToEnd();
        driver().touchUp(centre(toRow, toCol));
        return frames;
    }
};

TEST_F(TickTest, EachTutorialLevelIsWonByItsDemonstratedMove) {
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_NE(startLevel(level), nullptr);
        settle();
        const int start = tutorialCells[2 * (level - 1)], destination = tutorialCells[2 * (level - 1) + 1];
        drag(start / 7, start % 7, destination / 7, destination % 7);
        EXPECT_EQ(layer()->numberMovesLeft, 0);
        ASSERT_GE(runToEnd(), 0) << "the end of the level is requested";
        EXPECT_EQ(layer()->numberTilesLeft, 0);
        EXPECT_EQ(boardRows(), "0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000");
    }
}

TEST_F(TickTest, LevelOneIsWonHalfASecondOfIdleFramesAfterItsTilesHaveGone) {
    ASSERT_NE(startLevel(1), nullptr);
    settle();
    drag(0, 1, 0, 2);
    int framesToClear = 0;
    while (layer()->numberTilesLeft > 0 && framesToClear < 120) {
        driver().advanceFrames(1);
        ++framesToClear;
    }
    ASSERT_EQ(layer()->numberTilesLeft, 0);
    EXPECT_FALSE(layer()->isGameOver);
    const int grace = runToEnd();
    EXPECT_GE(grace, 30);
    EXPECT_LE(grace, 33);
    const float timer = delaTime;
    driver().advanceFrames(60);
    EXPECT_EQ(delaTime, timer) << "the tick does nothing once the end is requested";
}

TEST_F(TickTest, ALastMoveThatLeavesTilesLosesAndNoMoveIsPossibleMeanwhile) {
    ASSERT_NE(startLayout("1200000/3000000", 1), nullptr);
    settle();
    drag(0, 0, 0, 1);
    settle();
    drag(1, 0, 1, 1);
    EXPECT_EQ(plays("move.mp3"), 1);
    ASSERT_GE(runToEnd(), 0);
    EXPECT_EQ(layer()->numberTilesLeft, 3);
    EXPECT_EQ(boardRows().substr(0, 15), "2100000/3000000");
}

// The grace timer only runs on frames in which no tile animates. An exchange takes the 15 frames
// after the frame of the drag: it puts the end off by those 15, compared with a move that moves
// nothing.
TEST_F(TickTest, TheGraceTimerCountsIdleFramesOnly) {
    ASSERT_NE(startLayout("1200000/3000000", 1), nullptr);
    settle();
    const int wasted = framesFromMoveToEnd(1, 0, 2, 0);
    ASSERT_NE(startLayout("1200000/3000000", 1), nullptr);
    settle();
    const int exchanged = framesFromMoveToEnd(0, 0, 0, 1);
    ASSERT_GE(wasted, 30);
    EXPECT_EQ(exchanged - wasted, 15);
}

// Up from (2, 2): column 2 becomes 1, 1, 1, 2; the run goes, the 2 falls beside the two others.
TEST_F(TickTest, ACascadeIsClearedBeforeTheLevelIsJudged) {
    ASSERT_NE(startLayout("2210000/0010000/0020000/0010000", 1), nullptr);
    settle();
    drag(2, 2, 3, 2);
    ASSERT_GE(runToEnd(), 0);
    EXPECT_EQ(layer()->numberTilesLeft, 0);
    EXPECT_EQ(plays("break.mp3"), 6);
}

TEST_F(TickTest, ASlidTileFallsBeforeTheChainPassLooksAtIt) {
    // In row 1 the slid tile would complete 1, 1, 1; it falls into row 0 first, beside other kinds.
    ASSERT_NE(startLayout("2034000/1011000", 2), nullptr);
    settle();
    drag(1, 0, 1, 1);
    settle();
    EXPECT_EQ(boardRows().substr(0, 15), "2134000/0011000");
    EXPECT_EQ(plays("break.mp3"), 0);
    expectTilesInPlace();
}

TEST_F(TickTest, FallsLast800UnitsASecondAndEndInAShortPause) {
    ASSERT_NE(startLayout("1000000/2000000/3000000/4000000/5000000", 2), nullptr);
    settle();
    driver().touchDown(centre(4, 0));
    driver().touchMove(centre(4, 1));
    SushiSprite* slid = layer()->board[4 * 7 + 1];
    ASSERT_NE(slid, nullptr);
    // The slide takes the 15 frames after the frame of the drag; the frame that finds it ended
    // starts the fall of four rows (0.345 s).
    int frames = 0;
    while (layer()->board[1] != slid && frames < 60) {
        driver().advanceFrames(1);
        ++frames;
    }
    ASSERT_EQ(layer()->board[1], slid) << "the tile's new cell is taken when the fall starts";
    EXPECT_EQ(frames, 15);
    int falling = 0;
    while (slid->getPosition() != centre(0, 1) && falling < 60) {
        driver().advanceFrames(1);
        ++falling;
    }
    EXPECT_EQ(falling, 21) << "4 * 69 units at 800 units a second";
    EXPECT_GT(slid->getNumberOfRunningActions(), 0) << "a 0.01 s pause follows the fall";
    driver().advanceFrames(1);
    EXPECT_EQ(slid->getNumberOfRunningActions(), 0);
    driver().touchUp(centre(4, 1));
}

// A drag while tiles fall or vanish after a move would land on tiles in mid-air.
TEST_F(TickTest, TouchesStayOffWhileTheTickMovesTiles) {
    const struct {
        const char* name;
        const char* layout;
        int row, col, toRow, toCol;  // the move that sets the tick going
        int framesAfterMove;         // when the refused drag begins
    } cases[] = {
        {"during a fall", "1000000/2000000/3000000/4000000/5000000/6000000", 5, 0, 5, 1, 17},
        {"during a removal", "1120000/3010000/4000000", 0, 2, 1, 2, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver().audio().clear();
        ASSERT_NE(startLayout(c.layout, 3), nullptr);
        settle();
        drag(c.row, c.col, c.toRow, c.toCol);
        driver().advanceFrames(c.framesAfterMove - 2);
        ASSERT_FALSE(layer()->isBoardAtRest());
        const std::string rows = boardRows();
        drag(0, 0, 1, 0);
        EXPECT_EQ(layer()->numberMovesLeft, 2);
        EXPECT_EQ(plays("move.mp3"), 1);
        settle();
        expectTilesInPlace();
        drag(0, 0, 0, 1);
        EXPECT_EQ(layer()->numberMovesLeft, 1) << "at rest, touches are on again";
    }
}

TEST_F(TickTest, ABoardClearedWithMovesToSpareIsNeverJudged) {
    ASSERT_NE(startLayout("1110000", 2), nullptr);
    settle();
    EXPECT_EQ(layer()->numberTilesLeft, 0);
    driver().advanceSeconds(10);
    EXPECT_FALSE(layer()->isGameOver);
    EXPECT_EQ(delaTime, 0.5f) << "the grace timer only runs once the moves are spent";
}

TEST_F(TickTest, EveryLevelStartRestoresTheGraceTimer) {
    ASSERT_NE(startLevel(1), nullptr);
    settle();
    drag(0, 1, 0, 2);
    ASSERT_GE(runToEnd(), 0);
    EXPECT_LT(delaTime, 0.0f);
    layer()->initMatrix(1);
    EXPECT_EQ(delaTime, 0.5f);
    EXPECT_FALSE(layer()->isGameOver);
    settle();
    drag(0, 1, 0, 2);
    EXPECT_GE(runToEnd(), 0) << "the restarted level ends again";
}

}  // namespace
