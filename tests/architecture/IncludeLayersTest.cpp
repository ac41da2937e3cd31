// The include rules the build cannot see: game code naming an outside library or a backend,
// the engine naming the game, backend headers outside the backends. The game's own layers are
// libraries that see only the layers below them; the layer rule is read here as well, so a
// relative path past the build's include roots is caught too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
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

// Libraries that only the engine may name; the game reaches them through the engine's services.
const std::vector<std::string> kLibraryHeaderPrefixes = {
    "SDL", "curl/", "sqlite3", "jni.h", "png.h", "jpeglib.h", "turbojpeg.h", "glib", "emscripten", "android/",
    "ft2build.h", "freetype",
};

// Headers of the engine's backends: only the backend itself and the programs under app/ use them.
const std::vector<std::string> kBackendHeaderPrefixes = {"SDL", "engine/sdl/", "engine/headless/"};
const std::vector<std::string> kBackendFolders = {"engine/sdl/", "engine/headless/"};

struct Include {
    std::string file;  // relative to the source tree
    std::string target;
};

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool startsWithAny(const std::string& text, const std::vector<std::string>& prefixes) {
    for (const std::string& prefix : prefixes) {
        if (startsWith(text, prefix)) return true;
    }
    return false;
}

// Gives "play" for "play/PlayExits.h". A path without a slash comes back whole, because substr
// then runs to the end.
std::string firstFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// Every #include of a file's text, quoted or angled.
std::vector<Include> includesIn(const std::string& file, std::istream& text) {
    static const std::regex includeLine(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<Include> found;
    std::string line;
    std::smatch match;
    while (std::getline(text, line)) {
        if (std::regex_search(line, match, includeLine)) found.push_back({file, match[1]});
    }
    return found;
}

std::vector<Include> includesUnder(const fs::path& root, const std::string& folder) {
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        std::ifstream in(entry.path());
        for (Include& include : includesIn(fs::relative(entry.path(), root).generic_string(), in)) {
            found.push_back(std::move(include));
        }
    }
    return found;
}

// A header of the game, named from src/ or from a layer's folder.
bool namesGameHeader(const std::string& target) {
    return startsWith(target, "src/") || kGameLayers.count(firstFolder(target)) || target == "BuildSettings.h";
}

// What is wrong with one include, or "" when nothing is.
std::string violationOf(const Include& include) {
    const std::string& file = include.file;
    const std::string& target = include.target;
    if (target.find("..") != std::string::npos) return "climbs out of its folder";
    if (startsWith(file, "src/")) {
        const std::string from = firstFolder(file.substr(4));
        if (!kGameLayers.count(from)) return "src/" + from + " has no layer";
        if (startsWithAny(target, kLibraryHeaderPrefixes)) return "game code names an outside library";
        if (startsWithAny(target, kBackendHeaderPrefixes)) return "game code names a backend";
        const std::string to = firstFolder(target);
        auto layer = kGameLayers.find(to);
        if (layer != kGameLayers.end() && to != from && layer->second >= kGameLayers.at(from)) {
            return "game code includes a layer not below its own";
        }
        if (startsWith(target, "src/")) return "game code names a header from src/";
        return "";
    }
    if (startsWith(file, "engine/")) {
        if (namesGameHeader(target)) return "the engine names the game";
        if (!startsWithAny(file, kBackendFolders) && startsWithAny(target, kBackendHeaderPrefixes)) {
            return "the engine names a backend outside the backends";
        }
    }
    return "";
}

std::vector<std::string> violationsUnder(const std::string& folder) {
    std::vector<std::string> violations;
    for (const Include& include : includesUnder(ZORVANTA_SOURCE_DIR, folder)) {
        const std::string violation = violationOf(include);
        if (!violation.empty()) violations.push_back(include.file + " includes " + include.target + ": " + violation);
    }
    return violations;
}

TEST(IncludeLayersTest, TheGameAndTheEngineKeepTheIncludeRules) {
    for (const std::string folder : {"src", "engine"}) {
        EXPECT_EQ(violationsUnder(folder), std::vector<std::string>{}) << folder;
    }
}

// Faults injected one at a time into a file's text: each must be reported, in either include form.
TEST(IncludeLayersTest, ReportsEachInjectedViolation) {
    struct Case {
        const char* file;
        const char* line;
    };
    const Case cases[] = {
        {"engine/base/Log.cpp", R"(#include "src/screens/MainScene.h")"},
        {"engine/base/Log.cpp", R"(#include <screens/MainScene.h>)"},
        {"engine/text/FontCache.cpp", R"(#include "BuildSettings.h")"},
        {"engine/scene/Node.cpp", R"(#include <SDL2/SDL.h>)"},
        {"engine/textures/Texture2D.cpp", R"(#include "engine/sdl/SdlBackend.h")"},
        {"engine/scene/Director.cpp", R"(#include "engine/headless/HeadlessBackend.h")"},
        {"src/ui/CustomMenuSprite.cpp", R"(#include "engine/sdl/SdlBackend.h")"},
        {"src/core/MyUtils.cpp", R"(#include <play/PlayLayer.h>)"},
        {"src/core/MyUtils.cpp", R"(#include "../play/PlayLayer.h")"},
        {"src/settings/StageManager.cpp", R"(  #  include "host/NativeUtils.h")"},
        {"src/screens/MainScene.cpp", R"(#include "launch/GameApp.h")"},
        {"src/host/NativeUtils.cpp", R"(#include <jni.h>)"},
        {"src/promo/GameAds.cpp", R"(#include "curl/curl.h")"},
        {"src/settings/StageManager.cpp", R"(#include <sqlite3.h>)"},
        {"src/play/PlayLayer.cpp", R"(#include <SDL.h>)"},
        {"src/launch/GameApp.cpp", R"(#include <emscripten.h>)"},
        {"src/promo/ImageFileWriter.cpp", R"(#include <png.h>)"},
        {"src/newfolder/Thing.cpp", R"(#include "core/MyUtils.h")"},
    };
    for (const Case& c : cases) {
        std::istringstream text(std::string("// injected\n") + c.line + "\n");
        const std::vector<Include> includes = includesIn(c.file, text);
        ASSERT_EQ(includes.size(), 1u) << c.line;
        EXPECT_NE(violationOf(includes[0]), "") << c.file << ": " << c.line;
    }
}

// Includes the rules allow, so the table above fails for the fault and not for any include.
TEST(IncludeLayersTest, LetsAllowedIncludesThrough) {
    const Include allowed[] = {
        {"src/screens/MainScene.cpp", "play/PlayLayer.h"},
        {"src/screens/MainScene.cpp", "screens/LevelLayer.h"},
        {"src/play/PlayLayer.cpp", "engine/scene/Director.h"},
        {"src/host/NativeUtils.cpp", "BuildSettings.h"},
        {"engine/sdl/SdlBackend.cpp", "SDL2/SDL.h"},
        {"engine/headless/TestDriver.cpp", "engine/headless/HeadlessBackend.h"},
        {"engine/storage/SettingsStore.cpp", "sqlite3.h"},
        {"engine/scene/Node.cpp", "engine/base/Log.h"},
    };
    for (const Include& include : allowed) EXPECT_EQ(violationOf(include), "") << include.file << " " << include.target;
}

}  // namespace
