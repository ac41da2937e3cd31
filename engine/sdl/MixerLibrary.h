// SDL_mixer's functions as the sound device calls them. On a desktop the library (with the
// decoders and synthesisers it brings) is opened at run time, when the first effect plays, so
// that a program that plays nothing never loads it; a build that links SDL_mixer in (the
// browser's and the phones') takes its functions directly.
#pragma once
#include <SDL_mixer.h>

#include <string>

namespace engine {

struct MixerLibrary {
    // The library, opened once for the process; nullptr when it cannot be opened or lacks a
    // function, and `error` says why.
    static const MixerLibrary* load(std::string& error);

    int (*init)(int flags);
    void (*quit)();
    int (*openAudio)(int frequency, Uint16 format, int channels, int chunkSize);
    void (*closeAudio)();
    int (*querySpec)(int* frequency, Uint16* format, int* channels);
    int (*allocateChannels)(int count);
    Mix_Chunk* (*loadWav)(const char* file);
    void (*freeChunk)(Mix_Chunk* chunk);
    int (*playChannel)(int channel, Mix_Chunk* chunk, int loops);
    int (*haltChannel)(int channel);
    int (*playing)(int channel);
    int (*volume)(int channel, int volume);
    int (*setPanning)(int channel, Uint8 left, Uint8 right);
    void (*setPostMix)(void (*mix)(void* user, Uint8* stream, int bytes), void* user);
};

}  // namespace engine
