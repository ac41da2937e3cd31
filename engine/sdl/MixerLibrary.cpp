#include "engine/sdl/MixerLibrary.h"

#include <mutex>

#ifndef ENGINE_MIXER_LINKED
#include <dlfcn.h>
#endif

namespace engine {

namespace {

#ifdef ENGINE_MIXER_LINKED
bool bind(MixerLibrary& mixer, std::string&) {
    mixer = {Mix_Init,      Mix_Quit,        Mix_OpenAudio,   Mix_CloseAudio, Mix_QuerySpec,
             Mix_AllocateChannels, Mix_LoadWAV, Mix_FreeChunk, Mix_PlayChannel, Mix_HaltChannel,
             Mix_Playing,   Mix_Volume,      Mix_SetPanning,  Mix_SetPostMix};
    return true;
}
#else
// The library's file name on Linux, the same for every SDL2_mixer 2.x.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

template <typename Function>
bool find(void* library, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) error = std::string(kLibraryName) + " has no " + name;
    return function != nullptr;
}

bool bind(MixerLibrary& mixer, std::string& error) {
    // Kept open for the life of the process: SDL's audio thread may call into it until the end.
    void* library = dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = why ? why : std::string("cannot open ") + kLibraryName;
        return false;
    }
    return find(library, "Mix_Init", mixer.init, error) && find(library, "Mix_Quit", mixer.quit, error) &&
           find(library, "Mix_OpenAudio", mixer.openAudio, error) &&
           find(library, "Mix_CloseAudio", mixer.closeAudio, error) &&
           find(library, "Mix_QuerySpec", mixer.querySpec, error) &&
           find(library, "Mix_AllocateChannels", mixer.allocateChannels, error) &&
           find(library, "Mix_LoadWAV", mixer.loadWav, error) &&
           find(library, "Mix_FreeChunk", mixer.freeChunk, error) &&
           find(library, "Mix_PlayChannel", mixer.playChannel, error) &&
           find(library, "Mix_HaltChannel", mixer.haltChannel, error) &&
           find(library, "Mix_Playing", mixer.playing, error) && find(library, "Mix_Volume", mixer.volume, error) &&
           find(library, "Mix_SetPanning", mixer.setPanning, error) &&
           find(library, "Mix_SetPostMix", mixer.setPostMix, error);
}
#endif

}  // namespace

const MixerLibrary* MixerLibrary::load(std::string& error) {
    static MixerLibrary mixer;
    static bool ready = false;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] { ready = bind(mixer, failure); });
    if (!ready) error = failure;
    return ready ? &mixer : nullptr;
}

}  // namespace engine
