// The zorvanta-levels command line: outputs of solve and dump, and the arguments every command refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RunProgram.h"

namespace {

// The arguments are pasted into one command line, so a case that needs an empty value or a space
// inside a value carries its own quotes, as in --layout ''.
ProgramRun runTool(const std::string& arguments) {
    return runProgram(std::string(ZORVANTA_LEVELS_TOOL) + " " + arguments);
}

// The output is the exact line printed, without its line end, which the test adds.
struct SolveCase {
    const char* name;
    const char* arguments;
    const char* output;
};

class LevelToolSolveTest : public testing::TestWithParam<SolveCase> {};

// The whole output is compared, so the spacing and the order of the JSON fields are fixed as well.
// The exit code is 0 even when the answer is that the level cannot be solved: that is a result,
// not an error.
TEST_P(LevelToolSolveTest, PrintsShortestSolution) {
    const ProgramRun result = runTool(std::string("solve ") + GetParam().arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, std::string(GetParam().output) + "\n");
}

// In "0404040" the move 1020 brings the tile of column 1 to column 2, and 5040 that of column 5 to
// column 4, where three 4s meet; one move cannot do it. Given 3 moves, the tool still prints the
// shortest solution, of two. min_moves tells two cases with an empty solution apart: 0 means that
// nothing needs to be played, null that there is no win. In the last case 1-1-1 clears by itself
// and leaves two 2s, too few for a run.
INSTANTIATE_TEST_SUITE_P(Levels, LevelToolSolveTest, testing::Values(
    SolveCase{"Level1", "--level 1", R"({"solvable": true, "min_moves": 1, "solution": "1020"})"},
    SolveCase{"NoWinInOneMove", "--layout 0404040 --moves 1", R"({"solvable": false, "min_moves": null, "solution": ""})"},
    // Won in two, and a third move can be spent first on an idle drag.
    SolveCase{"IdleMoveFirst", "--layout 0404040 --moves 3", R"({"solvable": true, "min_moves": 2, "solution": "10205040"})"},
    // A chain in the layout is cleared before the first move, as the game does: a board that
    // clears itself, or is empty, is solved in 0 moves.
    SolveCase{"ChainAtStart", "--layout 1110222 --moves 1", R"({"solvable": true, "min_moves": 0, "solution": ""})"},
    SolveCase{"ClearsItself", "--layout 0111000 --moves 1", R"({"solvable": true, "min_moves": 0, "solution": ""})"},
    SolveCase{"EmptyBoard", "--layout 0000000 --moves 1", R"({"solvable": true, "min_moves": 0, "solution": ""})"},
    SolveCase{"ChainAtStartLeavesTiles", "--layout 1110220 --moves 1", R"({"solvable": false, "min_moves": null, "solution": ""})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelToolSolve, FindsFourMoveSolutionOfLastLevel) {
    const ProgramRun result = runTool("solve --level 601");
    EXPECT_EQ(result.exitCode, 0);
    // Only the number of moves is fixed here; which four moves the solver finds is left open.
    EXPECT_NE(result.output.find(R"("solvable": true, "min_moves": 4)"), std::string::npos) << result.output;
}

TEST(LevelToolDump, ListsEveryLevelInOrder) {
    const ProgramRun result = runTool("dump");
    EXPECT_EQ(result.exitCode, 0);
    // Each line holds the level number, its move limit and its layout, separated by tabs. Finding
    // the text at position 0 means the output starts with levels 1 and 2, with no heading before
    // them.
    EXPECT_EQ(result.output.rfind("1\t1\t0101100\n2\t1\t0001100/0001000\n", 0), 0u);
    // The line break in front ties 601 to the start of a line.
    EXPECT_NE(result.output.find("\n601\t4\t4433660/4340300/0040300/0060000/0030000/0040000\n"), std::string::npos);
    // One line break per level, the last line included, so neither a missing nor an extra line
    // passes.
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 601);
}

// Arguments that must be refused, with the problem the user is told.
struct UsageCase {
    const char* name;
    const char* arguments;
    const char* problem;  // the one line on stderr between "zorvanta-levels: " and " (see zorvanta-levels --help)"
};

class LevelToolUsageTest : public testing::TestWithParam<UsageCase> {};

// Standard output must stay empty, so a script reading it never takes an error for a result. The
// error text is compared whole, which also means that one problem is reported and nothing is
// printed after it.
TEST_P(LevelToolUsageTest, RefusesWithOneLineAndExitCode2) {
    const ProgramRun result = runTool(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, std::string("zorvanta-levels: ") + GetParam().problem + " (see zorvanta-levels --help)\n");
}

// The expected texts also fix which problem is named first: replay without any option asks for
// --play, and complains about the level only once --play is there. An empty --layout is refused,
// while "0000000" is a valid empty board for solve. In a --play group the digits are column, row,
// destination column and destination row, so 9999 fails on its column (at most 6) and 0009 on its
// row (at most 8). 1010 stays in place, and 1022 goes one column and two rows away.
INSTANTIATE_TEST_SUITE_P(BadArguments, LevelToolUsageTest, testing::Values(
    UsageCase{"NoCommand", "", "give a command: solve, dump, check or replay"},
    UsageCase{"UnknownCommand", "unknown", "unknown command 'unknown'"},
    UsageCase{"SolveWithoutLevel", "solve", "give either --level or --layout with --moves"},
    UsageCase{"LevelZero", "solve --level 0", "--level wants a whole number from 1 to 601, not '0'"},
    UsageCase{"LevelAfterTheLast", "solve --level 602", "--level wants a whole number from 1 to 601, not '602'"},
    UsageCase{"LevelNotANumber", "solve --level x", "--level wants a whole number from 1 to 601, not 'x'"},
    UsageCase{"LevelWithoutValue", "solve --level", "--level wants a value"},
    UsageCase{"LayoutWithoutMoves", "solve --layout 0101100", "give either --level or --layout with --moves"},
    UsageCase{"LevelAndLayout", "solve --level 1 --layout 0101100 --moves 1", "give either --level or --layout with --moves"},
    UsageCase{"LayoutWithKindSeven", "solve --layout 0101107 --moves 1",
              "--layout wants a layout of rows of seven digits 0 to 6, bottom row first, '/' between (\"0101107\": row 0 holds '7'; tiles are 1 to 6)"},
    UsageCase{"LayoutRowTooShort", "solve --layout 010110 --moves 1",
              "--layout wants a layout of rows of seven digits 0 to 6, bottom row first, '/' between (\"010110\": row 0 is not 7 digits long)"},
    UsageCase{"LayoutWithFloatingTile", "solve --layout 0000000/0100000 --moves 1",
              "--layout wants a layout of rows of seven digits 0 to 6, bottom row first, '/' between (\"0000000/0100000\": the tile at row 1, column 1 rests on an empty cell)"},
    UsageCase{"EmptyLayout", "solve --layout '' --moves 1", "--layout wants a layout with tiles, not an empty one"},
    UsageCase{"NegativeMoves", "solve --layout 0101100 --moves -1", "--moves wants a whole number from 0 to 9, not '-1'"},
    UsageCase{"DumpWithArgument", "dump extra", "unexpected argument 'extra'"},
    UsageCase{"NoThreads", "check --threads 0", "--threads wants a whole number from 1 to 256, not '0'"},
    UsageCase{"UnknownOption", "check --bogus 1", "unknown option --bogus"},
    UsageCase{"ReplayWithoutAnything", "replay", "--play is required"},
    UsageCase{"ReplayWithoutMoves", "replay --level 1", "--play is required"},
    UsageCase{"ReplayWithoutLevel", "replay --play 1020", "give either --level or --layout with --moves"},
    UsageCase{"ReplayLevelZero", "replay --level 0 --play 1020", "--level wants a whole number from 1 to 601, not '0'"},
    UsageCase{"ReplayLevelAfterTheLast", "replay --level 602 --play 1020", "--level wants a whole number from 1 to 601, not '602'"},
    UsageCase{"ReplayLevelAndLayout", "replay --level 1 --layout 0101100 --moves 1 --play 1020", "give either --level or --layout with --moves"},
    UsageCase{"ReplayLayoutWithoutMoves", "replay --layout 0101100 --play 1020", "give either --level or --layout with --moves"},
    UsageCase{"ReplayLayoutWithKindSeven", "replay --layout 0107100 --moves 1 --play 1020", "--layout wants a layout of rows of seven digits 0 to 6, bottom row first, '/' between (\"0107100\": row 0 holds '7'; tiles are 1 to 6)"},
    UsageCase{"ReplayEmptyLayout", "replay --layout '' --moves 1 --play 1020", "--layout wants a layout with tiles, not an empty one"},
    UsageCase{"ReplayUnknownOption", "replay --layout 0101100 --moves 1 --play 1020 --speed 2", "unknown option --speed"},
    UsageCase{"ReplayMovesNotDigits", "replay --level 1 --play garbage", "--play wants groups of four board coordinates of neighbouring cells: move 1 'garbage' is not four digits"},
    UsageCase{"ReplayNoMove", "replay --level 1 --play ''", "--play wants groups of four board coordinates of neighbouring cells: holds no move"},
    UsageCase{"ReplayColumnBeyondTheBoard", "replay --level 1 --play 9999", "--play wants groups of four board coordinates of neighbouring cells: move 1 '9999' has a column above 6"},
    UsageCase{"ReplayRowBeyondTheBoard", "replay --level 1 --play 0009", "--play wants groups of four board coordinates of neighbouring cells: move 1 '0009' has a row above 8"},
    UsageCase{"ReplayMoveInPlace", "replay --level 1 --play 1010", "--play wants groups of four board coordinates of neighbouring cells: move 1 '1010' does not go to a neighbouring cell"},
    UsageCase{"ReplayMoveTooFar", "replay --level 1 --play 1022", "--play wants groups of four board coordinates of neighbouring cells: move 1 '1022' does not go to a neighbouring cell"},
    UsageCase{"ReplayShortSecondMove", "replay --level 10 --play '1020 504'", "--play wants groups of four board coordinates of neighbouring cells: move 2 '504' is not four digits"},
    UsageCase{"ReplayLetterInSecondMove", "replay --level 10 --play '1,0,2,0 5x40'", "--play wants groups of four board coordinates of neighbouring cells: move 2 '5x40' is not four digits"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
