// Effect files for the sound tests: a short tone (as samples and as a WAV file) and the game's
// own five effects as the asset build makes them.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::testing {

// A tenth of a second of a 440 Hz tone at half scale, mono at 44.1 kHz.
inline std::vector<float> tone() {
    std::vector<float> samples(4410);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(2 * M_PI * 440 * i / 44100.0);
    return samples;
}

// `samples` as a 16-bit mono WAV file at 44.1 kHz.
inline std::vector<uint8_t> wavFile(const std::vector<float>& samples) {
    std::vector<uint8_t> out;
    auto word = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto text = [&](const char* chars) { out.insert(out.end(), chars, chars + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    text("RIFF"), word(36 + dataBytes, 4), text("WAVE");
    text("fmt "), word(16, 4), word(1, 2), word(1, 2), word(44100, 4), word(44100 * 2, 4), word(2, 2), word(16, 2);
    text("data"), word(dataBytes, 4);
    for (float s : samples) word(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))), 2);
    return out;
}

const char* const kGameEffects[] = {"click.mp3", "move.mp3", "break.mp3", "win.mp3", "lose.mp3"};

inline std::string gameEffect(const char* name) { return std::string(ZORVANTA_ASSET_DIR) + "/" + name; }

}  // namespace engine::testing
