// The desktop program's command line: every flag, both value spellings, and the mistakes.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "CommandLine.h"
#include "app/desktop/DesktopOptions.h"

namespace {

// Each test hands a list of words to parse(), which runs them through a new CommandLine bound to
// new options and returns everything observable in one Parsed: the filled options, the exit code
// and the text of both streams. An absent exit code lets the program start, 0 follows help or
// version, and 2 follows a mistake. Mistakes are rows of a table run by one parameterized test,
// which pins the exact message.
struct Parsed {
    DesktopOptions options;
    std::optional<int> exitCode;  // none: the program goes on
    std::string out;
    std::string err;
};

// Parses `words` as the arguments after the program name.
Parsed parse(const std::vector<std::string>& words) {
    Parsed parsed;
    CommandLine commandLine("zorvanta", "Opens the game.");
    // The options inside the result are the ones registered, so the values read land in what is
    // returned; registration has to precede parsing for the flags to be known.
    parsed.options.addTo(commandLine);
    std::ostringstream out, err;
    parsed.exitCode = commandLine.parse(words, out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

TEST(DesktopOptionsTest, NoArgumentsOpenTheWindowUntilItIsClosed) {
    const Parsed parsed = parse({});
    // This tests whether a code is present, not its value: an exit code of 0 would fail here too.
    ASSERT_FALSE(parsed.exitCode) << parsed.err;
    EXPECT_FALSE(parsed.options.offscreen);
    // Zero lies outside the range --frames accepts, which starts at 1, so it can stand for no
    // limit.
    EXPECT_EQ(parsed.options.frames, 0u);
    EXPECT_TRUE(parsed.options.screenshotPath.empty());
    EXPECT_TRUE(parsed.options.dataDir.empty());
    EXPECT_FALSE(parsed.options.autoplay);
    EXPECT_TRUE(parsed.options.startScreen.empty());
}

TEST(DesktopOptionsTest, EveryFlagIsRead) {
    // Two flags use the equals sign and the others a separate word, covering both spellings. The
    // asset folder must exist to be accepted, hence the root folder.
    const Parsed parsed = parse({"--offscreen", "--frames", "120", "--screenshot", "shot.png", "--data-dir", "/tmp/d", "--assets=/",
                                 "--autoplay", "--promo-url", "http://127.0.0.1:8080", "--start-screen=home"});
    ASSERT_FALSE(parsed.exitCode) << parsed.err;
    const DesktopOptions& options = parsed.options;
    EXPECT_TRUE(options.offscreen);
    EXPECT_EQ(options.frames, 120u);
    EXPECT_EQ(options.screenshotPath, "shot.png");
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.assetDir, "/");
    EXPECT_TRUE(options.autoplay);
    EXPECT_EQ(options.promoUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(options.startScreen, "home");
}

TEST(DesktopOptionsTest, HelpIsAskedForEitherWayAndNamesEveryFlagWithItsDefault) {
    for (const char* flag : {"--help", "-h"}) {
        // A valid flag comes first, showing that help still ends the run when it is not the only
        // argument.
        const Parsed parsed = parse({"--offscreen", flag});
        EXPECT_EQ(parsed.exitCode, 0) << flag;
        EXPECT_EQ(parsed.err, "");
        for (const char* shown : {"--offscreen", "--frames N", "--screenshot PATH", "--data-dir DIR", "--assets DIR", "--autoplay",
                                  "--promo-url URL", "--start-screen NAME", "--help", "--version", "default: run until the window is closed"})
            EXPECT_NE(parsed.out.find(shown), std::string::npos) << flag << " shows " << shown << " in\n" << parsed.out;
    }
}

// The name becomes the test's suffix, so it must be unique and made of letters and digits. The
// problem is only the middle of the message.
struct WrongCase {
    const char* name;
    std::vector<std::string> words;
    std::string problem;
};

class WrongCommandLineTest : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongCommandLineTest, IsRejectedWithTheReasonOnOneLine) {
    const Parsed parsed = parse(GetParam().words);
    EXPECT_EQ(parsed.exitCode, 2);
    // Comparing the whole text also rules out a second line: for -x it is "zorvanta: unknown
    // option -x (see zorvanta --help)" and one newline.
    EXPECT_EQ(parsed.err, "zorvanta: " + GetParam().problem + " (see zorvanta --help)\n");
    EXPECT_EQ(parsed.out, "");
}

// The twenty nines of FramesTooMany exceed even an unsigned 64-bit integer, whose maximum is about
// 1.8e19, so the row covers overflow in the conversion as well as the upper limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongCommandLineTest,
    ::testing::Values(WrongCase{"UnknownLongOption", {"--fullscreen"}, "unknown option --fullscreen"},
                      WrongCase{"UnknownShortOption", {"-x"}, "unknown option -x"},
                      WrongCase{"FramesWithoutValue", {"--frames"}, "--frames wants a value"},
                      WrongCase{"ScreenshotWithoutValue", {"--offscreen", "--screenshot"}, "--screenshot wants a value"},
                      WrongCase{"FramesNotANumber", {"--frames", "ten"}, "--frames wants a whole number from 1 to 1000000000, not 'ten'"},
                      WrongCase{"FramesZero", {"--frames", "0"}, "--frames wants a whole number from 1 to 1000000000, not '0'"},
                      WrongCase{"FramesNegative", {"--frames=-3"}, "--frames wants a whole number from 1 to 1000000000, not '-3'"},
                      WrongCase{"FramesTrailingLetter", {"--frames", "12x"}, "--frames wants a whole number from 1 to 1000000000, not '12x'"},
                      WrongCase{"FramesTooMany", {"--frames", "99999999999999999999"},
                                "--frames wants a whole number from 1 to 1000000000, not '99999999999999999999'"},
                      WrongCase{"FramesTwice", {"--frames", "5", "--frames", "6"}, "--frames is given more than once"},
                      WrongCase{"FlagGivenAValue", {"--offscreen=yes"}, "--offscreen takes no value"},
                      WrongCase{"StrayWord", {"level7"}, "unexpected argument 'level7'"},
                      WrongCase{"UnknownStartScreen", {"--start-screen", "settings"},
                                "--start-screen wants loading, home, packs, grid or play, not 'settings'"},
                      WrongCase{"MissingAssetFolder", {"--assets", "/nonexistent/x"}, "--assets /nonexistent/x is no existing folder"},
                      WrongCase{"StrayWordBetweenFlags", {"--offscreen", "extra", "--autoplay"}, "unexpected argument 'extra'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopOptionsTest, VersionNamesTheProgram) {
    const Parsed parsed = parse({"--version"});
    EXPECT_EQ(parsed.exitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the version text free to change.
    EXPECT_EQ(parsed.out.rfind("zorvanta ", 0), 0u) << parsed.out;
}

}  // namespace
