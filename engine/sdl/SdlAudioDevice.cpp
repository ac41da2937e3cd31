#include "engine/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Enough for a burst of effects (a cascade's breaks with a win on top).
constexpr int kChannels = 16;
// CD rate, 16-bit stereo: what the effects are made at.
constexpr EffectDriver::Format kWantedFormat{44100, AUDIO_S16SYS, 2};
// The device closes after this long without an effect playing.
constexpr double kSilenceBeforeClose = 1.0;
// How far the mixer may run ahead of the wall clock: more than any real device buffers.
constexpr double kMaxMixLead = 0.3;

// Left and right levels (0 to 1) for a pan from -1 (left) to 1 (right).
std::pair<float, float> panLevels(float pan) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    return {pan > 0 ? 1 - pan : 1, pan < 0 ? 1 + pan : 1};
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<EffectDriver> driver) : driver_(std::move(driver)) {}

SdlAudioDevice::~SdlAudioDevice() { close(); }

bool SdlAudioDevice::open() {
    enabled_ = true;
    return true;
}

void SdlAudioDevice::close() {
    closeDevice();
    effects_.clear();
    readable_.clear();
    enabled_ = false;
    unavailable_ = false;
}

void SdlAudioDevice::closeWhenSilent(double now) {
    if (!deviceOpen_) return;
    if (runaway_) {
        // A device that takes sound faster than it can play it never blocks SDL's audio thread,
        // which would then spin a core; nothing is heard from such a device anyway.
        logf("audio: the sound device does not keep time; effects stay silent");
        closeDevice();
        unavailable_ = true;
        return;
    }
    if (driver_->playing(-1)) {
        silentSince_ = -1;
        return;
    }
    if (silentSince_ < 0) silentSince_ = now;
    else if (now - silentSince_ >= kSilenceBeforeClose) closeDevice();
}

bool SdlAudioDevice::preload(const std::string& path) {
    if (!enabled_ || unavailable_) return false;
    if (auto it = readable_.find(path); it != readable_.end()) return it->second;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) logf("audio: cannot load %s (%s)", path.c_str(), SDL_GetError());
    else SDL_RWclose(file);
    readable_.emplace(path, file != nullptr);
    return file != nullptr;
}

int SdlAudioDevice::play(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    if (!preload(path) || !openDevice()) return -1;
    const EffectDriver::Effect* effect = effectFor(path);
    if (!effect) return -1;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (const int repeated = mix_.repeatedPlay(path, loop, now); repeated >= 0 && driver_->playing(repeated))
        return repeated;
    const int channel = driver_->start(*effect, loop);
    if (channel < 0) return -1;
    mix_.started(path, loop, now, channel);
    silentSince_ = -1;
    if (channel >= static_cast<int>(channels_.size())) channels_.resize(channel + 1);
    auto [left, right] = panLevels(pan);
    channels_[channel] = {EffectMix::mixGain(std::clamp(gain, 0.0f, 1.0f)), left, right};
    applyLevels(channel);
    return channel;
}

void SdlAudioDevice::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!deviceOpen_) return;
    for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel) applyLevels(channel);
}

bool SdlAudioDevice::openDevice() {
    if (deviceOpen_) return true;
    if (!enabled_ || unavailable_) return false;
    std::string error;
    if (!driverLoaded_ && !(driverLoaded_ = driver_->load(error))) {
        logf("audio: no sound mixer (%s); effects stay silent", error.c_str());
        unavailable_ = true;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logf("audio: no sound device (%s); effects stay silent", SDL_GetError());
        unavailable_ = true;
        return false;
    }
    EffectDriver::Format format;
    if (!driver_->open(kWantedFormat, kChannels, &SdlAudioDevice::watchMixing, this, format, error)) {
        logf("audio: the sound device does not open (%s); effects stay silent", error.c_str());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unavailable_ = true;
        return false;
    }
    if (format != effectFormat_) {
        effects_.clear();
        effectFormat_ = format;
    }
    bytesPerSecond_ = static_cast<double>(format.frequency) * format.channels * (SDL_AUDIO_BITSIZE(format.format) / 8);
    mixStart_ = std::chrono::steady_clock::now();
    secondsMixed_ = 0;
    runaway_ = false;
    // The audio thread has been mixing since the open; it counts from here.
    watching_ = true;
    channels_.assign(kChannels, {});
    deviceOpen_ = true;
    silentSince_ = -1;
    return true;
}

void SdlAudioDevice::closeDevice() {
    if (!deviceOpen_) return;
    driver_->stopAll();
    mix_.clear();
    driver_->close();
    watching_ = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen_ = false;
}

const EffectDriver::Effect* SdlAudioDevice::effectFor(const std::string& path) {
    if (auto it = effects_.find(path); it != effects_.end()) return it->second.get();
    std::string error;
    std::unique_ptr<EffectDriver::Effect> effect = driver_->decode(path, error);
    if (!effect) logf("audio: cannot load %s (%s)", path.c_str(), error.c_str());
    return effects_.emplace(path, std::move(effect)).first->second.get();
}

void SdlAudioDevice::applyLevels(int channel) {
    const ChannelLevels& levels = channels_[channel];
    driver_->setLevels(channel, volume_ * levels.gain, levels.left, levels.right);
}

// Runs on SDL's audio thread after each buffer is mixed, with the device locked (so it must not
// wait): notes a mixer running ahead of the wall clock, for closeWhenSilent to act on.
void SdlAudioDevice::watchMixing(void* device, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(device);
    if (!self->watching_ || self->bytesPerSecond_ <= 0) return;
    self->secondsMixed_ += bytes / self->bytesPerSecond_;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - self->mixStart_).count();
    if (self->secondsMixed_ - elapsed > kMaxMixLead) self->runaway_ = true;
}

}  // namespace engine
