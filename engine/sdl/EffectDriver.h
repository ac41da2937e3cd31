// What the sound device plays effects through: the sound output with its mixing channels, and
// effect files decoded for the output's format. The build chooses one: SDL's own audio device with
// the effects mixed here and MP3 decoded by libmpg123 (effects/device, a desktop's), or SDL_mixer
// linked in (effects/mixer, the browser's and the phones'). The sound device (SdlAudioDevice)
// keeps what every driver shares: when the output opens and closes, repeats, gain, pan and volume.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class EffectDriver {
public:
    // An output's sample format: frames a second, SDL's sample format, channels a frame.
    struct Format {
        int frequency = 0;
        uint16_t format = 0;
        int channels = 0;
        bool operator==(const Format&) const = default;
    };
    // One effect decoded for the output's format, kept by the sound device; it outlives its plays.
    class Effect {
    public:
        virtual ~Effect() = default;
    };
    // Called on the audio thread after each buffer of `bytes` is mixed, with the output locked:
    // it must not wait.
    using MixWatch = void (*)(void* user, int bytes);

    // The driver the engine was built with.
    static std::unique_ptr<EffectDriver> create();
    virtual ~EffectDriver() = default;

    // Loads what the driver needs before its first open (a library opened at run time); false,
    // with `error` saying why, when it cannot.
    virtual bool load(std::string& error) = 0;
    // Opens the output (SDL's audio subsystem started) with `channels` mixing channels, asking
    // for `wanted`; `opened` is what it gave. `watch` is called with `user` after each buffer.
    // False, with `error`, when it does not open.
    virtual bool open(const Format& wanted, int channels, MixWatch watch, void* user, Format& opened,
                      std::string& error) = 0;
    // Stops every channel and closes the output.
    virtual void close() = 0;
    // Reads and decodes the effect file at `path` for the open output's format; nullptr, with
    // `error`, when it cannot.
    virtual std::unique_ptr<Effect> decode(const std::string& path, std::string& error) = 0;
    // Starts `effect` once (or looping) on a free channel; the channel, or -1 when none is free.
    virtual int start(const Effect& effect, bool loop) = 0;
    // True while `channel` (-1: any channel) plays.
    virtual bool playing(int channel) const = 0;
    // Stops every channel.
    virtual void stopAll() = 0;
    // Mixes `channel` at `volume` (0 to 1) times `left` and `right` (0 to 1) on the two sides.
    virtual void setLevels(int channel, float volume, float left, float right) = 0;
};

}  // namespace engine
