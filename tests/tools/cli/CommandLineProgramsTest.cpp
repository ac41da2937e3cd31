// The command line of every program: --help and --version, and one line with exit code 2 for
// each kind of mistake (unknown option, missing or malformed value, number out of range, a folder
// that is missing, a run outside the project tree with no folder given).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunProgram.h"

namespace {

// `name` is what the program calls itself in its usage, version and error lines; `path` is the
// file to run. The two are kept apart because the expected texts are built from the name alone.
struct Program {
    const char* name;
    const char* path;
};

const Program kGame{"zorvanta", ZORVANTA_GAME};
const Program kLevels{"zorvanta-levels", ZORVANTA_LEVELS};
const Program kLevelgen{"zorvanta-levelgen", ZORVANTA_LEVELGEN};
const Program kPromoServer{"promo-server", ZORVANTA_PROMO_SERVER};
const Program kAssetTool{"zorvanta-assets", ZORVANTA_ASSET_TOOL};

// The line goes through the shell, which splits it at spaces: "replay --help" arrives as two
// arguments, and a path holding a space would break apart. The program runs in the test's own
// working folder, unlike the mistake cases below, which change folder first.
ProgramRun run(const Program& program, const std::string& arguments) { return runProgram(std::string(program.path) + " " + arguments); }

struct HelpCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    Program program;
    const char* arguments;
    std::vector<std::string> shown;  // texts the help must hold: every option, its value's name and defaults
};

class ProgramHelpTest : public testing::TestWithParam<HelpCase> {};

