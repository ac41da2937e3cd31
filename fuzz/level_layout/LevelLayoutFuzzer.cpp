// A level layout (rows bottom first, '/' between rows, digits 0..6) through both of its readers:
// the level tools' board model and the game's play screen, headless. A layout the board model
// accepts must come to rest on the play screen as the same board.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FastBoard.h"
#include "HeadlessPlayScreen.h"

namespace {

constexpr int kLevel = 7;
constexpr int kMoveLimit = 2;
// Frames that let any board of the catalogue's size fall and clear to rest.
constexpr int kSettleLimit = 600;

fuzz::HeadlessPlayScreen* screen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    screen = new fuzz::HeadlessPlayScreen();
    screen->open(kLevel);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string layout(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<FastBoard> board = FastBoard::fromLayout(layout, &error);
    if (board) {
        // The model writes back what it read.
        if (FastBoard::fromLayout(board->layout()) != board) std::abort();
        board->resolve();
    } else if (error.empty()) {
        std::abort();  // every refusal says why
    }

    PlayLayer* layer = screen->current(kLevel);
    layer->initMatrix(kLevel, layout, kMoveLimit);
    int frames = 0;
    while (frames < kSettleLimit && !layer->isBoardAtRest() && !layer->isGameOver) {
        screen->driver().advanceFrames(1);
        ++frames;
    }
    if (board && layer->isBoardAtRest() && layer->boardRows() != board->allRows()) std::abort();
    screen->driver().log().clear();
    return 0;
}
