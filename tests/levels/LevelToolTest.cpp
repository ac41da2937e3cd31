// The zorvanta-levels command line: outputs of solve and dump, and refused arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RunProgram.h"

namespace {

ProgramRun runTool(const std::string& arguments) {
    return runProgram(std::string(ZORVANTA_LEVELS_TOOL) + " " + arguments);
}

struct SolveCase {
    const char* arguments;
    const char* output;
};

class LevelToolSolveTest : public testing::TestWithParam<SolveCase> {};

TEST_P(LevelToolSolveTest, PrintsShortestSolution) {
    const ProgramRun result = runTool(std::string("solve ") + GetParam().arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, std::string(GetParam().output) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelToolSolveTest, testing::Values(
    SolveCase{"--level 1", R"({"solvable": true, "min_moves": 1, "solution": "1020"})"},
    SolveCase{"--layout 0404040 --moves 1", R"({"solvable": false, "min_moves": null, "solution": ""})"},
    // Won in two, and a third move can be spent first on an idle drag.
    SolveCase{"--layout 0404040 --moves 3", R"({"solvable": true, "min_moves": 2, "solution": "10205040"})"},
    // A chain in the layout is cleared before the first move, as the game does.
    SolveCase{"--layout 1110222 --moves 1", R"({"solvable": false, "min_moves": 0, "solution": ""})"}));

TEST(LevelToolSolve, FindsFourMoveSolutionOfLastLevel) {
    const ProgramRun result = runTool("solve --level 601");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find(R"("solvable": true, "min_moves": 4)"), std::string::npos) << result.output;
}

TEST(LevelToolDump, ListsEveryLevelInOrder) {
    const ProgramRun result = runTool("dump");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.rfind("1\t1\t0101100\n2\t1\t0001100/0001000\n", 0), 0u);
    EXPECT_NE(result.output.find("\n601\t4\t4433660/4340300/0040300/0060000/0030000/0040000\n"), std::string::npos);
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 601);
}

class LevelToolUsageTest : public testing::TestWithParam<const char*> {};

TEST_P(LevelToolUsageTest, RefusesWithUsage) {
    const ProgramRun result = runTool(GetParam());
    EXPECT_EQ(result.exitCode, 2) << GetParam();
    EXPECT_EQ(result.output, "") << GetParam();
}

INSTANTIATE_TEST_SUITE_P(BadArguments, LevelToolUsageTest, testing::Values(
    "", "unknown", "solve", "solve --level 0", "solve --level 602", "solve --level x", "solve --layout 0101100",
    "solve --level 1 --layout 0101100 --moves 1", "solve --layout 0101107 --moves 1", "solve --layout 010110 --moves 1",
    "solve --layout 0000000/0100000 --moves 1", "solve --layout 0101100 --moves -1", "dump extra", "check --threads 0",
    "check --bogus 1"));

}  // namespace
