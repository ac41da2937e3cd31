// The zorvanta-levels command line: outputs of solve and dump, and refused arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RunProgram.h"

namespace {

ProgramRun runTool(const std::string& arguments) {
    // The arguments are joined into one command string, so a case separates its options with
    // spaces, and an empty string runs the tool with no command.
    return runProgram(std::string(ZORVANTA_LEVELS_TOOL) + " " + arguments);
}

struct SolveCase {
    const char* name;
    const char* arguments;
    const char* output;
};

class LevelToolSolveTest : public testing::TestWithParam<SolveCase> {};

TEST_P(LevelToolSolveTest, PrintsShortestSolution) {
    const ProgramRun result = runTool(std::string("solve ") + GetParam().arguments);
    // Exit code 0 holds for unsolvable layouts too: "no solution" is a valid answer, unlike the
    // refused arguments further down, which exit with 2.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, std::string(GetParam().output) + "\n");
}

// A solution has four digits per move: column and row of the start, then of the destination. For
// level 1, "1020" moves the tile in column 1 of row 0 to column 2, turning 0101100 into 0011100, a
// run of three.
INSTANTIATE_TEST_SUITE_P(Levels, LevelToolSolveTest, testing::Values(
    SolveCase{"Level1", "--level 1", R"({"solvable": true, "min_moves": 1, "solution": "1020"})"},
    SolveCase{"NoWinInOneMove", "--layout 0404040 --moves 1", R"({"solvable": false, "min_moves": null, "solution": ""})"},
    // Won in two, and a third move can be spent first on an idle drag.
    SolveCase{"IdleMoveFirst", "--layout 0404040 --moves 3", R"({"solvable": true, "min_moves": 2, "solution": "10205040"})"},
    // A chain in the layout is cleared before the first move, as the game does.
    SolveCase{"ChainAtStart", "--layout 1110222 --moves 1", R"({"solvable": false, "min_moves": 0, "solution": ""})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelToolSolve, FindsFourMoveSolutionOfLastLevel) {
    const ProgramRun result = runTool("solve --level 601");
    EXPECT_EQ(result.exitCode, 0);
    // Only the move count is pinned; the solution text is left out, so a different four-move
    // solution still passes.
    EXPECT_NE(result.output.find(R"("solvable": true, "min_moves": 4)"), std::string::npos) << result.output;
}

TEST(LevelToolDump, ListsEveryLevelInOrder) {
    const ProgramRun result = runTool("dump");
    EXPECT_EQ(result.exitCode, 0);
    // Each line holds level, move budget and layout, separated by tabs, with the bottom row first
    // and rows split by slashes.
    EXPECT_EQ(result.output.rfind("1\t1\t0101100\n2\t1\t0001100/0001000\n", 0), 0u);
    // The leading newline ties the match to the start of a line, so 601 cannot match inside
    // another field.
    EXPECT_NE(result.output.find("\n601\t4\t4433660/4340300/0040300/0060000/0030000/0040000\n"), std::string::npos);
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 601);
}

struct UsageCase {
    const char* name;
    const char* arguments;
};

class LevelToolUsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(LevelToolUsageTest, RefusesWithUsage) {
    const ProgramRun result = runTool(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2) << GetParam().arguments;
    EXPECT_EQ(result.output, "") << GetParam().arguments;
}

// Levels 0 and 602 sit just outside the valid range of 1 to 601. The layout cases break one rule
// each: an unknown tile kind, a row of six cells instead of seven, and a tile above an empty cell.
INSTANTIATE_TEST_SUITE_P(BadArguments, LevelToolUsageTest, testing::Values(
    UsageCase{"NoCommand", ""},
    UsageCase{"UnknownCommand", "unknown"},
    UsageCase{"SolveWithoutLevel", "solve"},
    UsageCase{"LevelZero", "solve --level 0"},
    UsageCase{"LevelAfterTheLast", "solve --level 602"},
    UsageCase{"LevelNotANumber", "solve --level x"},
    UsageCase{"LayoutWithoutMoves", "solve --layout 0101100"},
    UsageCase{"LevelAndLayout", "solve --level 1 --layout 0101100 --moves 1"},
    UsageCase{"LayoutWithKindSeven", "solve --layout 0101107 --moves 1"},
    UsageCase{"LayoutRowTooShort", "solve --layout 010110 --moves 1"},
    UsageCase{"LayoutWithFloatingTile", "solve --layout 0000000/0100000 --moves 1"},
    UsageCase{"NegativeMoves", "solve --layout 0101100 --moves -1"},
    UsageCase{"DumpWithArgument", "dump extra"},
    UsageCase{"NoThreads", "check --threads 0"},
    UsageCase{"UnknownOption", "check --bogus 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
