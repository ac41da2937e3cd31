// Sound effects on SDL, through the build's effect driver (EffectDriver). The sound device is open
// only while effects play: it opens at the first play and closes after a second of silence, so
// that an idle game costs the sound system nothing. A device that never blocks (ALSA's null
// device) is closed for good. Without a usable sound device or driver every call quietly does
// nothing, so the game runs silently. Pan and gain are honoured, with the engine's headroom
// (EffectMix); pitch is ignored: effects play at their recorded rate.
#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/EffectMix.h"
#include "engine/sdl/EffectDriver.h"

namespace engine {

class SdlAudioDevice : public AudioDevice {
public:
    // Plays through `driver` (by default the build's).
    explicit SdlAudioDevice(std::unique_ptr<EffectDriver> driver = EffectDriver::create());
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Lets effects play from now on; the device itself opens at the first play. Always true.
    bool open();
    // Stops every effect, frees the decoded ones and closes the device.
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
    struct ChannelLevels {
        float gain = 1, left = 1, right = 1;
    };

    bool openDevice();
    void closeDevice();
    const EffectDriver::Effect* effectFor(const std::string& path);
    void applyLevels(int channel);
    static void watchMixing(void* device, int bytes);

    std::unique_ptr<EffectDriver> driver_;
    bool driverLoaded_ = false;
    bool enabled_ = false;
    bool deviceOpen_ = false;
    bool unavailable_ = false;  // a device failed to open: silent from then on
    float volume_ = 1;
    double silentSince_ = -1;
    // The format the decoded effects are in; a device reopened in another decodes them again.
    EffectDriver::Format effectFormat_;
    // A file that does not decode is kept as nullptr, so that playing it again reads nothing.
    std::unordered_map<std::string, std::unique_ptr<EffectDriver::Effect>> effects_;
    std::unordered_map<std::string, bool> readable_;
    std::vector<ChannelLevels> channels_;
    EffectMix mix_;
    // What the driver has mixed since the device opened, against the wall clock (see watchMixing),
    // counted once the fields below are set (the audio thread starts with the open).
    std::atomic<bool> watching_{false};
    std::chrono::steady_clock::time_point mixStart_;
    double secondsMixed_ = 0;
    double bytesPerSecond_ = 0;
    std::atomic<bool> runaway_{false};
};

}  // namespace engine
