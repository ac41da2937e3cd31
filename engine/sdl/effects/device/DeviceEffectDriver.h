// Effects mixed here on SDL's own audio device (EffectMixer), decoded by EffectDecoder with
// libmpg123, which is opened when the first effect plays. The device takes 16-bit samples at the
// channel count asked for (one or two) and at the rate it prefers.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/sdl/EffectDriver.h"
#include "engine/sdl/effects/device/EffectMixer.h"

namespace engine {

struct Mpg123Library;

class DeviceEffectDriver : public EffectDriver {
public:
    DeviceEffectDriver() = default;
    ~DeviceEffectDriver() override;
    DeviceEffectDriver(const DeviceEffectDriver&) = delete;
    DeviceEffectDriver& operator=(const DeviceEffectDriver&) = delete;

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
    static void fill(void* driver, uint8_t* stream, int bytes);

    const Mpg123Library* mpg123_ = nullptr;
    uint32_t device_ = 0;  // SDL's device id; 0 while closed
    Format format_;
    // Touched by the audio thread inside fill, by the others with the device locked.
    std::unique_ptr<EffectMixer> mixer_;
    MixWatch watch_ = nullptr;
    void* watchUser_ = nullptr;
};

}  // namespace engine
