// The launcher icons committed with the Android app are, pixel for pixel, what the icon tool
// draws now (after changing the drawing: build/debug/bin/zorvanta-launcher-icon android/app/src/main/res).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tools/launcher-icon/LauncherIcon.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LauncherIconTest, CommittedIconsAreWhatTheToolDraws) {
    for (const assets::LauncherIcon::Density& density : assets::LauncherIcon::kDensities) {
        SCOPED_TRACE(density.folder);
        const std::string path = std::string(ZORVANTA_ANDROID_RES_DIR) + "/" + density.folder + "/ic_launcher.png";
        const std::vector<uint8_t> bytes = readFile(path);
        std::string error;
        std::optional<engine::Image> committed = engine::decodeImage(bytes, error);
        ASSERT_TRUE(committed.has_value()) << path << ": " << error;
        const engine::Image drawn = assets::LauncherIcon::draw(density.pixels);
        EXPECT_EQ(committed->width, density.pixels);
        EXPECT_EQ(committed->height, density.pixels);
        EXPECT_TRUE(committed->pixels == drawn.pixels) << path << " differs from the drawing";
    }
}

}  // namespace
