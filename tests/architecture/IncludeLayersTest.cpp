// Every #include in the game and the engine points down the layers named in the README.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game's folders under src/ and their layer; a folder may include the engine, its own
// folder and folders of lower layers only.
const std::map<std::string, int> kGameLayers = {
    {"core", 0},
    {"settings", 1}, {"host", 1},
    {"sound", 2}, {"ui", 2},
    {"promo", 3}, {"play", 3},
    {"screens", 4},
    {"launch", 5},
};

// Libraries that only the engine's backends may name; the game reaches them through the engine.
const std::vector<std::string> kBackendHeaderPrefixes = {
    "SDL", "curl/", "sqlite3", "jni.h", "png.h", "jpeglib.h", "turbojpeg.h", "glib", "emscripten", "android/",
};

// One include directive found in the source tree.
struct Include {
    std::string file;  // relative to the source tree
    std::string target;
    bool quoted;
};

// Reads the .h and .cpp files under the folder line by line and keeps those that start with an
// include directive. A directive commented out with slashes does not match, but one in an inactive
// preprocessor branch does.
std::vector<Include> includesUnder(const fs::path& root, const fs::path& folder) {
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, includeLine)) {
                // The generic form uses forward slashes on every platform, which firstFolder
                // relies on. The first group of the match is the opening quote or angle bracket.
                found.push_back({fs::relative(entry.path(), root).generic_string(), match[2], match[1] == "\""});
            }
        }
    }
    return found;
}

// Gives "play" for "play/PlayExits.h". A path without a slash comes back whole, because substr
// then runs to the end.
std::string firstFolder(const std::string& path) { return path.substr(0, path.find('/')); }

TEST(IncludeLayersTest, GameFoldersIncludeOnlyLowerLayersAndTheEngine) {
    const fs::path src = fs::path(ZORVANTA_SOURCE_DIR) / "src";
    std::vector<std::string> violations;
    for (const Include& include : includesUnder(src, ".")) {
        const std::string from = firstFolder(include.file.substr(include.file.find_first_not_of("./")));
        // Checked before angle-bracket includes are skipped, so a folder missing from the table
        // fails even if it includes system headers alone. It also guarantees that the at(from)
        // lookup below finds its key.
        ASSERT_TRUE(kGameLayers.count(from)) << "src/" << from << " has no layer; add it to the README and this table";
        if (!include.quoted) continue;
        const std::string to = firstFolder(include.target);
        if (to == "engine" || include.target == "BuildSettings.h" || to == from) continue;
        auto layer = kGameLayers.find(to);
        // Another folder of the same layer is a violation too: sound including ui compares 2 with
        // 2 and is reported, while screens (4) may include play (3). A target folder absent from
        // the table is also reported.
        if (layer == kGameLayers.end() || layer->second >= kGameLayers.at(from)) {
            violations.push_back(include.file + " includes " + include.target);
        }
    }
    EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
}

TEST(IncludeLayersTest, GameCodeNamesNoBackendLibrary) {
    const fs::path root(ZORVANTA_SOURCE_DIR);
    std::vector<std::string> violations;
    for (const Include& include : includesUnder(root, "src")) {
        for (const std::string& prefix : kBackendHeaderPrefixes) {
            // Searching backwards from position 0 tests for a prefix, so "SDL" also catches
            // "SDL_image.h". Quoted and angle-bracket includes are both checked here.
            if (include.target.rfind(prefix, 0) == 0) violations.push_back(include.file + " includes " + include.target);
        }
    }
    EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
}

TEST(IncludeLayersTest, EngineKnowsNothingOfTheGame) {
    const fs::path root(ZORVANTA_SOURCE_DIR);
    std::vector<std::string> violations;
    for (const Include& include : includesUnder(root, "engine")) {
        // BuildSettings.h lies in no layered folder, so the table lookup would miss it and it is
        // named separately.
        if (include.quoted && (kGameLayers.count(firstFolder(include.target)) || include.target == "BuildSettings.h")) {
            violations.push_back(include.file + " includes " + include.target);
        }
    }
    EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
}

}  // namespace
