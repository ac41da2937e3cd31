// The player's moves: touches, and the exchange or slide that an accepted drag starts.
#include "core/SushiSprite.h"
#include "engine/actions/Action.h"
#include "engine/input/Touch.h"
#include "play/PlayLayer.h"
#include "sound/SoundManager.h"

namespace {

// Turns a drag into one move of the picked tile. onTouchBegan picks the tile, and onTouchMoved
// accepts the drag as soon as the finger enters a neighbouring cell, spends a move and calls
// swapSushi or moveSushi. Both change board and the tiles' rows and columns at once, while the
// pictures follow by action. They also turn touches off; update turns them on again when the tiles
// have come to rest, then looks for chains or lets tiles fall.
constexpr float kMoveDuration = 0.2f;
constexpr float kMovePause = 0.05f;

enum class Direction { Up, Down, Left, Right };

engine::FiniteTimeAction* moveThenPause(const engine::Vec2& destination) {
    return engine::Sequence::create(engine::MoveTo::create(kMoveDuration, destination), engine::DelayTime::create(kMovePause));
}

}  // namespace

bool PlayLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The board follows one finger: while the finger that picked a tile is down, another finger
    // neither picks, moves nor re-arms, so it cannot spend a move of the first.
    if (pickingTouchId != kNoTouch) return false;
    pickedTile = nullptr;
    targetTile = nullptr;
    if (isTouchEnabled && !isPopupShown) pickedTile = sushiOfPoint(touch->getLocation());
    // A finger that hits no tile does not claim the board, so another one may still pick.
    if (isTouchEnabled && pickedTile) pickingTouchId = touch->getId();
    return isTouchEnabled;
}

void PlayLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (touch->getId() != pickingTouchId) return;
    // isTouchReleased allows one move per press: it goes false when a drag is accepted and stays
    // so until onTouchEnded, however far the finger travels on.
    if (!pickedTile || !isTouchEnabled || !isTouchReleased || isPopupShown || numberMovesLeft <= 0) return;
    const int row = pickedTile->getRow();
    const int col = pickedTile->getCol();
    const engine::Vec2 location = touch->getLocation();
    const engine::Vec2 centre = pickedTile->getPosition();
    const engine::Size picture = pickedTile->getContentSize();
    const float hw = picture.width / 2;
    const float hh = picture.height / 2;
    // The areas of the four neighbouring cells as seen from the picked tile, each as large as its picture.
    const struct {
        // Rows count upwards, so Up is row + 1. With the centre at (100, 100) and a 60 x 60
        // picture, Up covers y 130 to 190 and Down, starting three half heights below the centre,
        // y 10 to 70.
        Direction direction;
        engine::Rect area;
        bool onBoard;
    } neighbours[] = {
        {Direction::Up, {centre.x - hw, centre.y + hh, picture.width, picture.height}, row < boardHeight - 1},
        {Direction::Down, {centre.x - hw, centre.y - 3 * hh, picture.width, picture.height}, row > 0},
        {Direction::Left, {centre.x - 3 * hw, centre.y - hh, picture.width, picture.height}, col > 0},
        {Direction::Right, {centre.x + hw, centre.y - hh, picture.width, picture.height}, col < boardWidth - 1},
    };
    for (const auto& neighbour : neighbours) {
        // The onBoard test also keeps the index below valid: with a boardWidth of 7, column -1 of
        // row 2 would give 13, the last cell of row 1.
        if (!neighbour.onBoard || !neighbour.area.containsPoint(location)) continue;
        SoundManager::playEffectIfOn("move.mp3");
        removeTutorial();
        --numberMovesLeft;
        isTouchReleased = false;
        removeStepLeft();
        int targetRow = row, targetCol = col;
        switch (neighbour.direction) {
            case Direction::Up: ++targetRow; break;
            case Direction::Down: --targetRow; break;
            case Direction::Left: --targetCol; break;
            case Direction::Right: ++targetCol; break;
        }
        targetTile = board[static_cast<size_t>(targetRow * boardWidth + targetCol)];
        const bool sideways = neighbour.direction == Direction::Left || neighbour.direction == Direction::Right;
        if (sideways && !targetTile)
            moveSushi(neighbour.direction == Direction::Left);
        else
            swapSushi();
        return;
    }
}

void PlayLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // While a finger holds a tile, lifting another one must not end its turn or allow it a second
    // move.
    if (pickingTouchId != kNoTouch && touch->getId() != pickingTouchId) return;
    pickingTouchId = kNoTouch;
    isTouchReleased = true;
}

void PlayLayer::onTouchCancelled(engine::Touch* touch, engine::Event*) {
    // Without this the id of the lost finger would stay, and onTouchBegan would turn down the
    // touches that follow.
    if (touch->getId() == pickingTouchId) pickingTouchId = kNoTouch;
}

void PlayLayer::swapSushi() {
    isAnimating = true;
    isTouchEnabled = false;
    isBoardSettled = false;
    if (!pickedTile || !targetTile) return;
    // Positions, rows and columns of both tiles are read before anything is written, since each
    // tile takes over the other's old values. The exchange stands even if it makes no chain.
    const engine::Vec2 pickedPosition = pickedTile->getPosition();
    const engine::Vec2 targetPosition = targetTile->getPosition();
    const int pickedRow = pickedTile->getRow(), pickedCol = pickedTile->getCol();
    const int targetRow = targetTile->getRow(), targetCol = targetTile->getCol();
    board[static_cast<size_t>(pickedRow * boardWidth + pickedCol)] = targetTile;
    board[static_cast<size_t>(targetRow * boardWidth + targetCol)] = pickedTile;
    pickedTile->setRow(targetRow);
    pickedTile->setCol(targetCol);
    targetTile->setRow(pickedRow);
    targetTile->setCol(pickedCol);
    pickedTile->runAction(moveThenPause(targetPosition));
    targetTile->runAction(moveThenPause(pickedPosition));
}

void PlayLayer::moveSushi(bool toLeft) {
    isAnimating = true;
    isTouchEnabled = false;
    isBoardSettled = false;
    if (!pickedTile) return;
    const int row = pickedTile->getRow();
    const int col = pickedTile->getCol();
    const int destinationCol = toLeft ? col - 1 : col + 1;
    board[static_cast<size_t>(row * boardWidth + col)] = nullptr;
    board[static_cast<size_t>(row * boardWidth + destinationCol)] = pickedTile;
    pickedTile->setCol(destinationCol);
    pickedTile->runAction(moveThenPause(positionOfItem(row, destinationCol)));
    // The slide leaves a hole and may end above one, so update runs fillVacancies before it looks
    // for chains. A tile slid to row 2 over an empty row 1 and a filled row 0 then falls to row 1.
    isNeedFill = true;
}
