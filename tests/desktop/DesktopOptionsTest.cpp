// The desktop program's command line: every flag, both value spellings, and the mistakes.
#include <gtest/gtest.h>

#include <vector>

#include "app/desktop/DesktopOptions.h"

namespace {

// Parses `words` as the arguments after the program name.
std::optional<DesktopOptions> parse(std::vector<std::string> words, std::string& error) {
    // The parser takes a whole argv, so the program name goes first: {"--frames", "5"} arrives as
    // three entries.
    words.insert(words.begin(), "zorvanta");
    std::vector<char*> argv;
    // The pointers aim into the strings of `words`, so this comes after the insertion, which may
    // move them. `words` is a copy held until the return. No null pointer closes argv, so the
    // count alone marks its end.
    for (std::string& word : words) argv.push_back(word.data());
    return DesktopOptions::parse(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(DesktopOptionsTest, NoArgumentsOpenTheWindowUntilItIsClosed) {
    std::string error;
    std::optional<DesktopOptions> options = parse({}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_FALSE(options->offscreen);
    // 0 can only mean that the flag was not given, since `--frames 0` is rejected.
    EXPECT_EQ(options->frames, 0u);
    EXPECT_TRUE(options->screenshotPath.empty());
    EXPECT_TRUE(options->dataDir.empty());
    EXPECT_FALSE(options->autoplay);
    EXPECT_FALSE(options->helpRequested);
}

TEST(DesktopOptionsTest, EveryFlagIsRead) {
    std::string error;
    // Both spellings are mixed here: `--assets` and `--start-screen` take their value after an
    // equals sign, the others as the next word.
    std::optional<DesktopOptions> options =
        parse({"--offscreen", "--frames", "120", "--screenshot", "shot.png", "--data-dir", "/tmp/d", "--assets=/a",
               "--autoplay", "--promo-url", "http://127.0.0.1:8080", "--start-screen=home"},
              error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->offscreen);
    EXPECT_EQ(options->frames, 120u);
    EXPECT_EQ(options->screenshotPath, "shot.png");
    EXPECT_EQ(options->dataDir, "/tmp/d");
    EXPECT_EQ(options->assetDir, "/a");
    EXPECT_TRUE(options->autoplay);
    EXPECT_EQ(options->promoUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(options->startScreen, "home");
}

TEST(DesktopOptionsTest, HelpIsAskedForEitherWay) {
    for (const char* flag : {"--help", "-h"}) {
        std::string error;
        // Asking for help is a successful parse, reported by `helpRequested`, even after another
        // flag.
        std::optional<DesktopOptions> options = parse({"--offscreen", flag}, error);
        ASSERT_TRUE(options) << flag << ": " << error;
        EXPECT_TRUE(options->helpRequested) << flag;
    }
}

// `name` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. `error` is compared whole, so a change of wording in the parser needs the same
// change here.
struct WrongCase {
    const char* name;
    std::vector<std::string> words;
    std::string error;
};

class WrongCommandLineTest : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongCommandLineTest, IsRejectedWithTheReason) {
    std::string error;
    EXPECT_FALSE(parse(GetParam().words, error));
    EXPECT_EQ(error, GetParam().error);
}

// A value must be a number to its last character: "12x" fails as a whole and is not read as 12. A
// flag that takes no value is matched as the full word, so `--offscreen=yes` counts as unknown. A
// stray word stops the parse even between two good flags.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongCommandLineTest,
    ::testing::Values(WrongCase{"UnknownLongOption", {"--fullscreen"}, "unknown option --fullscreen"},
                      WrongCase{"UnknownShortOption", {"-x"}, "unknown option -x"},
                      WrongCase{"FramesWithoutValue", {"--frames"}, "--frames wants a value"},
                      WrongCase{"ScreenshotWithoutValue", {"--offscreen", "--screenshot"}, "--screenshot wants a value"},
                      WrongCase{"FramesNotANumber", {"--frames", "ten"}, "--frames wants a whole number above 0, not 'ten'"},
                      WrongCase{"FramesZero", {"--frames", "0"}, "--frames wants a whole number above 0, not '0'"},
                      WrongCase{"FramesNegative", {"--frames=-3"}, "--frames wants a whole number above 0, not '-3'"},
                      WrongCase{"FramesTrailingLetter", {"--frames", "12x"}, "--frames wants a whole number above 0, not '12x'"},
                      WrongCase{"FlagGivenAValue", {"--offscreen=yes"}, "unknown option --offscreen=yes"},
                      WrongCase{"StrayWord", {"level7"}, "unexpected argument 'level7'"},
                      WrongCase{"UnknownStartScreen", {"--start-screen", "settings"},
                                "--start-screen wants loading, home, packs, grid or play, not 'settings'"},
                      WrongCase{"StrayWordBetweenFlags", {"--offscreen", "extra", "--autoplay"}, "unexpected argument 'extra'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopOptionsTest, ParsingTwiceStartsAfresh) {
    std::string error;
    // The failed parse leaves its message in `error`, and the same string goes into the second
    // call. Success is judged by the returned optional.
    ASSERT_FALSE(parse({"--bogus"}, error));
    std::optional<DesktopOptions> options = parse({"--frames", "5"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->frames, 5u);
}

TEST(DesktopOptionsTest, UsageNamesEveryFlag) {
    const std::string usage = DesktopOptions::usage("zorvanta");
    // Each flag is searched for together with its placeholder, so renaming `N` or `PATH` in the
    // usage text fails here too.
    for (const char* flag : {"--offscreen", "--frames N", "--screenshot PATH", "--data-dir DIR", "--assets DIR",
                             "--autoplay", "--promo-url URL", "--start-screen NAME", "--help"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
