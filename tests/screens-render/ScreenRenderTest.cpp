// Every screen of the desktop program drawn offscreen on the software renderer. Each case runs the
// built program from a first start (a fresh data folder), reads the screenshot of its last frame
// and samples its pixels against the game's own pictures, placed where the screen's layout puts
// them, and against what lies beneath, so that a missing or misplaced picture shows.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "core/LevelTables.h"
#include "engine/base/FileUtils.h"
#include "engine/textures/AtlasCodec.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {

namespace fs = std::filesystem;

constexpr float kWidth = 480, kHeight = 800;
constexpr float kContentScale = 1.5f;
// Colours are compared as the mean over a square of this half-side in design units, so that the
// sampling of a scaled picture does not matter.
constexpr float kPatchRadius = 2;
// The largest distance in RGB between a drawn patch and the picture's own patch at that place.
constexpr double kTolerance = 24;
// Nothing listens there: the loading screen hands over to home at once and no banner shows.
const char* const kNoPromoServer = "http://127.0.0.1:9";
// Frames at 1/60 s of game time each (the program steps its clock offscreen). On a first start
// with autoplay, the daily-reward popup is closed after 1 s and the first move is made 0.5 s
// later; frame 82 falls between, while level 1's tutorial hand is faded out. Level 1 is won and
// its popup up from about frame 170 until "Next" is pressed 3 s later.
constexpr int kBoardFrames = 82;
constexpr int kWonFrames = 260;
// The cell pitch and the centre of cell (0, 0), in design units.
constexpr float kCellPitch = 69, kFirstCellX = 33, kFirstCellY = 184;
// Rows of the board that no HUD item or label covers.
constexpr int kUncoveredRows = 7;
constexpr int kBoardWidth = 7;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

double distance(const Rgba& x, const Rgba& y) {
    return std::sqrt((x.r - y.r) * (x.r - y.r) + (x.g - y.g) * (x.g - y.g) + (x.b - y.b) * (x.b - y.b));
}

std::string describe(const Rgba& c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f, %.0f)", c.r, c.g, c.b, c.a);
    return text;
}

// The mean colour of `image` over the square of half-side `radius` pixels around (x, y), y from the top.
Rgba meanAround(const engine::Image& image, double x, double y, double radius) {
    Rgba sum;
    int count = 0;
    const int x0 = std::max(0, static_cast<int>(std::floor(x - radius))), x1 = std::min(image.width - 1, static_cast<int>(std::ceil(x + radius)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y - radius))), y1 = std::min(image.height - 1, static_cast<int>(std::ceil(y + radius)));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            const uint8_t* p = image.at(px, py);
            sum.r += p[0], sum.g += p[1], sum.b += p[2], sum.a += p[3];
            ++count;
        }
    }
    if (count == 0) return sum;
    return {sum.r / count, sum.g / count, sum.b / count, sum.a / count};
}

// A picture as a screen draws it: its pixels and the rectangle it covers, in design units, y up.
struct Placed {
    const engine::Image* picture = nullptr;
    engine::Rect area;

    // The design point at fractions of the area: `fx` from its left edge, `fy` from its bottom edge.
    engine::Vec2 at(float fx, float fy) const {
        return {area.origin.x + fx * area.size.width, area.origin.y + fy * area.size.height};
    }
    // The picture's own mean colour around design point `point`.
    Rgba colourAt(engine::Vec2 point) const {
        const double scaleX = picture->width / area.size.width, scaleY = picture->height / area.size.height;
        const double x = (point.x - area.origin.x) * scaleX, y = (area.getMaxY() - point.y) * scaleY;
        return meanAround(*picture, x, y, kPatchRadius * scaleX);
    }
};

// `picture` drawn at its size in design units times `scale`, its anchor point at `position`.
Placed placedAt(const engine::Image& picture, engine::Vec2 position, engine::Vec2 anchor = {0.5f, 0.5f}, float scale = 1) {
    const float width = picture.width / kContentScale * scale, height = picture.height / kContentScale * scale;
    return {&picture, engine::Rect(position.x - anchor.x * width, position.y - anchor.y * height, width, height)};
}

// The size of `picture` in design units.
engine::Size sizeOf(const engine::Image& picture) {
    return {picture.width / kContentScale, picture.height / kContentScale};
}

