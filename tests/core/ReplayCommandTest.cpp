// zorvanta-levels replay: the verdicts it prints for the catalogue and for layouts, and the
// arguments it refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// What one run of the tool leaves behind. exitCode is -1 when the tool did not end by a normal
// exit.
struct RunResult {
    int exitCode;
    std::string output;
};

// Runs the tool through the shell, so `arguments` is shell text: moves with spaces or semicolons
// need quotes of their own, and an empty move list is passed as ''. Standard error is dropped, and
// `output` holds standard output alone.
RunResult runReplay(const std::string& arguments) {
    const std::string command = std::string(ZORVANTA_LEVELS_TOOL) + " replay " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t read = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
    // pclose waits for the tool and returns a wait status, not the exit code, so the status has to
    // be unpacked first.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Nine rows of seven cells: the board as it is printed once the last tile is gone.
constexpr const char* kEmpty = "0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000";

// Four digits make a move: column and row of the start, then column and row of the target. So 1020
// on 0404040 drags the tile in column 1 to column 2 and leaves 0044040. Three tiles remain: with
// one move given the result is lost, with three given it is open and two are left.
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
        // Drags from an empty cell or off the board are refused; the ninth digit is never used.
        {"--layout 1200000 --moves 1 --play 505000901",
         R"({"result": "open", "tiles_left": 2, "moves_left": 1, "board": "1200000/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000"})"},
        // A chain in the layout goes before the first move.
        {"--layout 1110220 --moves 1 --play ''",
         R"({"result": "open", "tiles_left": 2, "moves_left": 1, "board": "0000220/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult result = runReplay(c.arguments);
        // A lost or open level exits with 0 too: the code tells that the replay ran, not how the
        // level ended.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output, c.output + "\n");
    }
}

TEST(ReplayCommand, RefusesBadArgumentsWithTheUsageAndExitCode2) {
    const char* const cases[] = {
        "",
        "--level 1",
        "--level 0 --play 1020",
        "--level 602 --play 1020",
        "--level 1 --layout 0101100 --moves 1 --play 1020",
        "--layout 0101100 --play 1020",
        "--layout 0107100 --moves 1 --play 1020",  // no tile kind 7
        "--layout 01011 --moves 1 --play 1020",
        "--layout 0101100 --moves 1 --play 1020 --speed 2",
    };
    // Standard output must stay empty, so that a caller who reads it never takes a refusal for a
    // verdict.
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const RunResult result = runReplay(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.output, "");
    }
}

// The arguments are well formed here, so the run fails with 1 and not with the 2 of a refused
// command line.
TEST(ReplayCommand, WithoutTheGameAssetsItFails) {
    const RunResult result = runReplay("--level 1 --play 1020 --assets /nonexistent");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "");
}

}  // namespace
