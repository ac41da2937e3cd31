// The solver's shortest solutions, exact-budget wins and sequence counts on known boards, and
// its pruned search against a plain search of every move sequence on small random boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "Solver.h"

namespace {

FastBoard boardOf(const std::string& layout) {
    const std::optional<FastBoard> board = FastBoard::fromLayout(layout);
    EXPECT_TRUE(board) << layout;
    return board.value_or(FastBoard());
}

bool replayWins(const FastBoard& start, const std::vector<BoardMove>& moves) {
    FastBoard board = start;
    for (const BoardMove& move : moves) {
        if (board.isEmpty() || board.play(move) < 0) return false;
    }
    return board.isEmpty();
}

struct MinimumCase {
    const char* layout;
    int budget;
    std::optional<int> minimum;
};

class SolverMinimumTest : public testing::TestWithParam<MinimumCase> {};

TEST_P(SolverMinimumTest, FindsShortestSolution) {
    const MinimumCase& c = GetParam();
    const FastBoard board = boardOf(c.layout);
    Solver solver(12);
    const SolveResult result = solver.solve(board, c.budget);
    ASSERT_EQ(result.minMoves, c.minimum) << c.layout;
    if (c.minimum) {
        EXPECT_EQ(static_cast<int>(result.solution.size()), *c.minimum);
        EXPECT_TRUE(replayWins(board, result.solution)) << movesToText(result.solution);
    }
}

INSTANTIATE_TEST_SUITE_P(KnownBoards, SolverMinimumTest, testing::Values(
    MinimumCase{"0101100", 1, 1},
    MinimumCase{"0101100", 4, 1},
    MinimumCase{"0404040", 1, std::nullopt},
    MinimumCase{"0404040", 2, 2},
    MinimumCase{"0002230/0003300/0002000", 3, 1},
    MinimumCase{"4433660/4340300/0040300/0060000/0030000/0040000", 3, std::nullopt},
    MinimumCase{"4433660/4340300/0040300/0060000/0030000/0040000", 4, 4},
    MinimumCase{"1201100", 4, std::nullopt},
    MinimumCase{"", 2, 0}),
    [](const testing::TestParamInfo<MinimumCase>& info) {
        // The layout's rows, joined by '_', then the budget: "0101100_Budget1".
        std::string name = *info.param.layout ? info.param.layout : "Empty";
        std::replace(name.begin(), name.end(), '/', '_');
        return name + "_Budget" + std::to_string(info.param.budget);
    });

TEST(SolverExactBudget, SpareMovesNeedIdleMoves) {
    Solver solver(12);
    // Level 1 with two moves: an idle upward drag first, then the winning slide.
    EXPECT_TRUE(solver.winsInExactly(boardOf("0101100"), 2));
    EXPECT_TRUE(solver.winsInExactly(boardOf("0101100"), 1));
    EXPECT_FALSE(solver.winsInExactly(boardOf("0404040"), 1));
    // An empty board is judged at once: won with no move, never with one.
    EXPECT_FALSE(solver.winsInExactly(boardOf(""), 1));
    EXPECT_TRUE(solver.winsInExactly(boardOf(""), 0));
}

TEST(SolverCounts, CountsEveryDragSequence) {
    Solver solver(12);
    // Level 1: nine drags, of which only the slide of the left tile wins.
    const SequenceCounts one = solver.countSequences(boardOf("0101100"), 1);
    EXPECT_EQ(one.all, 9u);
    EXPECT_EQ(one.winning, 1u);
    // Two moves: the winning slide must come second, after any of the drags that keep the
    // left tile's slide winning; sequences that win early are not counted at all.
    const SequenceCounts two = solver.countSequences(boardOf("0101100"), 2);
    EXPECT_GT(two.winning, 0u);
    EXPECT_LT(two.winning, two.all);
    EXPECT_EQ(solver.countSequences(boardOf("0404040"), 1).winning, 0u);
}

// Every sequence of at most `depth` drags, with no pruning and no table.
std::optional<int> plainMinimum(const FastBoard& board, int depth) {
    static constexpr FastBoard::Direction kDirections[] = {FastBoard::Direction::Up, FastBoard::Direction::Down, FastBoard::Direction::Left, FastBoard::Direction::Right};
    if (board.isEmpty()) return 0;
    if (depth == 0) return std::nullopt;
    std::optional<int> best;
    for (int row = 0; row < FastBoard::kHeight; ++row) {
        for (int col = 0; col < FastBoard::kWidth; ++col) {
            for (FastBoard::Direction direction : kDirections) {
                FastBoard next = board;
                if (!next.drag(row, col, direction)) continue;
                if (const std::optional<int> rest = plainMinimum(next, depth - 1); rest && (!best || *rest + 1 < *best)) best = *rest + 1;
            }
        }
    }
    return best;
}

TEST(SolverAgainstPlainSearch, SameMinimumOnRandomBoards) {
    std::mt19937 random(5);
    Solver solver(14);
    int boards = 0, solvable = 0;
    while (boards < 300) {
        std::string rows[3] = {"0000000", "0000000", "0000000"};
        int heights[FastBoard::kWidth] = {};
        // Three tiles of each of two or three kinds, so that a fair share of boards is solvable.
        std::string kinds = boards % 2 ? "111222" : "111222333";
        std::shuffle(kinds.begin(), kinds.end(), random);
        for (size_t placed = 0; placed < kinds.size();) {
            const int col = static_cast<int>(random() % FastBoard::kWidth);
            if (heights[col] >= 3) continue;
            rows[heights[col]++][col] = kinds[placed++];
        }
        const FastBoard board = boardOf(rows[0] + "/" + rows[1] + "/" + rows[2]);
        if (board.hasChain()) continue;
        ++boards;
        const std::optional<int> expected = plainMinimum(board, 3);
        solvable += expected.has_value();
        ASSERT_EQ(solver.solve(board, 3).minMoves, expected) << board.layout();
    }
    // The sample must hold boards of both outcomes to mean anything.
    EXPECT_GT(solvable, 20);
    EXPECT_LT(solvable, boards - 20);
}

}  // namespace