engine::Vec2 cellCentre(int row, int col) { return {kFirstCellX + kCellPitch * col, kFirstCellY + kCellPitch * row}; }

class ScreenRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::FileUtils::getInstance()->setAssetRoot(ZORVANTA_ASSET_DIR);
        engine::setAtlasKey(build_settings::kAtlasKey);
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz"));
    }

    static void TearDownTestSuite() {
        pictures().clear();
        engine::SpriteFrameCache::getInstance()->removeAll();
    }

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zorvanta-render-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program from a first start for `frames` frames with `flags` and reads its last
    // frame; every screen drawn must be more than a few colours.
    engine::Image shoot(const std::string& flags, int frames) {
        const fs::path shot = dir_ / "shot.png", log = dir_ / "log.txt";
        const std::string command = std::string(ZORVANTA_PROGRAM) + " --offscreen --promo-url " + kNoPromoServer +
                                    " --frames " + std::to_string(frames) + " --screenshot " + shot.string() +
                                    " --data-dir " + (dir_ / "data").string() + " " + flags + " >" + log.string() + " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << readText(log);
        std::ifstream file(shot, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::optional<engine::Image> picture = engine::decodeImage(bytes);
        if (!picture) {
            ADD_FAILURE() << "no PNG screenshot from: " << command;
            return {};
        }
        EXPECT_EQ(picture->width, kWidth);
        EXPECT_EQ(picture->height, kHeight);
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 2 < picture->pixels.size(); i += 4 * 97)
            colours.insert(picture->pixels[i] << 16 | picture->pixels[i + 1] << 8 | picture->pixels[i + 2]);
        EXPECT_GT(colours.size(), 50u) << "a drawn screen, not a blank frame: " << flags;
        return std::move(*picture);
    }

    // The upright, untrimmed picture of the atlas frame `name`.
    static const engine::Image& frame(const std::string& name) {
        auto found = pictures().find(name);
        if (found != pictures().end()) return found->second;
        engine::Image& picture = pictures()[name];
        const engine::SpriteFrame* source = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!source) {
            ADD_FAILURE() << "no atlas frame " << name;
            return picture;
        }
        const engine::Image& atlas = source->getTexture()->getImage();
        const engine::Rect rect = source->getRectInPixels();
        const int width = static_cast<int>(rect.size.width), height = static_cast<int>(rect.size.height);
        picture.width = static_cast<int>(source->getOriginalSizeInPixels().width);
        picture.height = static_cast<int>(source->getOriginalSizeInPixels().height);
        picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
        // The trimmed rectangle sits off the full picture's centre by the offset (y up).
        const int left = static_cast<int>(std::lround((picture.width - width) / 2.0 + source->getOffsetInPixels().x));
        const int top = static_cast<int>(std::lround((picture.height - height) / 2.0 - source->getOffsetInPixels().y));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // A rotated frame is stored turned 90 degrees clockwise.
                const int ax = static_cast<int>(rect.origin.x) + (source->isRotated() ? height - 1 - y : x);
                const int ay = static_cast<int>(rect.origin.y) + (source->isRotated() ? x : y);
                std::copy_n(atlas.at(ax, ay), 4, picture.at(left + x, top + y));
            }
        }
        return picture;
    }

    // The picture of the image file `name` of the asset root.
    static const engine::Image& file(const std::string& name) {
        auto found = pictures().find("file:" + name);
        if (found != pictures().end()) return found->second;
        engine::Image& picture = pictures()["file:" + name];
        const auto bytes = engine::FileUtils::getInstance()->getDataFromFile(name);
        std::optional<engine::Image> decoded = bytes ? engine::decodeImage(*bytes) : std::nullopt;
        if (decoded) picture = std::move(*decoded);
        else ADD_FAILURE() << "no image file " << name;
        return picture;
    }

    // The play screen's background, as it is laid over the whole window.
    static Placed playBackground() { return placedAt(file("bg_play.jpg"), {0, 0}, {0, 0}); }

    // The screenshot's mean colour around design point `point`.
    static Rgba drawnAt(const engine::Image& shot, engine::Vec2 point) {
        return meanAround(shot, point.x, kHeight - point.y, kPatchRadius);
    }

    // Expects `shot` to show `shown` at each of `fractions` of its area, where `beneath` would show
    // otherwise (clear black when there is nothing beneath).
    static void expectShows(const engine::Image& shot, const std::string& what, const Placed& shown,
                            const std::optional<Placed>& beneath, std::vector<std::pair<float, float>> fractions) {
        for (auto [fx, fy] : fractions) {
            const engine::Vec2 point = shown.at(fx, fy);
            const Rgba expected = shown.colourAt(point);
            const Rgba under = beneath ? beneath->colourAt(point) : Rgba{0, 0, 0, 255};
            const Rgba drawn = drawnAt(shot, point);
            SCOPED_TRACE(what + " at (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")");
            // A sample point must tell the picture from what lies beneath, or it proves nothing.
            ASSERT_GT(expected.a, 250) << "sample point off the picture: " << describe(expected);
            ASSERT_GT(distance(expected, under), 2 * kTolerance)
                << "sample point where the picture " << describe(expected) << " looks like what lies beneath " << describe(under);
            EXPECT_LT(distance(drawn, expected), kTolerance)
                << "drawn " << describe(drawn) << ", picture " << describe(expected) << ", beneath " << describe(under);
        }
    }

    static std::map<std::string, engine::Image>& pictures() {
        static std::map<std::string, engine::Image> cache;
        return cache;
    }

    static std::string readText(const fs::path& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
};

