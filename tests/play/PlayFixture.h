// A headless play screen on the game's generated assets, for the tests of the board and its HUD.
//
// The asset root is a temporary folder that links every generated asset except the help files,
// whose folder "level" starts empty: a test writes the help files it needs. The settings store is
// a temporary one whose once-a-day check has already run today, so no daily popup opens unless a
// test clears it; host calls are recorded by method name.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "core/DesignArea.h"
#include "core/GameClock.h"
#include "core/MyUtils.h"
#include "core/SushiSprite.h"
#include "engine/base/FileUtils.h"
#include "engine/headless/TestDriver.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/textures/AtlasCodec.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "play/PlayLayer.h"
#include "screens/ScreenRoutes.h"
#include "settings/StageManager.h"
#include "tests/engine/storage/TemporaryStoreTest.h"

class PlayFixture : public TemporaryStoreTest {
protected:
    // 12:00 UTC on 15 June 2024, so the daily check sees one fixed day.
    static constexpr std::time_t kToday = 1718452800;
    // At 60 frames a second; comfortably longer than any cascade of the catalogue's boards.
    static constexpr int kSettleLimit = 600;

    void SetUp() override {
        TemporaryStoreTest::SetUp();
        makeAssetRoot();
        driver_ = std::make_unique<engine::TestDriver>(kDesignArea);
        ScreenRoutes::install();
        engine::setAtlasKey(build_settings::kAtlasKey);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz"))
            << "the generated assets are missing from " << ZORVANTA_ASSET_DIR;
        engine::JniHelper::setCallObserver([this](const engine::JniHelper::HostCall& call) { hostCalls_.push_back(call.method); });
        GameClock::setTime(kToday);
        MyUtils::getHintPlus();
    }

    void TearDown() override {
        engine::JniHelper::setCallObserver(nullptr);
        driver_.reset();
        GameClock::useSystemTime();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAll();
        engine::FileUtils::getInstance()->setAssetRoot("");
        std::filesystem::remove_all(assetRoot_);
        TemporaryStoreTest::TearDown();
    }

    engine::TestDriver& driver() { return *driver_; }
    PlayLayer* layer() const { return layer_; }

    // Opens the play screen on `level` and runs its first frame.
    PlayLayer* startLevel(int level) {
        engine::Scene* scene = PlayLayer::createScene(level);
        if (!scene) {
            ADD_FAILURE() << "the play screen did not set up";
            return nullptr;
        }
        layer_ = static_cast<PlayLayer*>(scene->getChildren().front());
        driver_->runScene(scene);
        return layer_;
    }

    // Opens the play screen and restarts it on a board outside the catalogue.
    PlayLayer* startLayout(const std::string& layout, int moves, int level = 7) {
        if (!startLevel(level)) return nullptr;
        layer_->initMatrix(level, layout, moves);
        driver_->advanceFrames(1);
        return layer_;
    }

    // Runs frames until the board is at rest; returns the frames run.
    int settle() {
        for (int frames = 0; frames < kSettleLimit; ++frames) {
            if (layer_->isBoardAtRest() || layer_->isGameOver) return frames;
            driver_->advanceFrames(1);
        }
        ADD_FAILURE() << "the board did not come to rest";
        return kSettleLimit;
    }

    // Runs frames until the end of the level is requested; returns the frames run, or -1.
    int runToEnd(int limit = kSettleLimit) {
        for (int frames = 0; frames < limit; ++frames) {
            if (layer_->isGameOver) return frames;
            driver_->advanceFrames(1);
        }
        return layer_->isGameOver ? limit : -1;
    }

    // The centre of a cell as the player sees it.
    static engine::Vec2 centre(int row, int col) { return {33.0f + 69.0f * col, 184.0f + 69.0f * row}; }

    // Touches the centre of (row, col), drags to the centre of (toRow, toCol) and lifts the finger.
    void drag(int row, int col, int toRow, int toCol) {
        driver_->touchDown(centre(row, col));
        driver_->touchMove(centre(toRow, toCol));
        driver_->touchUp(centre(toRow, toCol));
    }

    // The board as nine rows of seven kinds (0 for empty), bottom row first, separated by '/'.
    std::string boardRows() const { return layer_->boardRows(); }

    // Every tile of the board knows its cell and sits at the cell's centre, drawn 68 x 68.
    void expectTilesInPlace() const {
        int tiles = 0;
        for (int cell = 0; cell < 63; ++cell) {
            const SushiSprite* sushi = layer_->board[static_cast<size_t>(cell)];
            if (!sushi) continue;
            ++tiles;
            SCOPED_TRACE("cell " + std::to_string(cell));
            EXPECT_EQ(sushi->getRow(), cell / 7);
            EXPECT_EQ(sushi->getCol(), cell % 7);
            EXPECT_EQ(sushi->getPosition(), centre(cell / 7, cell % 7));
            EXPECT_FLOAT_EQ(sushi->getContentSize().width * sushi->getScaleX(), 68.0f);
            EXPECT_FLOAT_EQ(sushi->getContentSize().height * sushi->getScaleY(), 68.0f);
            EXPECT_EQ(sushi->getParent(), layer_->boardNode);
        }
        EXPECT_EQ(tiles, layer_->numberTilesLeft);
    }

    // How many times the effect `file` was played.
    int plays(const std::string& file) { return driver_->audio().countPlays(file); }

    // How many times the host method `method` was asked for.
    int hostCallCount(const std::string& method) const {
        int count = 0;
        for (const std::string& call : hostCalls_) count += call == method;
        return count;
    }

    // Writes the help file of `level` into the asset root.
    void writeHelp(int level, const std::string& text) {
        std::ofstream(assetRoot_ / "level" / (std::to_string(level) + ".txt"), std::ios::binary) << text;
    }

    // Forgets the day of the last daily check, so the next setup finds a new day.
    void forgetDailyCheck() {
        store()->setIntegerForKey("year", 0);
        store()->setIntegerForKey("day", 0);
    }

private:
    void makeAssetRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-play-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        assetRoot_ = pattern;
        ASSERT_TRUE(std::filesystem::is_directory(ZORVANTA_ASSET_DIR)) << "no generated assets in " << ZORVANTA_ASSET_DIR;
        for (const auto& entry : std::filesystem::directory_iterator(ZORVANTA_ASSET_DIR))
            if (entry.path().filename() != "level") std::filesystem::create_symlink(entry.path(), assetRoot_ / entry.path().filename());
        std::filesystem::create_directory(assetRoot_ / "level");
        engine::FileUtils::getInstance()->setAssetRoot(assetRoot_.string());
    }

    std::filesystem::path assetRoot_;
    std::unique_ptr<engine::TestDriver> driver_;
    std::vector<std::string> hostCalls_;
    PlayLayer* layer_ = nullptr;
};
