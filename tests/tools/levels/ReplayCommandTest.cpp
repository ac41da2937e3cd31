// zorvanta-levels replay: the verdicts it prints for the catalogue and for layouts, and a run
// without the game's assets (the arguments it refuses are rows of LevelToolTest).
#include <gtest/gtest.h>

#include <string>

#include "RunProgram.h"

namespace {

ProgramRun runReplay(const std::string& arguments) {
    return runProgram(std::string(ZORVANTA_LEVELS_TOOL) + " replay " + arguments);
}

constexpr const char* kEmpty = "0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000";

TEST(ReplayCommand, PrintsHowTheLevelEnded) {
    const struct {
        const char* arguments;
        std::string output;
    } cases[] = {
        {"--level 1 --play 1020", std::string(R"({"result": "won", "tiles_left": 0, "moves_left": 0, "board": ")") + kEmpty + "\"}"},
        {"--level 10 --play '1,0 -> 2,0; 5,0 -> 4,0'", std::string(R"({"result": "won", "tiles_left": 0, "moves_left": 0, "board": ")") + kEmpty + "\"}"},
        {"--layout 0404040 --moves 1 --play 1020",
         R"({"result": "lost", "tiles_left": 3, "moves_left": 0, "board": "0044040/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000"})"},
        {"--layout 0404040 --moves 3 --play 1020",
         R"({"result": "open", "tiles_left": 3, "moves_left": 2, "board": "0044040/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000"})"},
        // An upward drag from a column's top tile spends the move and changes nothing.
        {"--layout 1200000/3000000 --moves 1 --play 0102",
         R"({"result": "lost", "tiles_left": 3, "moves_left": 0, "board": "1200000/3000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000"})"},
        // A drag from an empty cell is refused and spends no move.
        {"--layout 1200000 --moves 1 --play 5040",
         R"({"result": "open", "tiles_left": 2, "moves_left": 1, "board": "1200000/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000"})"},
        // A chain in the layout goes before the first move, so that move starts from an empty cell.
        {"--layout 1110220 --moves 1 --play 0010",
         R"({"result": "open", "tiles_left": 2, "moves_left": 1, "board": "0000220/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun result = runReplay(c.arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output, c.output + "\n");
    }
}

TEST(ReplayCommand, WithoutTheGameAssetsItFails) {
    const ProgramRun result = runReplay("--level 1 --play 1020 --assets /");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "zorvanta-levels: no game assets in /\n");
}

}  // namespace
