// Sound effects through SDL_mixer. Without a usable sound device every call quietly does
// nothing, so the game runs silently. Pan and gain are honoured; pitch is ignored, since
// SDL_mixer plays chunks at their recorded rate.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Starts SDL's audio and the mixer; false (and silent from then on) when no device opens.
    bool open();
    // Stops every effect, frees the loaded ones and closes the device.
    void close();
    // True while a device is open.
    bool isOpen() const { return open_; }

    // Loads the effect file (WAV, MP3, OGG...) at `path` once; false when silent or unreadable.
    bool preload(const std::string& path) override;
    // Plays the effect on a free channel, panned (-1 left to 1 right) at `gain`; the channel, or -1.
    int play(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    // Sets the volume of every effect, 0 to 1, including those playing.
    void setVolume(float volume) override;

private:
    Mix_Chunk* chunkFor(const std::string& path);
    void applyVolume(int channel);

    bool open_ = false;
    float volume_ = 1;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<float> channelGains_;
};

}  // namespace engine
