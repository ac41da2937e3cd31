// Chain clearing: runs of three or more equal tiles are marked together and removed.
#include "core/SushiSprite.h"
#include "engine/actions/Action.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/sprites/Sprite.h"
#include "play/PlayLayer.h"
#include "sound/SoundManager.h"

namespace {

// Finds runs of equal tiles, marks them and takes them off the board. checkAndRemoveChain, called
// by update while the board is at rest, marks first and then lets removeSushi start the shrinking
// of the marked tiles. A tile keeps its cell in board until actionEndCallback empties it at the
// end of that shrinking; isNeedFill then makes update drop the tiles above.
constexpr size_t kShortestChain = 3;
constexpr float kShrinkDuration = 0.3f;
constexpr float kRemovalPause = 0.05f;
constexpr int kRingDepth = 10;
constexpr int kParticleDepth = 20;
constexpr float kParticleScale = 0.3f;

}  // namespace

// The row stays fixed while the column varies, so the run lies along a row. It is appended to
// chain, which the caller must have emptied.
void PlayLayer::getColChain(const std::vector<SushiSprite*>& cells, SushiSprite* sushi, std::vector<SushiSprite*>& chain) const {
    chain.push_back(sushi);
    appendRun(cells, sushi, 0, -1, chain);
    appendRun(cells, sushi, 0, 1, chain);
}

void PlayLayer::getRowChain(const std::vector<SushiSprite*>& cells, SushiSprite* sushi, std::vector<SushiSprite*>& chain) const {
    chain.push_back(sushi);
    appendRun(cells, sushi, -1, 0, chain);
    appendRun(cells, sushi, 1, 0, chain);
}

void PlayLayer::markRemove(SushiSprite* sushi) {
    if (sushi->getIsNeedRemove() || sushi->getIgnoreCheck()) return;
    sushi->setIsNeedRemove(true);
}

void PlayLayer::checkAndRemoveChain() {
    for (SushiSprite* sushi : board)
        if (sushi) sushi->setIgnoreCheck(false);
    for (SushiSprite* sushi : board) {
        // Skipping a marked tile loses nothing: appendRun does not look at the mark, so in an L
        // shape the unmarked tiles of the second arm still count the shared corner when their turn
        // comes.
        if (!sushi || sushi->getIsNeedRemove() || sushi->getIgnoreCheck()) continue;
        horizontalRun.clear();
        verticalRun.clear();
        getColChain(board, sushi, horizontalRun);
        getRowChain(board, sushi, verticalRun);
        if (horizontalRun.size() >= kShortestChain)
            for (SushiSprite* member : horizontalRun) markRemove(member);
        if (verticalRun.size() >= kShortestChain)
            for (SushiSprite* member : verticalRun) markRemove(member);
    }
    removeSushi();
}

void PlayLayer::removeSushi() {
    isAnimating = true;
    for (SushiSprite* sushi : board) {
        if (!sushi || !sushi->getIsNeedRemove()) continue;
        isNeedFill = true;
        // Touches stay off until the removal and the falls after it have ended, so that no drag
        // lands on a tile that is about to go or to fall.
        isTouchEnabled = false;
        // update has just set this to true; clearing it keeps the next hint step from starting
        // while tiles explode.
        isBoardSettled = false;
        explodeSushi(sushi);
    }
}

void PlayLayer::explodeSushi(SushiSprite* sushi) {
    SoundManager::playEffectIfOn("break.mp3");
    sushi->runAction(engine::Sequence::create(engine::ScaleTo::create(kShrinkDuration, 0), engine::DelayTime::create(kRemovalPause),
                                              engine::CallFuncN::create([this](engine::Node* node) { actionEndCallback(node); })));
    const engine::Vec2 position = sushi->getPosition();
    if (engine::Sprite* ring = engine::Sprite::createWithSpriteFrameName("circle.png")) {
        ring->setPosition(position);
        ring->setScale(0);
        addChild(ring, kRingDepth);
        ring->runAction(engine::Sequence::create(engine::ScaleTo::create(kShrinkDuration, 1.0f), engine::DelayTime::create(kRemovalPause),
                                                 engine::RemoveSelf::create()));
    }
    if (engine::ParticleSystemQuad* stars = engine::ParticleSystemQuad::create("stars.plist")) {
        stars->setAutoRemoveOnFinish(true);
        stars->setBlendAdditive(false);
        stars->setPosition(position);
        stars->setScale(kParticleScale);
        addChild(stars, kParticleDepth);
    }
}

void PlayLayer::actionEndCallback(engine::Node* node) {
    auto* sushi = static_cast<SushiSprite*>(node);
    // The cell is emptied before removeFromParent, which may free the tile that row and column are
    // read from. With a boardWidth of 7, row 2 and column 3 give index 17.
    board[static_cast<size_t>(sushi->getRow() * boardWidth + sushi->getCol())] = nullptr;
    // A finger may still rest on the tile that made the move: nothing may reach the freed tile.
    if (pickedTile == sushi) pickedTile = nullptr;
    if (targetTile == sushi) targetTile = nullptr;
    sushi->removeFromParent();
    --numberTilesLeft;
}

// Walks from the cell beside sushi until the board's edge, an empty cell, another picture or an
// ignored tile. The tile itself is not added, so callers push it first and then walk both ways:
// with equal tiles in columns 2 to 4 and sushi in column 3, the chain gets columns 3, 2, 4.
void PlayLayer::appendRun(const std::vector<SushiSprite*>& cells, const SushiSprite* sushi, int rowStep, int colStep,
                          std::vector<SushiSprite*>& chain) const {
    for (int row = sushi->getRow() + rowStep, col = sushi->getCol() + colStep;
         row >= 0 && row < boardHeight && col >= 0 && col < boardWidth; row += rowStep, col += colStep) {
        SushiSprite* neighbour = cells[static_cast<size_t>(row * boardWidth + col)];
        if (!neighbour || neighbour->getImgIndex() != sushi->getImgIndex() || neighbour->getIgnoreCheck()) return;
        chain.push_back(neighbour);
    }
}
