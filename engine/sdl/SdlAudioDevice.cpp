#include "engine/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Enough for a burst of effects (a cascade's breaks with a win on top).
constexpr int kChannels = 16;
constexpr int kChunkSize = 1024;

// Left and right levels (0 to 255) for a pan from -1 (left) to 1 (right).
std::pair<uint8_t, uint8_t> panLevels(float pan) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto level = [](float f) { return static_cast<uint8_t>(std::lround(255 * f)); };
    return {level(pan > 0 ? 1 - pan : 1), level(pan < 0 ? 1 + pan : 1)};
}

}  // namespace

SdlAudioDevice::~SdlAudioDevice() { close(); }

bool SdlAudioDevice::open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logf("audio: no sound device (%s); effects stay silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, kChunkSize) != 0) {
        logf("audio: the sound device does not open (%s); effects stay silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    channelGains_.assign(kChannels, 1.0f);
    open_ = true;
    return true;
}

void SdlAudioDevice::close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

bool SdlAudioDevice::preload(const std::string& path) { return chunkFor(path) != nullptr; }

int SdlAudioDevice::play(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return -1;
    if (channel >= static_cast<int>(channelGains_.size())) channelGains_.resize(channel + 1, 1.0f);
    channelGains_[channel] = std::clamp(gain, 0.0f, 1.0f);
    applyVolume(channel);
    auto [left, right] = panLevels(pan);
    Mix_SetPanning(channel, left, right);
    return channel;
}

void SdlAudioDevice::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!open_) return;
    for (int channel = 0; channel < static_cast<int>(channelGains_.size()); ++channel) applyVolume(channel);
}

Mix_Chunk* SdlAudioDevice::chunkFor(const std::string& path) {
    if (!open_) return nullptr;
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    // A file that does not load is remembered too, so that playing it again reads nothing.
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) logf("audio: cannot load %s (%s)", path.c_str(), Mix_GetError());
    chunks_.emplace(path, chunk);
    return chunk;
}

void SdlAudioDevice::applyVolume(int channel) {
    Mix_Volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * volume_ * channelGains_[channel])));
}

}  // namespace engine
