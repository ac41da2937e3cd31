// Effect files decoded to 16-bit samples at the sound output's rate and channel count: MP3 by
// libmpg123, WAV by SDL; SDL converts what either gives to the output's format.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Mpg123Library;

class EffectDecoder {
public:
    explicit EffectDecoder(const Mpg123Library& mpg123) : mpg123_(mpg123) {}

    // Reads the file at `path` and decodes it into interleaved 16-bit `samples` (native byte
    // order) of `channels` channels at `frequency` frames a second; false, with `error` saying
    // why, when it cannot be read, is neither MP3 nor WAV or holds no sound.
    bool decode(const std::string& path, int frequency, int channels, std::vector<int16_t>& samples,
                std::string& error) const;

private:
    bool decodeMp3(const uint8_t* data, size_t size, int frequency, int channels, std::vector<int16_t>& samples,
                   std::string& error) const;

    const Mpg123Library& mpg123_;
};

}  // namespace engine
