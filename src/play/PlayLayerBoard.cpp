// The board half of the play screen: level start, tiles, cells and positions.
#include <algorithm>
#include <cstdio>

#include "core/LevelTables.h"
#include "core/MyUtils.h"
#include "core/SushiSprite.h"
#include "engine/actions/Action.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "host/NativeUtils.h"
#include "play/PlayLayer.h"

namespace {

// Shorter than a frame at 60 per second (about 0.017 s), so a new board seems to appear in place.
constexpr float kDropDuration = 0.01f;
// Tiles are added at depth 0, so the hand is drawn over them.
constexpr int kHandDepth = 10;

}  // namespace

void PlayLayer::initMatrix(int level) {
    // A damaged store can hold any number; the tables are read only inside their range.
    level = std::clamp(level, 1, kLevelCount);
    // The two tables are indexed differently: level 1 reads levelLayouts[0] but levelSteps[1], and
    // level 601 reads levelLayouts[600] and levelSteps[601].
    startLevel(level, levelLayouts[level - 1], levelSteps[level]);
}

void PlayLayer::initMatrix(int level, const std::string& layout, int moveLimit) {
    // The number still matters with a layout of one's own: it picks the help file, the level label
    // and whether the tutorial hand is shown.
    startLevel(std::clamp(level, 1, kLevelCount), layout, moveLimit);
}

void PlayLayer::reset() {
    hudMenu->setVisible(true);
    delaTime = 0.5f;
    numberTilesLeft = 0;
    numberMovesLeft = 0;
    isGameOver = false;
    // Comes before helpMoves is cleared and the hand is removed with the board's children, since
    // it ends the step being shown and drops it from that list.
    removeTutorial();
    isHelpOn = false;
    isRunningTutorial = false;
    helpMoves.clear();
    endLayer->removeAllChildren();
    // Removing the tiles with clean-up stops their falls and removals, so no callback of the old
    // board reaches the new one; the references into the old board go with them.
    boardNode->removeAllChildren();
    movesPanel->removeAllChildren();
    std::fill(board.begin(), board.end(), nullptr);
    // These four point at children removed above, so they are cleared before anything can use
    // them.
    pickedTile = nullptr;
    targetTile = nullptr;
    handSprite = nullptr;
    movesLabel = nullptr;
    isNeedFill = false;
    isAnimating = true;
    // The new board has had no chain pass yet; isBoardAtRest stays false until one finds nothing
    // to remove.
    isBoardSettled = false;
    // The new tiles drop into their cells during the next frame; touches wait until the tick
    // finds them landed, so a finger cannot pick a tile on its way down.
    isTouchEnabled = false;
}

void PlayLayer::loadLevel(int level) { loadLayout(levelLayouts[std::clamp(level, 1, kLevelCount) - 1]); }

// The cell is emptied first, so a kind below 1 or a sprite that cannot be made leaves a gap. A
// tile already in the cell is only forgotten, not taken off boardNode; the caller must have
// removed it.
void PlayLayer::createAndDropSushi(int row, int col, int kind) {
    SushiSprite*& cell = board[static_cast<size_t>(row * boardWidth + col)];
    cell = nullptr;
    if (kind < 1) return;
    SushiSprite* sushi = SushiSprite::create(row, col, kind);
    if (!sushi) return;
    const engine::Size picture = sushi->getContentSize();
    // Width and height are scaled apart, so a picture of any shape fills the 68-unit square: one
    // 102 by 136 is scaled by 2/3 and 1/2.
    sushi->setScale(static_cast<float>(kTileSize) / picture.width, static_cast<float>(kTileSize) / picture.height);
    const engine::Vec2 target = positionOfItem(row, col);
    // In a window 800 units high the tile starts 400 above its cell.
    const float raise = engine::Director::getInstance()->getWinSize().height / 2;
    sushi->setPosition(target.x, target.y + raise);
    sushi->runAction(engine::MoveTo::create(kDropDuration, target));
    boardNode->addChild(sushi);
    cell = sushi;
}

