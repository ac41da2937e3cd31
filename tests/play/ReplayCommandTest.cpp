// zorvanta-levels replay: the verdicts it prints for the catalogue and for layouts, and the
// arguments it refuses.
#include <gtest/gtest.h>

#include <string>

#include "RunProgram.h"

namespace {

// The arguments are joined into the command line as they stand, so a value that is empty or holds
// spaces, ';' or '>' has to bring its own single quotes, as the cases below do.
ProgramRun runReplay(const std::string& arguments) {
    return runProgram(std::string(ZORVANTA_LEVELS_TOOL) + " replay " + arguments);
}

// A cleared board as the tool prints it: nine rows of seven cells, bottom row first. All nine rows
// are printed even when the layout given had only one.
constexpr const char* kEmpty = "0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000";

// A move is four digits: column and row of the tile, then column and row of its destination. On
// 0404040, 1020 takes the 4 in column 1 to the empty column 2, which gives 0044040 with three
// tiles and no chain. With one move allowed the level is lost; with three allowed it is open, with
// two left.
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
        // A lost or open level exits with 0 as well: the verdict is in the output, and the exit
        // code only says that the replay ran.
        EXPECT_EQ(result.exitCode, 0);
        // The whole text is compared, so the order of the keys, the spacing and the single newline
        // at the end are all fixed by this test.
        EXPECT_EQ(result.output, c.output + "\n");
    }
}

// Several cases break more than one rule and so fix which is reported first. With no arguments at
// all, the missing --play is named before the missing level. In 9999 the column is named before
// the row, and 0009 is refused for its row 9 before anyone asks whether the cells are neighbours.
TEST(ReplayCommand, RefusesBadArgumentsWithOneLineNamingTheProblemAndExitCode2) {
    // The problem is only the middle of the message; the program name before it and the help hint
    // after it are added in the comparison below.
    const struct {
        const char* arguments;
        const char* problem;
    } cases[] = {
        {"", "--play is required"},
        {"--level 1", "--play is required"},
        {"--play 1020", "give either --level or --layout with --moves"},
        {"--level 0 --play 1020", "--level wants a whole number from 1 to 601, not '0'"},
        {"--level 602 --play 1020", "--level wants a whole number from 1 to 601, not '602'"},
        {"--level 1 --layout 0101100 --moves 1 --play 1020", "give either --level or --layout with --moves"},
        {"--layout 0101100 --play 1020", "give either --level or --layout with --moves"},
        {"--layout 0107100 --moves 1 --play 1020",
         "--layout wants a layout of rows of seven digits 0 to 6, bottom row first, '/' between (\"0107100\": row 0 holds '7'; tiles are 1 to 6)"},
        {"--layout '' --moves 1 --play 1020", "--layout wants a layout with tiles, not an empty one"},
        {"--layout 0101100 --moves 1 --play 1020 --speed 2", "unknown option --speed"},
        {"--level 1 --play garbage", "--play wants groups of four board coordinates of neighbouring cells: move 1 'garbage' is not four digits"},
        {"--level 1 --play ''", "--play wants groups of four board coordinates of neighbouring cells: holds no move"},
        {"--level 1 --play 9999", "--play wants groups of four board coordinates of neighbouring cells: move 1 '9999' has a column above 6"},
        {"--level 1 --play 0009", "--play wants groups of four board coordinates of neighbouring cells: move 1 '0009' has a row above 8"},
        {"--level 1 --play 1010", "--play wants groups of four board coordinates of neighbouring cells: move 1 '1010' does not go to a neighbouring cell"},
        {"--level 1 --play 1022", "--play wants groups of four board coordinates of neighbouring cells: move 1 '1022' does not go to a neighbouring cell"},
        {"--level 10 --play '1020 504'", "--play wants groups of four board coordinates of neighbouring cells: move 2 '504' is not four digits"},
        {"--level 10 --play '1,0,2,0 5x40'", "--play wants groups of four board coordinates of neighbouring cells: move 2 '5x40' is not four digits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun result = runReplay(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        // Nothing may reach the standard output on a refusal, so a caller reading results from
        // there cannot mistake an error for a verdict.
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, std::string("zorvanta-levels: ") + c.problem + " (see zorvanta-levels --help)\n");
    }
}

// These arguments are well formed, so the failure gives exit code 1 and not the 2 of a refused
// command line.
TEST(ReplayCommand, WithoutTheGameAssetsItFails) {
    const ProgramRun result = runReplay("--level 1 --play 1020 --assets /nonexistent");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "");
}

}  // namespace
