// The built desktop program run as a user runs it: offscreen frames with a screenshot, help, and mistakes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/textures/Image.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

class DesktopProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zorvanta_program_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program with `arguments` (shell words) and collects its exit code and output.
    Outcome run(const std::string& arguments) { return runWith("", arguments); }

    // The same, the command preceded by `prefix` (an env command that sets its environment).
    Outcome runWith(const std::string& prefix, const std::string& arguments) {
        const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        const std::string command = prefix + std::string(ZORVANTA_PROGRAM) + " " + arguments + " >" + out.string() +
                                    " 2>" + err.string();
        int status = std::system(command.c_str());
        Outcome outcome;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = readText(out);
        outcome.err = readText(err);
        return outcome;
    }

    static std::string readText(const fs::path& path) {
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    fs::path dir_;
};

TEST_F(DesktopProgramTest, OffscreenRunWritesAScreenshotOfTheLastFrame) {
    const fs::path shot = dir_ / "shot.png", data = dir_ / "data";
    Outcome outcome = run("--offscreen --frames 30 --screenshot " + shot.string() + " --data-dir " + data.string());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE(fs::is_directory(data)) << "the writable folder is made";

    std::ifstream file(shot, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::optional<engine::Image> picture = engine::decodeImage(bytes);
    ASSERT_TRUE(picture) << "the screenshot is a PNG";
    EXPECT_EQ(picture->width, 480);
    EXPECT_EQ(picture->height, 800);
    std::set<uint32_t> colours;
    for (size_t i = 0; i < picture->pixels.size(); i += 4 * 97)
        colours.insert(picture->pixels[i] << 16 | picture->pixels[i + 1] << 8 | picture->pixels[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "a drawn scene, not a blank frame";
}

TEST_F(DesktopProgramTest, HelpPrintsTheUsageAndOpensNoWindow) {
    Outcome outcome = run("--help");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_NE(outcome.out.find("Usage: zorvanta"), std::string::npos);
    EXPECT_EQ(outcome.err.find("sdl:"), std::string::npos) << outcome.err;
}

TEST_F(DesktopProgramTest, UnknownFlagIsOneLineOnStderrAndExitsWithTwo) {
    Outcome outcome = run("--offscreen --bogus");
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err, "zorvanta: unknown option --bogus (see zorvanta --help)\n");
    EXPECT_TRUE(outcome.out.empty());
}

TEST_F(DesktopProgramTest, ScreenshotThatCannotBeWrittenFailsTheRun) {
    const fs::path shot = dir_ / "no-such-folder" / "shot.png";
    Outcome outcome = run("--offscreen --frames 2 --screenshot " + shot.string() + " --data-dir " + dir_.string());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("cannot write the screenshot"), std::string::npos) << outcome.err;
}

// The lines of `err` that the program itself writes (the engine's log lines go there too).
std::vector<std::string> programLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("zorvanta: ", 0) == 0) lines.push_back(line);
    return lines;
}

// A window system that does not answer ends the run at once in one line, rather than going on
// offscreen with no window; offscreen stays the flag's. The wayland client library stays quiet
// with a runtime folder that holds no socket.
TEST_F(DesktopProgramTest, ADisplayThatDoesNotOpenIsOneLineAndExitsWithOne) {
    const std::string environment = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9871 XDG_RUNTIME_DIR=" +
                                    dir_.string() + " ";
    const std::string run = "--frames 30 --data-dir " + (dir_ / "data").string();
    const Outcome outcome = runWith(environment, run);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(programLines(outcome.err),
              std::vector<std::string>{
                  "zorvanta: no window opens here: cannot open the display DISPLAY=:9871; --offscreen draws without one"})
        << outcome.err;
    EXPECT_EQ(runWith(environment, "--offscreen " + run).exitCode, 0) << "offscreen needs no display";
}

TEST_F(DesktopProgramTest, AnAssetFolderWithoutTheGameIsOneLineAndExitsWithOne) {
    const fs::path empty = dir_ / "empty";
    fs::create_directories(empty);
    const Outcome outcome = run("--offscreen --frames 30 --assets " + empty.string() + " --data-dir " + dir_.string());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, "zorvanta: no game assets in " + empty.string() + "\n");
}

}  // namespace
