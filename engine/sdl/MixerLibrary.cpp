/*
 * Fills one process-wide table of SDL_mixer function pointers and hands out its address. The build
 * picks one of two bind versions: one takes the linked functions directly, the other looks them up
 * by name in the shared library. The first load runs bind, and later calls reuse its outcome.
 */
#include "engine/sdl/MixerLibrary.h"

#include <mutex>

#ifndef ENGINE_MIXER_LINKED
#include "engine/base/SharedLibrary.h"
#endif

namespace engine {

namespace {

#ifdef ENGINE_MIXER_LINKED
bool bind(MixerLibrary& mixer, std::string&) {
    // The order must match the fields of MixerLibrary: Mix_HaltChannel and Mix_Playing share a
    // type, so swapping them would still compile.
    mixer = {Mix_Init,      Mix_Quit,        Mix_OpenAudio,   Mix_CloseAudio, Mix_QuerySpec,
             Mix_AllocateChannels, Mix_LoadWAV, Mix_FreeChunk, Mix_PlayChannel, Mix_HaltChannel,
             Mix_Playing,   Mix_Volume,      Mix_SetPanning,  Mix_SetPostMix};
    return true;
}
#else
// The library's file name on Linux, the same for every SDL2_mixer 2.x.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

bool bind(MixerLibrary& mixer, std::string& error) {
    // Kept open for the life of the process: SDL's audio thread may call into it until the end.
    SharedLibrary library;
    if (!library.open(kLibraryName, error)) return false;
    // Stops at the first name not found, leaving later pointers null; load then withholds the
    // whole table.
    return library.find("Mix_Init", mixer.init, error) && library.find("Mix_Quit", mixer.quit, error) &&
           library.find("Mix_OpenAudio", mixer.openAudio, error) &&
           library.find("Mix_CloseAudio", mixer.closeAudio, error) &&
           library.find("Mix_QuerySpec", mixer.querySpec, error) &&
           library.find("Mix_AllocateChannels", mixer.allocateChannels, error) &&
           library.find("Mix_LoadWAV", mixer.loadWav, error) &&
           library.find("Mix_FreeChunk", mixer.freeChunk, error) &&
           library.find("Mix_PlayChannel", mixer.playChannel, error) &&
           library.find("Mix_HaltChannel", mixer.haltChannel, error) &&
           library.find("Mix_Playing", mixer.playing, error) && library.find("Mix_Volume", mixer.volume, error) &&
           library.find("Mix_SetPanning", mixer.setPanning, error) &&
           library.find("Mix_SetPostMix", mixer.setPostMix, error);
}
#endif

}  // namespace

const MixerLibrary* MixerLibrary::load(std::string& error) {
    static MixerLibrary mixer;
    static bool ready = false;
    static std::string failure;
    static std::once_flag once;
    // Threads arriving together wait until bind finishes; a failure is kept and not retried.
    std::call_once(once, [] { ready = bind(mixer, failure); });
    // On success the caller's `error` stays untouched.
    if (!ready) error = failure;
    return ready ? &mixer : nullptr;
}

}  // namespace engine