TEST_F(ScreenRenderTest, LoadingScreenShowsTheLogoWhileItIsHeldUp) {
    const engine::Image shot = shoot("--start-screen loading", 5);
    const Placed logo = placedAt(file("logo_720p.jpg"), {kWidth / 2, kHeight / 2}, {0.5f, 0.5f}, 1.5f);
    expectShows(shot, "logo", logo, std::nullopt, {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.9f}, {0.1f, 0.5f}});
}

TEST_F(ScreenRenderTest, HomeScreenShowsThePlayButtonUnderTheTitle) {
    const engine::Image shot = shoot("", 120);
    const Placed background = placedAt(file("bg_home.jpg"), {0, 0}, {0, 0});
    // The title hangs at scale 1.5 from 10 units below the home banner's box (y 585 to 810);
    // the play button hangs from the title's bottom.
    const Placed title = placedAt(file("title_tesk.png"), {kWidth / 2, kHeight + 10 - 225 - 10}, {0.5f, 1}, 1.5f);
    const Placed play = placedAt(frame("btn_play.png"), {kWidth / 2, title.area.getMinY()}, {0.5f, 1});
    expectShows(shot, "title", title, background, {{0.5f, 0.62f}, {0.11f, 0.22f}});
    expectShows(shot, "play button", play, background, {{0.12f, 0.5f}, {0.88f, 0.5f}, {0.5f, 0.25f}});
}

TEST_F(ScreenRenderTest, PackScreenShowsTheFirstPackAndTheBackButton) {
    const engine::Image shot = shoot("--start-screen packs", 10);
    const Placed background = placedAt(file("bg_home.jpg"), {0, 0}, {0, 0});
    const Placed pack = placedAt(file("level_pack1.png"), {kWidth / 2, kHeight / 2});
    const engine::Size back = sizeOf(frame("button_back.png"));
    expectShows(shot, "pack 1", pack, background, {{0.15f, 0.5f}, {0.85f, 0.5f}, {0.5f, 0.1f}});
    expectShows(shot, "back button", placedAt(frame("button_back.png"), {20, kHeight - back.height - 20}, {0, 0}),
                background, {{0.5f, 0.25f}, {0.2f, 0.5f}});
}

TEST_F(ScreenRenderTest, LevelGridShowsLevelOneOpenAndLevelTwoLocked) {
    const engine::Image shot = shoot("--start-screen grid", 10);
    // The first row of numbers stands at y = 640, one 96 units apart from x = 96.
    const Placed one = placedAt(frame("bg_number.png"), {96, 640});
    const Placed two = placedAt(frame("bg_number_disable.png"), {192, 640});
    expectShows(shot, "open level 1", one, placedAt(frame("bg_number_disable.png"), {96, 640}), {{0.15f, 0.5f}, {0.5f, 0.85f}});
    expectShows(shot, "locked level 2", two, placedAt(frame("bg_number.png"), {192, 640}), {{0.15f, 0.5f}, {0.5f, 0.85f}});
}

