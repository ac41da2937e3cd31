// Drags become moves: exchanges, slides, wasted drags, and the drags that are refused.
#include <functional>
#include <string>

#include "tests/play/PlayFixture.h"

namespace {

using engine::Vec2;

// Sends touches through the test driver and checks what they do to the board, the moves counter
// and the move sound. A test restarts the play screen on a small layout, settles it so that no
// tile is still travelling, drags, and compares the board text, written bottom row first. Cell
// centres lie 69 apart, so an offset of 69 reaches the next cell or leaves the board. One table
// holds drags that must change nothing; the other tests follow drags that cost a move, even where
// no tile ends up elsewhere.
class MovesTest : public PlayFixture {
protected:
    // What a drag changes for the player: sound, moves left (board and counter) and cells.
    struct Trace {
        int moveSounds;
        int movesLeft;
        std::string movesText;
        std::string rows;
        bool operator==(const Trace&) const = default;
    };
    Trace trace() { return {plays("move.mp3"), layer()->numberMovesLeft, layer()->movesLabel->getString(), boardRows()}; }
};

TEST_F(MovesTest, RefusedDragsLeaveNoTrace) {
    // Column 1: the back button covers the top cell of column 0.
    const char* const kTallColumn = "0100000/0200000/0100000/0200000/0100000/0200000/0100000/0200000/0100000";
    // The points may lie off the board: the touch at y 120 starts 64 under the bottom row's centre
    // at 184, and the drag right from column 6 ends at x 447 + 69 = 516.
    const struct {
        const char* name;
        const char* layout;
        int moves;
        bool dailyPopup;
        std::function<void()> before;  // what happens before the refused drag
        Vec2 from, to;
        int finger;
    } cases[] = {
        {"a touch that began on an empty cell", "1200000", 2, false, nullptr, centre(0, 2), centre(0, 1), 0},
        {"a touch that began below the board", "1200000", 2, false, nullptr, {33, 120}, centre(0, 0), 0},
        {"while tiles move", "1200000/3400000", 2, false, [this] { drag(0, 0, 0, 1); }, centre(1, 0), centre(1, 1), 0},
        // The restarted tiles are still half a window above their cells in the next frame.
        {"while the tiles of a restarted level drop in", "1200000", 2, false, [this] { layer()->initMatrix(7, "1200000", 2); },
         centre(0, 0) + Vec2(0, 400), centre(0, 1), 0},
        {"before the finger of the last move is lifted", "1200000/3400000", 2, false,
         [this] {
             // This exchange is accepted, but no touchUp follows. The 60 frames let its tiles
             // finish, so what refuses finger 1 is the unlifted finger 0 and not the motion.
             driver().touchDown(centre(0, 0));
             driver().touchMove(centre(0, 1));
             driver().advanceFrames(60);
         },
         centre(1, 0), centre(1, 1), 1},
        {"while the daily popup is up", "1200000", 2, true, nullptr, centre(0, 0), centre(0, 1), 0},
        {"with no moves left", "1200000", 0, false, nullptr, centre(0, 0), centre(0, 1), 0},
        {"down from the bottom row", "1200000", 2, false, nullptr, centre(0, 0), centre(0, 0) - Vec2(0, 69), 0},
        {"left from the left column", "1200000", 2, false, nullptr, centre(0, 0), centre(0, 0) - Vec2(69, 0), 0},
        {"right from the right column", "0000012", 2, false, nullptr, centre(0, 6), centre(0, 6) + Vec2(69, 0), 0},
        {"up from the top row", kTallColumn, 2, false, nullptr, centre(8, 1), centre(8, 1) + Vec2(0, 69), 0},
        {"two cells away", "1200000", 2, false, nullptr, centre(0, 0), centre(0, 2), 0},
        {"diagonally", "1200000/3400000", 2, false, nullptr, centre(0, 0), centre(1, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The daily check runs while the screen is set up, so the stored day has to be cleared
        // before startLayout.
        if (c.dailyPopup) forgetDailyCheck();
        ASSERT_NE(startLayout(c.layout, c.moves), nullptr);
        settle();
        if (c.before) c.before();
        // Taken after c.before, whose own drag may have spent a move and played a sound; those
        // belong to the starting state.
        const Trace before = trace();
        driver().touchDown(c.from, c.finger);
        driver().touchMove(c.to, c.finger);
        driver().touchUp(c.to, c.finger);
        EXPECT_EQ(trace(), before);
        driver().advanceFrames(60);
        EXPECT_EQ(boardRows(), before.rows);
        expectTilesInPlace();
    }
}

TEST_F(MovesTest, AnAcceptedDragPlaysTheMoveSoundOnceAndSpendsOneMove) {
    ASSERT_NE(startLayout("1200000", 3), nullptr);
    settle();
    drag(0, 0, 0, 1);
    ASSERT_EQ(driver().audio().plays().size(), 1u);
    const engine::SoundPlay& sound = driver().audio().plays().front();
    EXPECT_EQ(plays("move.mp3"), 1);
    EXPECT_FALSE(sound.loop);
    EXPECT_EQ(sound.pitch, 1.0f);
    EXPECT_EQ(sound.pan, 0.0f);
    EXPECT_EQ(sound.gain, 1.0f);
    EXPECT_EQ(layer()->numberMovesLeft, 2);
    EXPECT_EQ(layer()->movesLabel->getString(), "2");
}

TEST_F(MovesTest, WithSoundOffAMoveIsSilentButStillSpent) {
    StageManager::setSoundPlay(false);
    ASSERT_NE(startLayout("1200000", 3), nullptr);
    settle();
    drag(0, 0, 0, 1);
    EXPECT_EQ(plays("move.mp3"), 0);
    EXPECT_EQ(layer()->numberMovesLeft, 2);
}

// Each direction from the middle tile of a plus: the tiles exchange and stay exchanged.
TEST_F(MovesTest, ExchangesAreMadeWithoutAChainAndNeverUndone) {
    // Plus of five different kinds: 3 below, 6 left, 1 centre, 5 right, 4 above.
    const char* const kPlus = "0300000/6150000/0400000";
    // For example, up swaps the middle 1 with the 4 above it, turning 6150000 into 6450000 and
    // 0400000 into 0100000. The expected rows also keep the side tiles in the middle row although
    // the cells under them are empty.
    const struct {
        const char* direction;
        int toRow, toCol;
        const char* rows;
    } moves[] = {
        {"up", 2, 1, "0300000/6450000/0100000"},
        {"down", 0, 1, "0100000/6350000/0400000"},
        {"left", 1, 0, "0300000/1650000/0400000"},
        {"right", 1, 2, "0300000/6510000/0400000"},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.direction);
        ASSERT_NE(startLayout(kPlus, 2), nullptr);
        settle();
        drag(1, 1, m.toRow, m.toCol);
        EXPECT_EQ(layer()->numberMovesLeft, 1);
        driver().advanceFrames(120);
        // Three rows of seven and two separators make 23 characters. After 120 frames, an exchange
        // that was taken back would show the starting rows here.
        EXPECT_EQ(boardRows().substr(0, 23), m.rows);
        expectTilesInPlace();
    }
}

TEST_F(MovesTest, ADragUpFromTheTopTileOfAColumnIsSpentAndMovesNothing) {
    ASSERT_NE(startLayout("1200000/3000000", 2), nullptr);
    settle();
    const std::string rows = boardRows();
    // The cell above the 3 is on the board but empty: the drag is charged, 2 moves to 1, and the 3
    // stays. A drag towards a row that does not exist is refused without cost instead.
    drag(1, 0, 2, 0);
    EXPECT_EQ(plays("move.mp3"), 1);
    EXPECT_EQ(layer()->numberMovesLeft, 1);
    EXPECT_EQ(layer()->movesLabel->getString(), "1");
    EXPECT_EQ(boardRows(), rows);
    driver().advanceFrames(60);
    EXPECT_EQ(boardRows(), rows);
    expectTilesInPlace();
}

TEST_F(MovesTest, ASidewaysDragOntoAnEmptyCellSlidesTheTile) {
    ASSERT_NE(startLayout("1200000/3000000", 2), nullptr);
    settle();
    drag(0, 1, 0, 2);
    settle();
    EXPECT_EQ(boardRows().substr(0, 15), "1020000/3000000");
    expectTilesInPlace();
}

TEST_F(MovesTest, DraggingOnThroughSeveralCellsMakesOneMove) {
    ASSERT_NE(startLayout("1234500", 3), nullptr);
    settle();
    driver().touchDown(centre(0, 0));
    // The step to column 1 exchanges the 1 and the 2, giving 2134500. The finger stays down, so
    // the later steps, even the one after 60 frames, must add nothing.
    for (int col = 1; col <= 4; ++col) driver().touchMove(centre(0, col));
    driver().advanceFrames(60);
    driver().touchMove(centre(0, 2));
    driver().touchUp(centre(0, 2));
    driver().advanceFrames(60);
    EXPECT_EQ(plays("move.mp3"), 1);
    EXPECT_EQ(layer()->numberMovesLeft, 2);
    EXPECT_EQ(boardRows().substr(0, 7), "2134500");
}

// Where the up and the right areas meet, up is tested first; an area off the board is passed over.
TEST_F(MovesTest, TheFirstNeighbourAreaOnTheBoardThatHoldsTheFingerDecides) {
    const char* const kTallPair = "0120000/0340000/0120000/0340000/0120000/0340000/0120000/0340000/0560000";
    const struct {
        const char* name;
        const char* layout;
        int row, col;
        const char* expected;  // the rows that change, bottom first
    } cases[] = {
        {"corner of up and right", "1200000/3400000", 0, 0, "3200000/1400000"},
        {"up off the board, so right", kTallPair, 8, 1, "0650000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(startLayout(c.layout, 2), nullptr);
        settle();
        // From cell (0, 0) at (33, 184) this gives (67, 218), which is 35 below the centre of the
        // upper cell and 35 left of the centre of the right one.
        const Vec2 corner = centre(c.row, c.col) + Vec2(34, 34);
        driver().touchDown(centre(c.row, c.col));
        driver().touchMove(corner);
        driver().touchUp(corner);
        settle();
        const std::string expected = c.expected;
        // A row takes eight characters with its separator, so row 8 starts at index 64.
        EXPECT_EQ(boardRows().substr(static_cast<size_t>(c.row) * 8, expected.size()), expected);
        EXPECT_EQ(layer()->numberMovesLeft, 1);
    }
}

// A cancelled touch never reports its end: dragging re-arms only when a later finger is lifted.
TEST_F(MovesTest, ACancelledMoveKeepsDraggingOffUntilTheNextTouchEnds) {
    ASSERT_NE(startLayout("1234500", 3), nullptr);
    settle();
    driver().touchDown(centre(0, 0));
    driver().touchMove(centre(0, 1));
    driver().touchCancel(centre(0, 1));
    settle();
    EXPECT_EQ(layer()->numberMovesLeft, 2);
    drag(0, 3, 0, 4);
    settle();
    EXPECT_EQ(layer()->numberMovesLeft, 2) << "the drag after the cancelled touch is refused";
    drag(0, 3, 0, 4);
    settle();
    EXPECT_EQ(layer()->numberMovesLeft, 1) << "lifting that touch re-armed dragging";
    // Both accepted exchanges remain: 1 with 2 from the cancelled touch, which is not taken back,
    // and 4 with 5 from the last drag.
    EXPECT_EQ(boardRows().substr(0, 7), "2135400");
}

}  // namespace
