// Plays moves on the game's real play screen, headless: the level tool's replay command and the
// tests that hold the board model against the game use it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "BoardMove.h"

namespace engine {
class TestDriver;
}
class PlayLayer;

struct ReplayOutcome {
    enum class Result { Won, Lost, Open };
    Result result = Result::Open;
    int tilesLeft = 0;
    int movesLeft = 0;
    std::string board;  // nine rows of seven kinds (0 for empty), bottom row first, '/' between
    int skippedMoves = 0;  // moves not made because their start lies under a HUD button

    // The outcome as one line of JSON: result, tiles_left, moves_left and board.
    std::string toJson() const;
};

class LevelReplay {
public:
    // Frames of 1/60 s with the board at rest after which a level that has not ended is left open.
    static constexpr int kIdleFramesToGiveUp = 600;

    // Opens a headless engine on the asset root `assetDir` with a settings store of its own in a
    // temporary folder, and sets up a play screen; see ready().
    explicit LevelReplay(const std::string& assetDir);
    // Ends the headless engine and removes the temporary settings store.
    ~LevelReplay();
    LevelReplay(const LevelReplay&) = delete;
    LevelReplay& operator=(const LevelReplay&) = delete;

    // True when the assets loaded and the play screen is up.
    bool ready() const { return layer_ != nullptr; }
    // Why the set-up failed, when ready() is false.
    const std::string& error() const { return error_; }

    // Starts catalogue level `level` (1 to 601) and plays `moves` on it.
    ReplayOutcome replayLevel(int level, const std::vector<BoardMove>& moves);
    // Starts a board of `layout` allowing `moveLimit` moves and plays `moves` on it.
    ReplayOutcome replayLayout(const std::string& layout, int moveLimit, const std::vector<BoardMove>& moves);

private:
    // For each move: waits until the board is at rest, touches the centre of the tile's cell, drags
    // to the centre of the destination cell and lifts; then runs frames until the end of the level
    // is requested or the board has stayed at rest for kIdleFramesToGiveUp frames.
    ReplayOutcome play(const std::vector<BoardMove>& moves);
    // Runs frames until the board is at rest or the end is requested.
    void waitForRest();
    // True when a touch at (x, y) would land on the back or the hint button.
    bool isUnderHudButton(float x, float y) const;

    std::string storeDirectory_;
    std::unique_ptr<engine::TestDriver> driver_;
    PlayLayer* layer_ = nullptr;
    std::string error_;
};
