// The level tool's board model against the game's real play screen: random boards and moves played
// on both must end alike, to the cell.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FastBoard.h"
#include "LevelReplay.h"
#include "Solver.h"

namespace {

constexpr uint32_t kSeed = 20240615;
constexpr int kShards = 8;
constexpr int kGamesPerShard = 640;

struct Game {
    std::string layout;
    int moveLimit = 0;
    std::vector<BoardMove> moves;
};

// The model's verdict, in the replay's terms: moves beyond the budget and refused drags are not made.
ReplayOutcome modelOutcome(const Game& game) {
    FastBoard board = *FastBoard::fromLayout(game.layout);
    board.resolve();
    int movesLeft = game.moveLimit;
    for (const BoardMove& move : game.moves)
        if (movesLeft > 0 && board.play(move) >= 0) --movesLeft;
    ReplayOutcome outcome;
    if (movesLeft == 0) outcome.result = board.isEmpty() ? ReplayOutcome::Result::Won : ReplayOutcome::Result::Lost;
    outcome.tilesLeft = board.tileCount();
    outcome.movesLeft = movesLeft;
    outcome.board = board.allRows();
    return outcome;
}

// A board at rest of up to eight rows (the top row stays free, as in the catalogue) and a few kinds,
// so that chains, cascades and cleared boards are common; and a few drags, mostly from tiles to
// their neighbours, some refused.
Game randomGame(std::mt19937& random, int tallest, int kinds) {
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    int heights[7];
    std::string rows[8];
    int rowCount = 0;
    for (int col = 0; col < 7; ++col) {
        heights[col] = below(tallest + 1);
        rowCount = std::max(rowCount, heights[col]);
    }
    Game game;
    for (int row = 0; row < rowCount; ++row) {
        for (int col = 0; col < 7; ++col) rows[row] += static_cast<char>(row < heights[col] ? '1' + below(kinds) : '0');
        game.layout += (row > 0 ? "/" : "") + rows[row];
    }
    game.moveLimit = 1 + below(4);
    const int drags = 1 + below(game.moveLimit + 1);
    for (int i = 0; i < drags; ++i) {
        BoardMove move;
        int col = below(7), row = below(8);
        for (int tries = 0; tries < 8 && heights[col] == 0; ++tries) col = below(7);
        if (heights[col] > 0 && below(8) > 0) row = below(heights[col]);
        move.col = static_cast<int8_t>(col);
        move.row = static_cast<int8_t>(row);
        static constexpr int kSteps[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
        const int* step = kSteps[below(4)];
        move.destCol = static_cast<int8_t>(col + step[0]);
        move.destRow = static_cast<int8_t>(row + step[1]);
        if (below(20) == 0) {
            move.destCol = static_cast<int8_t>(below(10));
            move.destRow = static_cast<int8_t>(below(10));
        }
        // Help-file digits are 0 to 9: a step off the left or the bottom edge stays a refused drag.
        if (move.destCol < 0 || move.destRow < 0) move.destCol = move.destRow = 9;
        game.moves.push_back(move);
    }
    return game;
}

// Every third game is a small board played by the solver's shortest solution, so that won levels
// are compared as often as lost and open ones.
Game nextGame(std::mt19937& random, Solver& solver) {
    static constexpr int kTallest[] = {1, 2, 2, 3, 3, 4, 5, 8};
    if (random() % 3 != 0) return randomGame(random, kTallest[random() % 8], 1 + static_cast<int>(random() % 6));
    for (;;) {
        Game game = randomGame(random, 1 + static_cast<int>(random() % 3), 1 + static_cast<int>(random() % 3));
        FastBoard board = *FastBoard::fromLayout(game.layout);
        board.resolve();
        const SolveResult solution = solver.solve(board, 3);
        if (!solution.minMoves || solution.solution.empty()) continue;
        game.moves = solution.solution;
        game.moveLimit = static_cast<int>(game.moves.size());
        return game;
    }
}

class ReplayAgreementTest : public testing::TestWithParam<int> {};

TEST_P(ReplayAgreementTest, BoardModelAndPlayScreenEndAlike) {
    LevelReplay replay(ZORVANTA_ASSET_DIR);
    ASSERT_TRUE(replay.ready()) << replay.error();
    std::mt19937 random(kSeed + static_cast<uint32_t>(GetParam()));
    Solver solver(16);
    int won = 0, lost = 0, open = 0;
    for (int i = 0; i < kGamesPerShard; ++i) {
        const Game game = nextGame(random, solver);
        const ReplayOutcome expected = modelOutcome(game);
        const ReplayOutcome seen = replay.replayLayout(game.layout, game.moveLimit, game.moves);
        ASSERT_EQ(seen.toJson(), expected.toJson())
            << "zorvanta-levels replay --layout " << game.layout << " --moves " << game.moveLimit << " --play " << movesToText(game.moves);
        ASSERT_EQ(seen.skippedMoves, 0);
        won += expected.result == ReplayOutcome::Result::Won;
        lost += expected.result == ReplayOutcome::Result::Lost;
        open += expected.result == ReplayOutcome::Result::Open;
    }
    RecordProperty("won", won);
    RecordProperty("lost", lost);
    RecordProperty("open", open);
    // The games must reach every verdict often, or the comparison proves little.
    EXPECT_GT(won, kGamesPerShard / 20);
    EXPECT_GT(lost, kGamesPerShard / 20);
    EXPECT_GT(open, kGamesPerShard / 20);
}

INSTANTIATE_TEST_SUITE_P(Shards, ReplayAgreementTest, testing::Range(0, kShards),
                         [](const auto& info) { return "Shard" + std::to_string(info.param); });

}  // namespace
