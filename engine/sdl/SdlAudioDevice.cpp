#include "engine/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/sdl/MixerLibrary.h"

namespace engine {

namespace {

// Enough for a burst of effects (a cascade's breaks with a win on top).
constexpr int kChannels = 16;
constexpr int kChunkSize = 1024;
// The device closes after this long without an effect playing.
constexpr double kSilenceBeforeClose = 1.0;
// How far the mixer may run ahead of the wall clock: more than any real device buffers.
constexpr double kMaxMixLead = 0.3;

// Left and right levels (0 to 255) for a pan from -1 (left) to 1 (right).
std::pair<uint8_t, uint8_t> panLevels(float pan) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto level = [](float f) { return static_cast<uint8_t>(std::lround(255 * f)); };
    return {level(pan > 0 ? 1 - pan : 1), level(pan < 0 ? 1 + pan : 1)};
}

}  // namespace

SdlAudioDevice::~SdlAudioDevice() { close(); }

bool SdlAudioDevice::open() {
    enabled_ = true;
    return true;
}

void SdlAudioDevice::close() {
    closeDevice();
    for (auto& [path, chunk] : chunks_)
        if (chunk) mixer_->freeChunk(chunk);
    chunks_.clear();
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
    if (mixer_->playing(-1) > 0) {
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
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return -1;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (const int repeated = mix_.repeatedPlay(path, loop, now); repeated >= 0 && mixer_->playing(repeated))
        return repeated;
    int channel = mixer_->playChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return -1;
    mix_.started(path, loop, now, channel);
    silentSince_ = -1;
    if (channel >= static_cast<int>(channelGains_.size())) channelGains_.resize(channel + 1, 1.0f);
    channelGains_[channel] = EffectMix::mixGain(std::clamp(gain, 0.0f, 1.0f));
    applyVolume(channel);
    auto [left, right] = panLevels(pan);
    mixer_->setPanning(channel, left, right);
    return channel;
}

void SdlAudioDevice::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!deviceOpen_) return;
    for (int channel = 0; channel < static_cast<int>(channelGains_.size()); ++channel) applyVolume(channel);
}

bool SdlAudioDevice::openDevice() {
    if (deviceOpen_) return true;
    if (!enabled_ || unavailable_) return false;
    std::string error;
    if (!mixer_ && !(mixer_ = MixerLibrary::load(error))) {
        logf("audio: no sound mixer (%s); effects stay silent", error.c_str());
        unavailable_ = true;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logf("audio: no sound device (%s); effects stay silent", SDL_GetError());
        unavailable_ = true;
        return false;
    }
    mixer_->init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (mixer_->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, kChunkSize) != 0) {
        logf("audio: the sound device does not open (%s); effects stay silent", Mix_GetError());
        mixer_->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unavailable_ = true;
        return false;
    }
    int frequency = 0, channels = 0;
    uint16_t format = 0;
    mixer_->querySpec(&frequency, &format, &channels);
    if (frequency != chunkFrequency_ || format != chunkFormat_ || channels != chunkChannels_) {
        for (auto& [path, chunk] : chunks_)
            if (chunk) mixer_->freeChunk(chunk);
        chunks_.clear();
        chunkFrequency_ = frequency, chunkFormat_ = format, chunkChannels_ = channels;
    }
    bytesPerSecond_ = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    mixStart_ = std::chrono::steady_clock::now();
    secondsMixed_ = 0;
    runaway_ = false;
    mixer_->setPostMix(&SdlAudioDevice::watchMixing, this);
    mixer_->allocateChannels(kChannels);
    channelGains_.assign(kChannels, 1.0f);
    deviceOpen_ = true;
    silentSince_ = -1;
    return true;
}

void SdlAudioDevice::closeDevice() {
    if (!deviceOpen_) return;
    mixer_->haltChannel(-1);
    mix_.clear();
    mixer_->setPostMix(nullptr, nullptr);
    mixer_->closeAudio();
    mixer_->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen_ = false;
}

Mix_Chunk* SdlAudioDevice::chunkFor(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    // A file that does not decode is remembered too, so that playing it again reads nothing.
    Mix_Chunk* chunk = mixer_->loadWav(path.c_str());
    if (!chunk) logf("audio: cannot load %s (%s)", path.c_str(), Mix_GetError());
    chunks_.emplace(path, chunk);
    return chunk;
}

void SdlAudioDevice::applyVolume(int channel) {
    mixer_->volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * volume_ * channelGains_[channel])));
}

// Runs on SDL's audio thread after each buffer is mixed, with the device locked (so it must not
// wait): notes a mixer running ahead of the wall clock, for closeWhenSilent to act on.
void SdlAudioDevice::watchMixing(void* device, uint8_t*, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(device);
    if (self->bytesPerSecond_ <= 0) return;
    self->secondsMixed_ += bytes / self->bytesPerSecond_;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - self->mixStart_).count();
    if (self->secondsMixed_ - elapsed > kMaxMixLead) self->runaway_ = true;
}

}  // namespace engine