TEST_P(ProgramHelpTest, ListsEveryOptionAndExitsWithZero) {
    const HelpCase& c = GetParam();
    const ProgramRun result = run(c.program, c.arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    // Looks for each text anywhere in the output, so the order and layout of the help are free to
    // change. The whole output is printed on a failure, to show what stands there instead.
    for (const std::string& text : c.shown) EXPECT_NE(result.output.find(text), std::string::npos) << text << " in\n" << result.output;
}

// The function at the end names each test after its case, as in
// Programs/ProgramHelpTest.ListsEveryOptionAndExitsWithZero/GameShortFlag; without it the cases
// would carry bare numbers.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramHelpTest,
    testing::Values(
        HelpCase{"Game", kGame, "--help",
                 {"Usage: zorvanta [OPTIONS]", "--offscreen", "--frames N", "--screenshot PATH", "--data-dir DIR", "--assets DIR",
                  "--autoplay", "--promo-url URL", "--start-screen NAME", "--version", "(default: run until the window is closed)"}},
        HelpCase{"GameShortFlag", kGame, "-h", {"Usage: zorvanta [OPTIONS]"}},
        HelpCase{"Levels", kLevels, "--help",
                 {"Usage: zorvanta-levels [OPTIONS] [COMMAND]", "Commands:", "solve", "dump", "check", "replay"}},
        HelpCase{"LevelsShortFlag", kLevels, "-h", {"Usage: zorvanta-levels [OPTIONS] [COMMAND]"}},
        HelpCase{"LevelsHelpCommand", kLevels, "help", {"Usage: zorvanta-levels [OPTIONS] [COMMAND]", "replay"}},
        HelpCase{"LevelsReplay", kLevels, "replay --help",
                 {"Usage: zorvanta-levels replay [OPTIONS]", "--level N", "--layout L", "--moves N", "--play TEXT", "--assets DIR"}},
        HelpCase{"LevelsCheck", kLevels, "check --help", {"--help-dir DIR", "(default: assets/level)", "--threads N"}},
        HelpCase{"Levelgen", kLevelgen, "--help",
                 {"Usage: zorvanta-levelgen [OPTIONS]", "--seed N", "(default: 20240601", "--root DIR", "--threads N"}},
        HelpCase{"PromoServer", kPromoServer, "--help",
                 {"Usage: promo-server [OPTIONS]", "--list FILE", "--images DIR", "--log FILE", "--port N", "(default: 0)",
                  "--mode MODE", "huge-chunked", "--scope SCOPE", "docs/promotions.md"}},
        HelpCase{"AssetTool", kAssetTool, "--help",
                 {"Usage: zorvanta-assets [OPTIONS]", "--out DIR", "--font FILE.ttf", "--font-licence FILE", "--preview DIR"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramVersionTest, EveryProgramNamesItselfAndTheVersion) {
    for (const Program& program : {kGame, kLevels, kLevelgen, kPromoServer, kAssetTool}) {
        const ProgramRun result = run(program, "--version");
        EXPECT_EQ(result.exitCode, 0) << program.name;
        // The output is compared whole, so a further line or a missing line end fails: for
        // kPromoServer it is "promo-server ", the version and one line end.
        EXPECT_EQ(result.output, std::string(program.name) + " " + ZORVANTA_VERSION + "\n");
    }
}

// Each mistake is made in an empty folder of its own, outside any project tree, which the program
// must leave empty.
struct MistakeCase {
    // Follows the same rule as HelpCase's name: unique in its suite, and without spaces or dashes.
    const char* name;
    Program program;
    const char* arguments;
    // The line on stderr between "PROGRAM: " and " (see PROGRAM --help)"; FOLDER stands for the
    // folder the program runs in.
    const char* problem;
};

class ProgramMistakeTest : public testing::TestWithParam<MistakeCase> {};

TEST_P(ProgramMistakeTest, IsOneLineNamingTheOptionAndExitCodeTwo) {
    const MistakeCase& c = GetParam();
    std::string name = (std::filesystem::temp_directory_path() / "zorvanta-no-tree-XXXXXX").string();
    // mkdtemp writes the folder's real name over the six X's in place, so `folder` may be made
    // from `name` only after this call. The test stops here on failure, because the steps below
    // would otherwise work on a folder that does not exist.
    ASSERT_TRUE(mkdtemp(name.data()));
    const std::filesystem::path folder = name;
    // The folder changes only in the shell that is started, so the test's own working folder stays
    // as it was. The program's path must be absolute to be found after the cd, and && keeps the
    // program from running elsewhere if the cd fails.
    const ProgramRun result = runProgram("cd " + folder.string() + " && " + c.program.path + " " + c.arguments);
    std::string problem = c.problem;
    // Only the first FOLDER is replaced, and 6 is the length of that word. The real name is known
    // only once the folder is made, so the table cannot hold it; problems without the word stay as
    // they are.
    if (const size_t at = problem.find("FOLDER"); at != std::string::npos) problem.replace(at, 6, folder.string());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, "");
    // For GameUnknownOption the whole of stderr must be "zorvanta: unknown option --bogus (see
    // zorvanta --help)" and a line end, so a second message fails the test too.
    EXPECT_EQ(result.errors, std::string(c.program.name) + ": " + problem + " (see " + c.program.name + " --help)\n");
    // Must come before the folder is removed. As this and the checks above do not end the test
    // when they fail, the removal is still reached.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(folder);
}

// Several cases sit just past a limit: 257 threads where 256 is the most, or 0 frames where 1 is
// the least. The seed 123456789012345678901 is above 18446744073709551615, the largest 64-bit
// number, and must be refused rather than wrapped round. The two cases outside a project tree work
// only because the program starts in an empty folder. In AssetToolNoOutput the files a.ttf and b
// do not exist there either, so the missing --out has to be reported ahead of them.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramMistakeTest,
    testing::Values(
        MistakeCase{"GameUnknownOption", kGame, "--bogus", "unknown option --bogus"},
        MistakeCase{"GameMissingValue", kGame, "--offscreen --frames", "--frames wants a value"},
        MistakeCase{"GameMalformedNumber", kGame, "--frames 12x", "--frames wants a whole number from 1 to 1000000000, not '12x'"},
        MistakeCase{"GameNumberOutOfRange", kGame, "--frames 0", "--frames wants a whole number from 1 to 1000000000, not '0'"},
        MistakeCase{"GameUnknownChoice", kGame, "--start-screen settings",
                    "--start-screen wants loading, home, packs, grid or play, not 'settings'"},
        MistakeCase{"LevelsUnknownOption", kLevels, "--bogus", "unknown option --bogus"},
        MistakeCase{"LevelsUnknownCommand", kLevels, "unknown", "unknown command 'unknown'"},
        MistakeCase{"LevelsMissingValue", kLevels, "solve --level", "--level wants a value"},
        MistakeCase{"LevelsMalformedNumber", kLevels, "solve --level 1x", "--level wants a whole number from 1 to 601, not '1x'"},
        MistakeCase{"LevelsNumberOutOfRange", kLevels, "check --threads 257", "--threads wants a whole number from 1 to 256, not '257'"},
        MistakeCase{"LevelsMissingHelpFolder", kLevels, "check --help-dir /nonexistent/x", "--help-dir /nonexistent/x is no existing folder"},
        MistakeCase{"LevelsCheckOutsideAProjectTree", kLevels, "check",
                    "the help files' folder assets/level is not here; run in the project's folder or give --help-dir DIR"},
        MistakeCase{"LevelsMissingAssetFolder", kLevels, "replay --level 1 --play 1020 --assets /nonexistent/x",
                    "--assets /nonexistent/x is no existing folder"},
        MistakeCase{"LevelgenUnknownOption", kLevelgen, "--bogus 1", "unknown option --bogus"},
        MistakeCase{"LevelgenMissingValue", kLevelgen, "--seed", "--seed wants a value"},
        MistakeCase{"LevelgenMalformedSeed", kLevelgen, "--seed abc", "--seed wants a whole number from 0 to 18446744073709551615, not 'abc'"},
        MistakeCase{"LevelgenSeedWithTrailingLetter", kLevelgen, "--seed 1x",
                    "--seed wants a whole number from 0 to 18446744073709551615, not '1x'"},
        MistakeCase{"LevelgenSeedOutOfRange", kLevelgen, "--seed 123456789012345678901",
                    "--seed wants a whole number from 0 to 18446744073709551615, not '123456789012345678901'"},
        MistakeCase{"LevelgenMalformedThreads", kLevelgen, "--threads abc", "--threads wants a whole number from 1 to 256, not 'abc'"},
        MistakeCase{"LevelgenNoThreads", kLevelgen, "--threads 0", "--threads wants a whole number from 1 to 256, not '0'"},
        MistakeCase{"LevelgenMissingRoot", kLevelgen, "--root /nonexistent/x", "--root /nonexistent/x is no existing folder"},
        MistakeCase{"LevelgenOutsideAProjectTree", kLevelgen, "",
                    "the current folder FOLDER is no project tree (it has no src/core/LevelTables.h); run in the project's "
                    "folder or give --root DIR"},
        MistakeCase{"PromoServerUnknownOption", kPromoServer, "--bogus", "unknown option --bogus"},
        MistakeCase{"PromoServerMissingValue", kPromoServer, "--list", "--list wants a value"},
        MistakeCase{"PromoServerMalformedPort", kPromoServer, "--port x", "--port wants a whole number from 0 to 65535, not 'x'"},
        MistakeCase{"PromoServerPortOutOfRange", kPromoServer, "--port 70000", "--port wants a whole number from 0 to 65535, not '70000'"},
        MistakeCase{"PromoServerUnknownMode", kPromoServer, "--mode status=7",
                    "--mode wants list, stall, status=N, empty, not-json, zero-byte, huge or huge-chunked, not 'status=7'"},
        MistakeCase{"PromoServerUnknownScope", kPromoServer, "--scope none", "--scope wants list or all, not 'none'"},
        MistakeCase{"PromoServerMissingImageFolder", kPromoServer, "--images /nonexistent/x", "--images /nonexistent/x is no existing folder"},
        MistakeCase{"AssetToolUnknownOption", kAssetTool, "--bogus 1", "unknown option --bogus"},
        MistakeCase{"AssetToolMissingValue", kAssetTool, "--out", "--out wants a value"},
        MistakeCase{"AssetToolNoOutput", kAssetTool, "--font a.ttf --font-licence b", "--out is required"}),
    [](const auto& info) { return std::string(info.param.name); });

// A font or licence that cannot be read fails the asset tool in one line naming the given file,
// before it writes anything.
TEST(AssetToolInputs, AnUnreadableFontOrLicenceLeavesNoOutput) {
    std::string name = (std::filesystem::temp_directory_path() / "zorvanta-asset-inputs-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(name.data()));
    const std::filesystem::path folder = name;
    // One file plays two parts: as a font it can be opened but not used, and as a licence it is
    // readable, so that in the first two cases only the font can be at fault.
    const std::string notAFont = (folder / "notes.ttf").string();
    std::ofstream(notAFont) << "plain text, no font\n";
    // The last two cases need a real font at this path; without it the tool would have the font to
    // complain about, not the licence.
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    struct Case {
        std::string font, licence, problem;
    };
    // The last case gives a folder as the licence. On Linux a folder can be opened for reading and
    // fails only when it is read, so a check that the file opens would not be enough.
    const Case cases[] = {
        {"/nonexistent/font.ttf", notAFont, "cannot read the font /nonexistent/font.ttf"},
        {notAFont, notAFont, "cannot read the font " + notAFont},
        {font, "/nonexistent/licence.txt", "cannot read the font licence /nonexistent/licence.txt"},
        {font, folder.string(), "cannot read the font licence " + folder.string()},
    };
    // The path is only named here and never created by the test, so if it exists after a run, the
    // tool made it.
    const std::filesystem::path out = folder / "out";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font + " " + c.licence);
        const ProgramRun result = run(kAssetTool, "--out " + out.string() + " --font " + c.font + " --font-licence " + c.licence);
        // The code is 1 and the message has no "(see ... --help)" ending, unlike the mistakes
        // above: the command line is well formed and it is the files it names that fail.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.errors, "zorvanta-assets: " + c.problem + "\n");
        // Checked after each run, since all the cases share this path and a later one could not
        // tell whose output it found.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
