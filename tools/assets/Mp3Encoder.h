// MP3 encoding of mono samples with LAME.
#pragma once
#include <cstdint>
#include <vector>

namespace assets {

class Mp3Encoder {
public:
    // The MP3 file of `samples` (-1..1, mono at `sampleRate` Hz), constant bit rate, with an Info tag
    // that tells decoders the exact length; throws std::runtime_error when LAME fails.
    static std::vector<uint8_t> encode(const std::vector<float>& samples, int sampleRate);
};

}  // namespace assets