engine::Vec2 PlayLayer::positionOfItem(int row, int col) const {
    constexpr float pitch = kTileSize + 1;
    constexpr float half = kTileSize / 2.0f;
    // With the origin at (-1, 150), row 0 and column 3 give x = -1 + 207 + 34 = 240, the middle of
    // the design width, and y = 150 + 0 + 34 = 184.
    return {boardOriginX + pitch * col + half, boardOriginY + pitch * row + half};
}

SushiSprite* PlayLayer::sushiOfPoint(const engine::Vec2& point) const {
    for (SushiSprite* sushi : board) {
        if (!sushi) continue;
        // The content size ignores the tile's scale, so a picture larger than 68 units also
        // catches points in neighbouring cells. Where such areas overlap, the lower row wins, then
        // the column further left.
        const engine::Size picture = sushi->getContentSize();
        const engine::Vec2 centre = sushi->getPosition();
        const engine::Rect area(centre.x - picture.width / 2, centre.y - picture.height / 2, picture.width, picture.height);
        if (area.containsPoint(point)) return sushi;
    }
    return nullptr;
}

bool PlayLayer::isBoardAtRest() const { return isBoardSettled && !isNeedFill && isTouchEnabled && !anyTileAnimating(); }

std::string PlayLayer::boardRows() const {
    std::string rows;
    for (int row = 0; row < boardHeight; ++row) {
        if (row > 0) rows += '/';
        for (int col = 0; col < boardWidth; ++col) {
            const SushiSprite* sushi = board[static_cast<size_t>(row * boardWidth + col)];
            // Kinds count from 1 and picture indices from 0, so index 0 is written as '1' and '0'
            // is left for a gap. This is the form loadLayout reads.
            rows += static_cast<char>('0' + (sushi ? sushi->getImgIndex() + 1 : 0));
        }
    }
    return rows;
}

void PlayLayer::startLevel(int level, const std::string& layout, int moveLimit) {
    // Has to come first: loadHelp appends to the list that reset clears, and the new moves number
    // needs the panel emptied.
    reset();
    NativeUtils::hideAd();
    currentLevel = level;
    char text[16];
    std::snprintf(text, sizeof text, "Lv:%d", level);
    levelLabel->setString(text);
    loadLayout(layout);
    loadHelp(level);
    numberMovesLeft = moveLimit;
    createNumberLeft(numberMovesLeft);
    for (int row = 0; row < boardHeight; ++row) {
        for (int col = 0; col < boardWidth; ++col) {
            const size_t cell = static_cast<size_t>(row * boardWidth + col);
            // A layout shorter than the board leaves the remaining cells empty; values beyond its
            // last cell are ignored.
            const int kind = cell < levelCells.size() ? levelCells[cell] : 0;
            if (kind > 0) ++numberTilesLeft;
            createAndDropSushi(row, col, kind);
        }
    }
    // Made anew for each level, because reset removes the old hand along with the tiles. Without
    // the picture the level still starts, but with no hand or tutorial.
    handSprite = engine::Sprite::createWithSpriteFrameName("left.png");
    if (!handSprite) return;
    boardNode->addChild(handSprite, kHandDepth);
    if (level > kLastTutorialLevel)
        handSprite->setVisible(false);
    else
        runLevelTutorial(level);
}

void PlayLayer::loadLayout(const std::string& layout) {
    levelCells.clear();
    // The slashes only separate; they do not align rows. Cells fill up in order, so a row of six
    // values would pull the first value of the next row into its seventh column.
    for (const std::string& segment : MyUtils::split(layout, '/'))
        for (char c : segment) levelCells.push_back(c - '0');
}

bool PlayLayer::anyTileAnimating() const {
    return std::any_of(board.begin(), board.end(), [](const SushiSprite* sushi) { return sushi && sushi->getNumberOfRunningActions() > 0; });
}
