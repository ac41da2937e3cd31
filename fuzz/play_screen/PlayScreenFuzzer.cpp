// The play screen driven by a layout, a help file and a touch sequence, headless: the board, its
// moves and chains, the hint replay, the HUD buttons and the popups all take what a player's
// fingers give them.
//
// Input: a level byte (7..262), a move-limit byte (1..4), the layout and the help file as two
// length-prefixed texts, then touches of four bytes each: kind (down, move, up, cancel, back key,
// or a pause), x and y over the design area, and frames to run after it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "HeadlessPlayScreen.h"

namespace {

constexpr int kFirstHintLevel = 7;
constexpr int kTouchKinds = 6;
// Frames after the last touch for what it started to play out.
constexpr int kEndLimit = 240;
constexpr size_t kMaxText = 128;

fuzz::HeadlessPlayScreen* screen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    screen = new fuzz::HeadlessPlayScreen();
    screen->open(kFirstHintLevel);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int level = kFirstHintLevel + input.ConsumeIntegral<uint8_t>();
    const int moveLimit = 1 + input.ConsumeIntegral<uint8_t>() % 4;
    const std::string layout = input.ConsumeRandomLengthString(kMaxText);
    const std::string help = input.ConsumeRandomLengthString(kMaxText);
    screen->writeHelp(level, reinterpret_cast<const uint8_t*>(help.data()), help.size());

    PlayLayer* layer = screen->current(level);
    layer->initMatrix(level, layout, moveLimit);
    layer->hintCount = 1;  // the hint button restarts the catalogue level with the help file
    engine::TestDriver& driver = screen->driver();
    while (input.remaining_bytes() >= 4 && screen->isOpen()) {
        const int kind = input.ConsumeIntegral<uint8_t>() % kTouchKinds;
        const engine::Vec2 at(input.ConsumeIntegral<uint8_t>() * 480.0f / 255, input.ConsumeIntegral<uint8_t>() * 800.0f / 255);
        const int frames = input.ConsumeIntegral<uint8_t>() % 16;
        switch (kind) {
            case 0: driver.touchDown(at); break;
            case 1: driver.touchMove(at); break;
            case 2: driver.touchUp(at); break;
            case 3: driver.touchCancel(at); break;
            case 4: driver.pressBack(); break;
            default: break;
        }
        driver.advanceFrames(frames);
    }
    if (screen->isOpen()) {
        driver.touchCancel(engine::Vec2(0, 0));  // no finger stays down into the next input
        screen->runUntilOver(kEndLimit);
    }
    driver.log().clear();
    return 0;
}
