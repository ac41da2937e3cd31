// The hint of every level must win it: each committed help file, dragged move by move on the
// game's real play screen, ends in the won popup with no tile and no move left.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LevelReplay.h"
#include "core/LevelTables.h"
#include "play/PlayLayer.h"

namespace {

constexpr int kShards = 6;

std::string readHelpFile(int level) {
    std::ifstream in(std::string(ZORVANTA_HELP_DIR) + "/" + std::to_string(level) + ".txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HelpReplayTest : public ::testing::TestWithParam<int> {};

TEST_P(HelpReplayTest, EveryHelpFileWinsItsLevelOnThePlayScreen) {
    LevelReplay replay(ZORVANTA_ASSET_DIR);
    ASSERT_TRUE(replay.ready()) << replay.error();
    for (int level = 1 + GetParam(); level <= kLevelCount; level += kShards) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::vector<BoardMove> moves = movesFromText(readHelpFile(level));
        ASSERT_EQ(static_cast<int>(moves.size()), levelSteps[level]) << "a help file holds exactly the move limit";
        int winsBefore = numberPlayWin, lossesBefore = numberPlayFail;
        ReplayOutcome outcome = replay.replayLevel(level, moves);
        EXPECT_EQ(outcome.result, ReplayOutcome::Result::Won) << outcome.toJson();
        EXPECT_EQ(outcome.tilesLeft, 0);
        EXPECT_EQ(outcome.movesLeft, 0);
        EXPECT_EQ(outcome.skippedMoves, 0);
        EXPECT_EQ(numberPlayWin, winsBefore + 1) << "the won popup opens once";
        EXPECT_EQ(numberPlayFail, lossesBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, HelpReplayTest, ::testing::Range(0, kShards),
                         [](const auto& info) { return "Shard" + std::to_string(info.param); });

}  // namespace
