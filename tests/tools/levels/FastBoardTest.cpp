// The compact board model against the game's rules, on small hand-made boards.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "FastBoard.h"

namespace {

// Parses a layout for the tests. A bad one is recorded as a failure and replaced by an empty
// board, because ASSERT cannot be used in a function that returns a value.
FastBoard boardOf(const std::string& layout) {
    const std::optional<FastBoard> board = FastBoard::fromLayout(layout);
    EXPECT_TRUE(board) << layout;
    return board.value_or(FastBoard());
}

// Layouts list rows from the bottom up, with one digit per column and 0 for an empty cell. Empty
// rows at the top are left out of the result, so a cleared board is the empty string.
struct MoveCase {
    const char* name;
    const char* layout;
    const char* move;   // help-file order: column, row, destination column, destination row
    const char* after;  // layout once the board is at rest
    int removed;
};

class BoardMoveTest : public testing::TestWithParam<MoveCase> {};

// play() is expected to return the tiles removed over the whole cascade, not just by the first
// run, and to leave the board at rest.
TEST_P(BoardMoveTest, ResolvesToRest) {
    const MoveCase& c = GetParam();
    FastBoard board = boardOf(c.layout);
    EXPECT_EQ(board.play(movesFromText(c.move).at(0)), c.removed);
    EXPECT_EQ(board.layout(), c.after);
}

// CascadeClearsAfterFall shows the full sequence: the 2 in column 3, row 2 slides to column 2 and
// falls to row 0, where it completes 2-2-2 with columns 3 and 4. Once those are gone, the two 3s
// of row 1 drop beside the 3 in column 5 and clear as well, 6 tiles in all. In the L and T shapes
// a horizontal and a vertical run of three share one tile, so 3 + 3 - 1 = 5 tiles go; the shared
// tile must not be counted twice, nor removed before both runs are found.
INSTANTIATE_TEST_SUITE_P(Rules, BoardMoveTest, testing::Values(
    MoveCase{"SlideIntoGapMakesRun", "0101100", "1020", "", 3},
    MoveCase{"SlideWithoutRunStays", "0101100", "1000", "1001100", 0},
    MoveCase{"SlideThenFallMakesRun", "0001100/0001000", "3121", "", 3},
    MoveCase{"SlideLetsColumnAboveFall", "1020000/3000000/4000000", "0010", "3120000/4000000", 0},
    MoveCase{"SidewaysExchangeIsNeverUndone", "1200000", "0010", "2100000", 0},
    MoveCase{"UpExchangeWithoutRunStays", "1000000/2000000", "0001", "2000000/1000000", 0},
    MoveCase{"DownExchangeEqualsUpExchange", "1000000/2000000", "0100", "2000000/1000000", 0},
    MoveCase{"UpFromTopTileMovesNothing", "1000000/2000000", "0102", "1000000/2000000", 0},
    MoveCase{"ExchangeOfEqualKindsMovesNothing", "1100000", "0010", "1100000", 0},
    MoveCase{"VerticalExchangeMakesTwoRuns", "0012100/0021200", "3031", "", 6},
    MoveCase{"LShapeGoesWhole", "1121000/0010000/0010000", "2030", "0002000", 5},
    MoveCase{"TShapeGoesWhole", "0314500/0121100/0010000", "1121", "0304500/0200000", 5},
    MoveCase{"CascadeClearsAfterFall", "0002230/0003300/0002000", "3222", "", 6},
    MoveCase{"SlideFallsOntoRun", "1200000/1300000/0100000", "1202", "0200000/0300000", 3}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

struct ResolveCase {
    const char* name;
    const char* layout;
    const char* after;
};

class BoardResolveTest : public testing::TestWithParam<ResolveCase> {};

// resolve() is run without a move, on layouts that may already hold runs, and must go on until
// nothing clears.
TEST_P(BoardResolveTest, ChainPassRemovesWholeRuns) {
    const ResolveCase& c = GetParam();
    FastBoard board = boardOf(c.layout);
    board.resolve();
    EXPECT_EQ(board.layout(), c.after);
}

// In CascadeAfterGravity column 0 reads 1, 2, 2, 2, 1, 1 from the bottom. Removing the 2s lets the
// upper two 1s fall onto the lowest, which makes a second run and leaves just the 3 in column 1.
// PlusGoesWhole removes five tiles around a shared centre, and the tiles above its arms drop one
// row.
INSTANTIATE_TEST_SUITE_P(Chains, BoardResolveTest, testing::Values(
    ResolveCase{"PairStays", "1100000", "1100000"},
    ResolveCase{"GapBreaksRun", "1101100", "1101100"},
    ResolveCase{"RunOfFourGoesWhole", "1111200", "0000200"},
    ResolveCase{"VerticalRunOfFiveGoesWhole", "2000000/1000000/1000000/1000000/1000000/1000000/3000000", "2000000/3000000"},
    ResolveCase{"PlusGoesWhole", "0213000/0111000/0312000", "0203000/0302000"},
    ResolveCase{"TwoSeparateRunsInOnePass", "1110222", ""},
    ResolveCase{"RunAndUnrelatedPair", "1112020/2200000", "2202020"},
    ResolveCase{"CascadeAfterGravity", "1300000/2000000/2000000/2000000/1000000/1000000", "0300000"}),
    [](const testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    const char* layout;
    int row;
    int col;
    FastBoard::Direction direction;
};

class BoardRefusalTest : public testing::TestWithParam<RefusalCase> {};

// A refused drag must return false and leave the board equal to the copy taken before it, so a
// caller can try a drag without saving the board first.
TEST_P(BoardRefusalTest, RefusedDragLeavesBoard) {
    const RefusalCase& c = GetParam();
    FastBoard board = boardOf(c.layout);
    const FastBoard before = board;
    EXPECT_FALSE(board.drag(c.row, c.col, c.direction));
    EXPECT_EQ(board, before);
}

// The last case fills all nine rows, so the tile in row 8 has no cell above it. That differs from
// an upward drag of a top tile lower down, which is a drag that changes nothing.
INSTANTIATE_TEST_SUITE_P(Edges, BoardRefusalTest, testing::Values(
    RefusalCase{"EmptyCell", "1200000", 0, 3, FastBoard::Direction::Left},
    RefusalCase{"DownFromBottomRow", "1200000", 0, 0, FastBoard::Direction::Down},
    RefusalCase{"LeftFromFirstColumn", "1200000", 0, 0, FastBoard::Direction::Left},
    RefusalCase{"RightFromLastColumn", "0000021", 0, 6, FastBoard::Direction::Right},
    RefusalCase{"UpFromTopRow", "1000000/2000000/1000000/2000000/1000000/2000000/1000000/2000000/1000000", 8, 0, FastBoard::Direction::Up}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(FastBoardLayout, RefusesMalformedLayouts) {
    // In order: a row too short, a row too long, a kind above 6, a letter, a tile over an empty
    // cell, an empty row between slashes, and ten rows where nine fit.
    for (const char* layout : {"010110", "01011000", "0101107", "01011a0", "0000000/0001000", "0101100//0101100",
                               "1000000/1000000/2000000/1000000/2000000/1000000/2000000/1000000/2000000/1000000"}) {
        std::string error;
        EXPECT_FALSE(FastBoard::fromLayout(layout, &error)) << layout;
        EXPECT_FALSE(error.empty()) << layout;
    }
}

TEST(FastBoardLayout, RoundTripsAndMirrors) {
    const FastBoard board = boardOf("4433660/4340300/0040300/0060000/0030000/0040000");
    EXPECT_EQ(board.layout(), "4433660/4340300/0040300/0060000/0030000/0040000");
    EXPECT_EQ(board.tileCount(), 15);
    EXPECT_EQ(board.rowCount(), 6);
    // The row comes first: row 1, column 2 holds a 4, while row 2, column 1 is empty, so swapped
    // arguments would be noticed.
    EXPECT_EQ(board.kind(1, 2), 4);
    EXPECT_EQ(board.mirrored().layout(), "0663344/0030434/0030400/0000600/0000300/0000400");
    EXPECT_EQ(boardOf("").layout(), "");
    EXPECT_TRUE(boardOf("").isEmpty());
}

TEST(FastBoardMoves, DragCountsMatchTheLevelOneBoard) {
    // Three tiles in row 0 with up, left and right each; the three upward drags and the exchange
    // of the two equal tiles (from either side) change nothing.
    const FastBoard board = boardOf("0101100");
    EXPECT_EQ(board.dragCount(), 9);
    EXPECT_EQ(board.idleDragCount(), 3 + 2);
    MoveList list;
    board.changingMoves(list);
    int weighted = 0;
    for (int i = 0; i < list.size; ++i) weighted += list.weight[i];
    // Nine drags less five idle ones leave four that change the board: column 1 to either side,
    // column 3 to the left and column 4 to the right. The weights must add up to these.
    EXPECT_EQ(weighted + board.idleDragCount(), board.dragCount());
}

// A run needs three equal tiles, so the single 2 in the first layout can never be cleared,
// whatever is moved.
TEST(FastBoardMoves, StrandedKindsAreSeen) {
    EXPECT_TRUE(boardOf("1201100").hasStrandedKind());
    EXPECT_FALSE(boardOf("1101100").hasStrandedKind());
    EXPECT_FALSE(boardOf("").hasStrandedKind());
}

// Random settled boards: the fast list of chain-starting moves is exactly the changing moves
// after which the resolution removes tiles, and every drag is counted once.
TEST(FastBoardMoves, ChainStartingMovesMatchFullResolution) {
    // The fixed seed, with plain remainders instead of library distributions, gives the same
    // boards on each run and platform.
    std::mt19937 random(11);
    int boards = 0;
    while (boards < 3000) {
        std::string rows[FastBoard::kHeight];
        for (std::string& row : rows) row = "0000000";
        int heights[FastBoard::kWidth] = {};
        // 3 to 47 tiles of 2 to 6 kinds. The board has 63 cells, so the placing loop always finds
        // room, though it may draw a full column and try again.
        const int tiles = 3 + static_cast<int>(random() % 45);
        const int kinds = 2 + boards % 5;
        for (int placed = 0; placed < tiles;) {
            const int col = static_cast<int>(random() % FastBoard::kWidth);
            if (heights[col] >= FastBoard::kHeight) continue;
            // The tile goes on top of its column, so none floats and the layout is accepted.
            rows[heights[col]++][col] = static_cast<char>('1' + random() % kinds);
            ++placed;
        }
        std::string layout;
        for (int row = 0; row < FastBoard::kHeight; ++row) layout += (row ? "/" : "") + rows[row];
        const FastBoard board = boardOf(layout);
        // A board that already holds a run is not at rest; it is dropped without being counted,
        // and another is drawn.
        if (board.hasChain()) continue;
        ++boards;
        MoveList changing, starting;
        board.changingMoves(changing);
        board.chainStartingMoves(starting);
        std::set<std::string> expected, actual;
        int weighted = 0;
        for (int i = 0; i < changing.size; ++i) {
            FastBoard after = board;
            weighted += changing.weight[i];
            const bool removes = after.apply(changing.moves[i]) > 0;
            EXPECT_NE(after, board) << layout;
            // startsChain() has to foretell from the untouched board what apply() then does on the
            // copy.
            EXPECT_EQ(board.startsChain(changing.moves[i]), removes) << layout;
            if (removes) expected.insert(movesToText({changing.moves[i]}));
        }
        // Both lists are compared as sets of move texts, so their order does not matter.
        for (int i = 0; i < starting.size; ++i) actual.insert(movesToText({starting.moves[i]}));
        ASSERT_EQ(actual, expected) << layout;
        ASSERT_EQ(weighted + board.idleDragCount(), board.dragCount()) << layout;
    }
}

}  // namespace
