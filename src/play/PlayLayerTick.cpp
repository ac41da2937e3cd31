// The move cycle: the per-frame tick with gravity and the end-of-level check.
#include "core/SushiSprite.h"
#include "engine/actions/Action.h"
#include "engine/scene/Director.h"
#include "play/PlayLayer.h"

float delaTime = 0.5f;

namespace {

constexpr float kFallPause = 0.01f;

}  // namespace

void PlayLayer::update(float dt) {
    if (isGameOver) return;
    if (isAnimating) isAnimating = anyTileAnimating();
    if (isAnimating) return;
    isTouchEnabled = true;
    if (isNeedFill) {
        fillVacancies();
        isNeedFill = false;
        return;
    }
    if (numberMovesLeft <= 0) {
        if (delaTime < 0)
            showEndGame(numberTilesLeft <= 0);
        else
            delaTime -= dt;
    }
    isBoardSettled = true;
    checkAndRemoveChain();
    // The next hint step shows once the board has settled: on a frame that starts no fall and no
    // removal, never while tiles fall or explode.
    if (isBoardSettled && !isGameOver && isHelpOn && helpMoves.size() >= kHintStepSize && !isRunningTutorial)
        runTutorial(helpMoves[0], helpMoves[1], helpMoves[2], helpMoves[3]);
}

void PlayLayer::fillVacancies() {
    isAnimating = true;
    // Falls last 800 units a second with the 480 x 800 design area.
    const float fallSpeed = engine::Director::getInstance()->getWinSize().height;
    for (int col = 0; col < boardWidth; ++col) {
        int gap = 0;
        for (int row = 0; row < boardHeight; ++row) {
            SushiSprite*& cell = board[static_cast<size_t>(row * boardWidth + col)];
            if (!cell) {
                ++gap;
                continue;
            }
            if (gap == 0) continue;
            SushiSprite* sushi = cell;
            const int newRow = row - gap;
            board[static_cast<size_t>(newRow * boardWidth + col)] = sushi;
            cell = nullptr;
            const engine::Vec2 destination = positionOfItem(newRow, col);
            const float duration = (sushi->getPositionY() - destination.y) / fallSpeed;
            sushi->stopAllActions();
            sushi->runAction(engine::Sequence::create(engine::MoveTo::create(duration, destination), engine::DelayTime::create(kFallPause)));
            sushi->setRow(newRow);
            // Touches stay off until the fall has ended (see removeSushi).
            isTouchEnabled = false;
            isBoardSettled = false;
        }
    }
}
