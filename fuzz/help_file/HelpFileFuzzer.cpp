// A level's help file (the scripted hint: four digits a step) read by the play screen when the
// player spends a hint, and replayed step by step by the hand while the player makes the moves
// the file names. Byte 0 picks the level (7..262); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "HeadlessPlayScreen.h"
#include "BoardMove.h"

namespace {

constexpr int kFirstHintLevel = 7;
// Frames after the last move for the level to end.
constexpr int kEndLimit = 240;
// Frames of the hand's loop before the move is made, so a step is shown.
constexpr int kFramesPerStep = 20;

fuzz::HeadlessPlayScreen* screen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    screen = new fuzz::HeadlessPlayScreen();
    screen->open(kFirstHintLevel);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int level = kFirstHintLevel + data[0];
    screen->writeHelp(level, data + 1, size - 1);
    PlayLayer* layer = screen->current(level);
    layer->initMatrix(level);
    layer->hintCount = 1;
    layer->helpCallback(nullptr);
    // The player follows the hand: each step of the file is made as a drag.
    const std::vector<BoardMove> moves =
        movesFromText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    engine::TestDriver& driver = screen->driver();
    for (const BoardMove& move : moves) {
        if (!screen->isOpen() || layer->isGameOver) break;
        driver.advanceFrames(kFramesPerStep);
        driver.touchDown(fuzz::HeadlessPlayScreen::cellCentre(move.row, move.col));
        driver.touchMove(fuzz::HeadlessPlayScreen::cellCentre(move.destRow, move.destCol));
        driver.touchUp(fuzz::HeadlessPlayScreen::cellCentre(move.destRow, move.destCol));
    }
    screen->runUntilOver(kEndLimit);
    // A won or lost level opens the end popup; the next input restarts the board in place.
    driver.log().clear();
    return 0;
}
