/*
 * Hands effects to SDL_mixer, which owns the channels, the decoding and the mixing. Because open
 * starts the audio device that fixes the output format, it comes before decode, whose chunks are
 * converted to that format on loading. After each mix SDL_mixer calls back with the byte count,
 * which goes on to the watch.
 */
#include "engine/sdl/effects/mixer/MixerEffectDriver.h"

#include <SDL_mixer.h>

#include <cmath>

namespace engine {

namespace {

constexpr int kChunkSize = 1024;

class MixerEffect : public EffectDriver::Effect {
public:
    explicit MixerEffect(Mix_Chunk* chunk) : chunk(chunk) {}
    // SDL_mixer halts a channel still playing the chunk before freeing it.
    ~MixerEffect() override { Mix_FreeChunk(chunk); }
    MixerEffect(const MixerEffect&) = delete;
    MixerEffect& operator=(const MixerEffect&) = delete;

    Mix_Chunk* const chunk;
};

// Expects a level from 0 to 1, as a larger one would not fit the byte; 0.5 gives 127.5, rounded to
// 128.
uint8_t panByte(float level) { return static_cast<uint8_t>(std::lround(255 * level)); }

}  // namespace

// The device driver defines this same function, so a build links just one of the two.
std::unique_ptr<EffectDriver> EffectDriver::create() { return std::make_unique<MixerEffectDriver>(); }

bool MixerEffectDriver::load(std::string&) { return true; }

bool MixerEffectDriver::open(const Format& wanted, int channels, MixWatch watch, void* user, Format& opened,
                             std::string& error) {
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(wanted.frequency, wanted.format, wanted.channels, kChunkSize) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        return false;
    }
    Mix_QuerySpec(&opened.frequency, &opened.format, &opened.channels);
    // Set before the callback is installed, since the audio thread may call it at once.
    watch_ = watch;
    watchUser_ = user;
    Mix_SetPostMix(&MixerEffectDriver::afterMix, this);
    Mix_AllocateChannels(channels);
    return true;
}

void MixerEffectDriver::close() {
    Mix_HaltChannel(-1);
    // Removed before the device closes, so the watch hears of no further mixes.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
}

std::unique_ptr<EffectDriver::Effect> MixerEffectDriver::decode(const std::string& path, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    return std::make_unique<MixerEffect>(chunk);
}

int MixerEffectDriver::start(const Effect& effect, bool loop) {
    // The first -1 asks for a free channel; the last argument counts repeats, so -1 loops
    // endlessly and 0 plays once.
    return Mix_PlayChannel(-1, static_cast<const MixerEffect&>(effect).chunk, loop ? -1 : 0);
}

// For channel -1 SDL_mixer returns how many channels play, hence the comparison with 0.
bool MixerEffectDriver::playing(int channel) const { return Mix_Playing(channel) > 0; }

void MixerEffectDriver::stopAll() { Mix_HaltChannel(-1); }

void MixerEffectDriver::setLevels(int channel, float volume, float left, float right) {
    Mix_Volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * volume)));
    Mix_SetPanning(channel, panByte(left), panByte(right));
}

void MixerEffectDriver::afterMix(void* driver, uint8_t*, int bytes) {
    auto* self = static_cast<MixerEffectDriver*>(driver);
    if (self->watch_) self->watch_(self->watchUser_, bytes);
}

}  // namespace engine
