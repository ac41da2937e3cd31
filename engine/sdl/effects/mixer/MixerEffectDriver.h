// Effects through SDL_mixer, linked into the builds that carry it (the browser's and the phones'):
// its channels, its decoders (MP3 and WAV) and its conversion to the device's format.
#pragma once
#include "engine/sdl/EffectDriver.h"

namespace engine {

class MixerEffectDriver : public EffectDriver {
public:
    bool load(std::string& error) override;
    bool open(const Format& wanted, int channels, MixWatch watch, void* user, Format& opened,
              std::string& error) override;
    void close() override;
    std::unique_ptr<Effect> decode(const std::string& path, std::string& error) override;
    int start(const Effect& effect, bool loop) override;
    bool playing(int channel) const override;
    void stopAll() override;
    void setLevels(int channel, float volume, float left, float right) override;

private:
    static void afterMix(void* driver, uint8_t* stream, int bytes);

    MixWatch watch_ = nullptr;
    void* watchUser_ = nullptr;
};

}  // namespace engine
