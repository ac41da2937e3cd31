// Plays the game by itself, for demos and tests, the way a player would: it reads the running
// screen and says which touches to make next. On the play screen it makes the moves of the
// level's help file ("level/<n>.txt") one at a time whenever the board is at rest, closes the
// daily-reward popup and presses the end-of-level popup's last button ("Next" after a win,
// "Retry" after a loss); on the home, level-pack and level-grid screens it taps its way into play.
#pragma once
#include <vector>

#include "engine/platform/Backend.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

class PlayLayer;

class Autoplayer {
public:
    // The touch id of the autoplayer's finger, apart from the mouse (0) and real fingers.
    static constexpr int kTouchId = 99;
    // Game seconds a screen (or the daily-reward popup), the end-of-level popup, and the board at
    // rest are shown before the autoplayer touches them.
    static constexpr float kScreenDwell = 1.0f;
    static constexpr float kEndPopupDwell = 3.0f;
    static constexpr float kBoardDwell = 0.5f;

    // The touches to make now on `scene`, `dt` game seconds after the last call: the down, moves
    // and up of one gesture, in that order; none while the screen is busy, while it has not been
    // shown for its dwell yet, or when there is nothing to press.
    std::vector<engine::InputEvent> nextGesture(engine::Scene* scene, float dt);

    // A player's drag of the tile in (col, row) into (destCol, destRow) on `layer`: down at the
    // centre of the tile's cell, a move to the centre of the destination cell, up there. None when
    // the tile's cell lies under a shown HUD button, where the touch would press the button.
    static std::vector<engine::InputEvent> drag(const PlayLayer& layer, int col, int row, int destCol, int destRow);
    // The digits of level `level`'s help file, four to a move: column, row, destination column,
    // destination row; empty when there is no file.
    static std::vector<int> readHelp(int level);

private:
    // What the autoplayer is looking at.
    enum class Phase { Other, Home, Packs, Grid, Board, DailyPopup, EndPopup };

    // The phase of `screen`; `ready` is false while it cannot take a touch (a board in motion).
    static Phase phaseOf(const engine::Node* screen, bool& ready);
    static float dwellOf(Phase phase);
    std::vector<engine::InputEvent> gestureFor(engine::Node* screen, Phase phase);
    // The next move of the help file of the level on `layer`.
    std::vector<engine::InputEvent> boardGesture(const PlayLayer& layer);

    const engine::Node* screen_ = nullptr;
    Phase phase_ = Phase::Other;
    float waited_ = 0;
    int helpLevel_ = 0;
    std::vector<int> help_;
};
