// The game's five sound effects, synthesised as mono samples in -1..1.
#pragma once
#include <vector>

namespace assets {

class SoundSynth {
public:
    // Sample rate of every effect, in hertz.
    static constexpr int kSampleRate = 44100;

    // A soft tick, 60 ms (button taps).
    static std::vector<float> click();
    // A quick whoosh, 150 ms (a tile moves).
    static std::vector<float> whoosh();
    // A bright pop, 200 ms, quiet enough for several to overlap (a tile is removed).
    static std::vector<float> pop();
    // A rising three-note chime, 1 s (level won).
    static std::vector<float> winChime();
    // A falling two-note tone, 0.8 s (level lost).
    static std::vector<float> loseTone();
};

}  // namespace assets