TEST_F(ScreenRenderTest, FirstStartOfPlayOpensTheDailyRewardOverTheBoard) {
    const engine::Image shot = shoot("--start-screen play", 10);
    const Placed panel = placedAt(file("bg_inapp.png"), {kWidth / 2, kHeight / 2});
    expectShows(shot, "daily-reward panel", panel, playBackground(), {{0.05f, 0.5f}, {0.95f, 0.5f}, {0.3f, 0.035f}});
}

TEST_F(ScreenRenderTest, LevelOneBoardHoldsItsTilesWhereTheLayoutPutsThem) {
    const std::string layout = levelLayouts[0];
    ASSERT_EQ(layout, "0101100") << "the board this case was written for: kind 1 in cells 1, 3 and 4 of row 0";
    const engine::Image shot = shoot("--start-screen play --autoplay", kBoardFrames);
    const Placed background = playBackground();
    for (int row = 0; row < kUncoveredRows; ++row) {
        for (int col = 0; col < kBoardWidth; ++col) {
            const int expected = row == 0 ? layout[static_cast<size_t>(col)] - '0' : 0;
            const engine::Vec2 centre = cellCentre(row, col);
            const Rgba drawn = drawnAt(shot, centre);
            // The nearest of the background there and the six tile pictures centred on the cell.
            int nearest = 0;
            double best = distance(drawn, background.colourAt(centre));
            for (int kind = 1; kind <= 6; ++kind) {
                const Placed tile = placedAt(frame("tesk" + std::to_string(kind) + ".png"), centre);
                if (const double d = distance(drawn, tile.colourAt(centre)); d < best) {
                    best = d;
                    nearest = kind;
                }
            }
            EXPECT_EQ(nearest, expected) << "cell (col " << col << ", row " << row << ") drawn " << describe(drawn);
            EXPECT_LT(best, kTolerance) << "cell (col " << col << ", row " << row << ") drawn " << describe(drawn);
        }
    }
}

TEST_F(ScreenRenderTest, PlayScreenHudStandsWhereTheLayoutPutsIt) {
    const engine::Image shot = shoot("--start-screen play --autoplay", kBoardFrames);
    const Placed background = playBackground();
    const engine::Size back = sizeOf(frame("button_back.png"));
    const engine::Size panel = sizeOf(frame("move.png"));
    expectShows(shot, "moves panel", placedAt(frame("move.png"), {kWidth / 2, kHeight - panel.height / 2}), background,
                {{0.15f, 0.9f}, {0.85f, 0.9f}, {0.5f, 0.88f}});
    expectShows(shot, "back button", placedAt(frame("button_back.png"), {20, kHeight - back.height - 8}, {0, 0}),
                background, {{0.5f, 0.25f}, {0.2f, 0.5f}, {0.5f, 0.8f}});
    // The hint button takes the back button's size for its place.
    expectShows(shot, "hint button",
                placedAt(frame("button_hint.png"), {kWidth - back.width - 20, kHeight - back.height - 8}, {0, 0}),
                background, {{0.25f, 0.7f}, {0.2f, 0.5f}});
}

TEST_F(ScreenRenderTest, WonLevelShowsTheEndPopupWithNextAndHidesTheHud) {
    const engine::Image shot = shoot("--start-screen play --autoplay", kWonFrames);
    const Placed background = playBackground();
    const Placed popup = placedAt(frame("bg_pop_exit.png"), {kWidth / 2, kHeight / 2});
    expectShows(shot, "popup", popup, background, {{0.043f, 0.5f}, {0.957f, 0.5f}, {0.5f, 0.1f}});
    // "Next" stands just above the centre line; its caption is printed at its centre.
    const engine::Size next = sizeOf(frame("button_pop.png"));
    expectShows(shot, "Next button", placedAt(frame("button_pop.png"), {kWidth / 2, kHeight / 2 + next.height / 2}), popup,
                {{0.08f, 0.5f}, {0.92f, 0.5f}});
    const engine::Size back = sizeOf(frame("button_back.png"));
    expectShows(shot, "board background where the hidden back button stood", background,
                placedAt(frame("button_back.png"), {20, kHeight - back.height - 8}, {0, 0}),
                {{(20 + back.width / 2) / kWidth, (kHeight - 8 - back.height / 2) / kHeight}});
}

}  // namespace
