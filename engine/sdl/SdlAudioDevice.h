// Sound effects through SDL_mixer, which is loaded when the first effect plays (MixerLibrary).
// The sound device is open only while effects play: it opens at the first play and closes after
// a second of silence, so that an idle game costs the sound system nothing. A device that never
// blocks (ALSA's null device) is closed for good. Without a usable sound device or mixer every
// call quietly does nothing, so the game runs silently. Pan and gain are honoured, with the
// engine's headroom (EffectMix); pitch is ignored, since SDL_mixer plays chunks at their recorded
// rate.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/EffectMix.h"

struct Mix_Chunk;

namespace engine {

struct MixerLibrary;

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Lets effects play from now on; the device itself opens at the first play. Always true.
    bool open();
    // Stops every effect, frees the loaded ones and closes the device.
    void close();
    // True while the sound device is open (an effect played less than a second ago).
    bool isDeviceOpen() const { return deviceOpen_; }
    // Closes the device once nothing has played for a second, and for good when it takes sound
    // faster than it plays it (it would keep SDL's audio thread spinning); `now` is in seconds on
    // any steady clock. Called every frame.
    void closeWhenSilent(double now);

    // Checks that the effect file at `path` can be read (it is decoded at its first play); false
    // when sound is off, no device opened before or the file cannot be read.
    bool preload(const std::string& path) override;
    // Plays the effect on a free channel, panned (-1 left to 1 right) at `gain` times the mix's
    // headroom; the channel, or -1. A repeat of a start just made is that start's channel.
    int play(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    // Sets the volume of every effect, 0 to 1, including those playing.
    void setVolume(float volume) override;

private:
    bool openDevice();
    void closeDevice();
    Mix_Chunk* chunkFor(const std::string& path);
    void applyVolume(int channel);
    static void watchMixing(void* device, uint8_t* stream, int bytes);

    // Loaded when the device first opens.
    const MixerLibrary* mixer_ = nullptr;
    bool enabled_ = false;
    bool deviceOpen_ = false;
    bool unavailable_ = false;  // a device failed to open: silent from then on
    float volume_ = 1;
    double silentSince_ = -1;
    // The format the loaded chunks were converted to; a device reopened otherwise reloads them.
    int chunkFrequency_ = 0, chunkChannels_ = 0;
    uint16_t chunkFormat_ = 0;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, bool> readable_;
    std::vector<float> channelGains_;
    EffectMix mix_;
    // What the mixer has produced since the device opened, against the wall clock (see watchMixing).
    std::chrono::steady_clock::time_point mixStart_;
    double secondsMixed_ = 0;
    double bytesPerSecond_ = 0;
    std::atomic<bool> runaway_{false};
};

}  // namespace engine
