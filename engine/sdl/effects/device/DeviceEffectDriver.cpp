/*
 * Plays effects through a callback on SDL's audio thread. The calling thread decodes whole files
 * into sample vectors, then hands a vector to the mixer; the callback pulls mixed frames from
 * there and reports the byte count to the watch. The mixer is the state both threads share, so
 * calls that reach it from outside the callback take the device lock first. load comes before
 * decode, and so does open, because decoding needs the device's actual rate and channel count.
 */
#include "engine/sdl/effects/device/DeviceEffectDriver.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/sdl/effects/device/EffectDecoder.h"
#include "engine/sdl/effects/device/Mpg123Library.h"

namespace engine {

namespace {

// Frames a buffer: about 23 ms at 44.1 kHz.
constexpr int kBufferFrames = 1024;

// Holds samples already in the device's format. The mixer does not resample, so an effect decoded
// for one rate would play at another speed after a reopen at a different rate.
struct DeviceEffect : EffectDriver::Effect {
    std::vector<int16_t> samples;
};

// Holds SDL's audio thread out of the mixer while it lives.
class DeviceLock {
public:
    explicit DeviceLock(uint32_t device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    uint32_t device_;
};

}  // namespace

std::unique_ptr<EffectDriver> EffectDriver::create() { return std::make_unique<DeviceEffectDriver>(); }

DeviceEffectDriver::~DeviceEffectDriver() { close(); }

bool DeviceEffectDriver::load(std::string& error) { return (mpg123_ = Mpg123Library::load(error)) != nullptr; }

bool DeviceEffectDriver::open(const Format& wanted, int channels, MixWatch watch, void* user, Format& opened,
                              std::string& error) {
    // A second open starts afresh: the old device and its mixer go before the new ones are made.
    close();
    SDL_AudioSpec want{};
    want.freq = wanted.frequency;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(std::clamp(wanted.channels, 1, 2));
    want.samples = kBufferFrames;
    want.callback = &DeviceEffectDriver::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // A rate of the device's own spares SDL a resampling of every buffer; the effects are
    // converted to it once, when decoded.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        error = SDL_GetError();
        return false;
    }
    // The rate may differ from the one wanted, so decode and fill work from what SDL granted.
    format_ = opened = {have.freq, have.format, have.channels};
    mixer_ = std::make_unique<EffectMixer>(channels, have.channels);
    watch_ = watch;
    watchUser_ = user;
    // SDL opens a device paused. Starting it last means fill cannot run before the mixer and the
    // watch are set.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void DeviceEffectDriver::close() {
    if (device_ == 0) return;
    // Closing ends the callback, so the mixer must outlive this call.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    mixer_.reset();
}

std::unique_ptr<EffectDriver::Effect> DeviceEffectDriver::decode(const std::string& path, std::string& error) {
    // format_ is filled by open, so without a device there is no format to convert to.
    if (!mpg123_ || device_ == 0) {
        error = "the sound device is closed";
        return nullptr;
    }
    auto effect = std::make_unique<DeviceEffect>();
    if (!EffectDecoder(*mpg123_).decode(path, format_.frequency, format_.channels, effect->samples, error))
        return nullptr;
    return effect;
}

int DeviceEffectDriver::start(const Effect& effect, bool loop) {
    // The mixer exists only while the device is open, so this check also guards the pointer.
    if (device_ == 0) return -1;
    DeviceLock lock(device_);
    return mixer_->start(static_cast<const DeviceEffect&>(effect).samples, loop);
}

bool DeviceEffectDriver::playing(int channel) const {
    if (device_ == 0) return false;
    DeviceLock lock(device_);
    return mixer_->playing(channel);
}

void DeviceEffectDriver::stopAll() {
    if (device_ == 0) return;
    DeviceLock lock(device_);
    mixer_->stopAll();
}

void DeviceEffectDriver::setLevels(int channel, float volume, float left, float right) {
    if (device_ == 0) return;
    DeviceLock lock(device_);
    // The mixer has no separate volume: 0.5 with a left level of 0.8 gives 0.4.
    mixer_->setLevels(channel, volume * left, volume * right);
}

// SDL's audio thread, with the device locked.
void DeviceEffectDriver::fill(void* driver, uint8_t* stream, int bytes) {
    auto* self = static_cast<DeviceEffectDriver*>(driver);
    // Bytes become frames: 4096 bytes of stereo are 4096 / (2 * 2) = 1024 frames.
    self->mixer_->mix(reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(sizeof(int16_t) * self->format_.channels));
    if (self->watch_) self->watch_(self->watchUser_, bytes);
}

}  // namespace engine
