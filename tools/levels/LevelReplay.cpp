#include "LevelReplay.h"

#include <stdlib.h>

#include <ctime>
#include <filesystem>

#include "BuildSettings.h"
#include "core/DesignArea.h"
#include "core/GameClock.h"
#include "core/LevelTables.h"
#include "core/MyUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/headless/TestDriver.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "engine/textures/AtlasCodec.h"
#include "engine/textures/SpriteFrameCache.h"
#include "play/PlayLayer.h"

namespace {

// A level whose screen has no tutorial hand; boards outside the catalogue are played on it.
constexpr int kLevelForLayouts = 7;
// Longer than any cascade can last; reaching it means the screen has stopped answering.
constexpr int kRestFrameLimit = 60 * 60;

const char* resultName(ReplayOutcome::Result result) {
    switch (result) {
        case ReplayOutcome::Result::Won: return "won";
        case ReplayOutcome::Result::Lost: return "lost";
        case ReplayOutcome::Result::Open: break;
    }
    return "open";
}

}  // namespace

std::string ReplayOutcome::toJson() const {
    return std::string("{\"result\": \"") + resultName(result) + "\", \"tiles_left\": " + std::to_string(tilesLeft) +
           ", \"moves_left\": " + std::to_string(movesLeft) + ", \"board\": \"" + board + "\"}";
}

LevelReplay::LevelReplay(const std::string& assetDir) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a temporary folder for the settings store";
        return;
    }
    storeDirectory_ = pattern;
    engine::SettingsStore::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePath(storeDirectory_);
    engine::FileUtils::getInstance()->setAssetRoot(assetDir);
    driver_ = std::make_unique<engine::TestDriver>(kDesignArea);
    engine::setAtlasKey(build_settings::kAtlasKey);
    if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz")) {
        error_ = "no game assets in " + assetDir;
        return;
    }
    // Today's daily check has run, so no reward popup keeps the board from touches; the clock
    // stays on this moment so that midnight cannot bring a new day.
    GameClock::setTime(std::time(nullptr));
    MyUtils::getHintPlus();
    engine::Scene* scene = PlayLayer::createScene(kLevelForLayouts);
    if (!scene) {
        error_ = "the play screen did not set up";
        return;
    }
    layer_ = static_cast<PlayLayer*>(scene->getChildren().front());
    driver_->runScene(scene);
}

LevelReplay::~LevelReplay() {
    driver_.reset();
    GameClock::useSystemTime();
    engine::SpriteFrameCache::getInstance()->removeAll();
    engine::SettingsStore::destroyInstance();
    if (!storeDirectory_.empty()) std::filesystem::remove_all(storeDirectory_);
}

ReplayOutcome LevelReplay::replayLevel(int level, const std::vector<BoardMove>& moves) {
    layer_->initMatrix(level);
    return play(moves);
}

ReplayOutcome LevelReplay::replayLayout(const std::string& layout, int moveLimit, const std::vector<BoardMove>& moves) {
    layer_->initMatrix(kLevelForLayouts, layout, moveLimit);
    return play(moves);
}

ReplayOutcome LevelReplay::play(const std::vector<BoardMove>& moves) {
    ReplayOutcome outcome;
    for (const BoardMove& move : moves) {
        waitForRest();
        if (layer_->isGameOver) break;
        const engine::Vec2 from = layer_->positionOfItem(move.row, move.col);
        const engine::Vec2 to = layer_->positionOfItem(move.destRow, move.destCol);
        // The top cells of the outer columns lie under the back and hint buttons: touching there
        // presses the button. No catalogue board has a tile in the top row, so such a drag
        // would move nothing anyway.
        if (isUnderHudButton(from.x, from.y)) {
            ++outcome.skippedMoves;
            continue;
        }
        driver_->touchDown(from);
        driver_->touchMove(to);
        driver_->touchUp(to);
    }
    for (int idleFrames = 0; !layer_->isGameOver && idleFrames < kIdleFramesToGiveUp;) {
        driver_->advanceFrames(1);
        idleFrames = layer_->isBoardAtRest() ? idleFrames + 1 : 0;
    }
    if (layer_->isGameOver) outcome.result = layer_->numberTilesLeft <= 0 ? ReplayOutcome::Result::Won : ReplayOutcome::Result::Lost;
    outcome.tilesLeft = layer_->numberTilesLeft;
    outcome.movesLeft = layer_->numberMovesLeft;
    outcome.board = layer_->boardRows();
    return outcome;
}

void LevelReplay::waitForRest() {
    for (int frames = 0; frames < kRestFrameLimit && !layer_->isBoardAtRest() && !layer_->isGameOver; ++frames) driver_->advanceFrames(1);
}

bool LevelReplay::isUnderHudButton(float x, float y) const {
    for (const engine::Node* button : layer_->hudMenu->getChildren())
        if (button->getBoundingBox().containsPoint({x, y})) return true;
    return false;
}
