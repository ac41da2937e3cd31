// The game's play screen on the headless engine, for the fuzz targets that drive it: the game's
// generated assets, with a help-file folder of the process's own, and a settings store of its own
// whose once-a-day check has already run, so no daily popup opens.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BuildSettings.h"
#include "FuzzFolder.h"
#include "core/DesignArea.h"
#include "core/GameClock.h"
#include "core/MyUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/base/RefPtr.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/AtlasCodec.h"
#include "engine/textures/SpriteFrameCache.h"
#include "play/PlayLayer.h"
#include "screens/ScreenRoutes.h"
#include "settings/StageManager.h"

namespace fuzz {

class HeadlessPlayScreen {
public:
    // 12:00 UTC on 15 June 2024: one fixed day for the daily check.
    static constexpr std::time_t kToday = 1718452800;
    // The design-unit centre of a cell, as the player sees it.
    static engine::Vec2 cellCentre(int row, int col) { return {33.0f + 69.0f * col, 184.0f + 69.0f * row}; }

    // Sets up the engine, the assets and the store; aborts when the generated assets are missing.
    HeadlessPlayScreen() {
        const std::filesystem::path& root = processFolder();
        assets_ = root / "assets";
        std::filesystem::create_directories(assets_ / "level");
        for (const auto& entry : std::filesystem::directory_iterator(ZORVANTA_ASSET_DIR))
            if (entry.path().filename() != "level") std::filesystem::create_symlink(entry.path(), assets_ / entry.path().filename());
        engine::FileUtils::getInstance()->setAssetRoot(assets_.string());
        engine::FileUtils::getInstance()->setWritablePath((root / "data").string() + "/");
        driver_ = new engine::TestDriver(kDesignArea);
        ScreenRoutes::install();
        engine::setAtlasKey(build_settings::kAtlasKey);
        if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz")) std::abort();
        GameClock::setTime(kToday);
        MyUtils::getHintPlus();
    }

    // Opens a fresh play screen on catalogue level `level` and runs its first frame.
    PlayLayer* open(int level) {
        scene_ = PlayLayer::createScene(level);
        if (!scene_) std::abort();
        layer_ = static_cast<PlayLayer*>(scene_->getChildren().front());
        driver_->runScene(scene_.get());
        return layer_.get();
    }

    // The play screen, opened again on `level` when a button or the back key has left it.
    PlayLayer* current(int level) {
        if (engine::Director::getInstance()->getRunningScene() != scene_.get()) return open(level);
        return layer_.get();
    }

    // Writes `text` as the help file of `level`.
    void writeHelp(int level, const uint8_t* data, size_t size) {
        writeFile(assets_ / "level" / (std::to_string(level) + ".txt"), data, size);
    }

    // Runs frames until the level has ended, the screen was left or `limit` frames have run.
    void runUntilOver(int limit) {
        for (int frame = 0; frame < limit && isOpen() && !layer_->isGameOver; ++frame) driver_->advanceFrames(1);
    }

    // True while the play screen is the running scene.
    bool isOpen() const { return engine::Director::getInstance()->getRunningScene() == scene_.get(); }

    engine::TestDriver& driver() { return *driver_; }

private:
    std::filesystem::path assets_;
    // Kept to the end of the process, as the engine's own director is.
    engine::TestDriver* driver_ = nullptr;
    // Held, so that a screen a button has left stays readable until it is replaced here.
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<PlayLayer> layer_;
};

}  // namespace fuzz
