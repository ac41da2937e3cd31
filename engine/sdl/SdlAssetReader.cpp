/*
 * Loads a whole file into memory; an empty file gives an empty vector, not nullopt.
 */
#include "engine/sdl/SdlAssetReader.h"

#include <SDL.h>

namespace engine {

std::optional<std::vector<uint8_t>> SdlAssetReader::read(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return std::nullopt;
    const Sint64 size = SDL_RWsize(file);
    std::optional<std::vector<uint8_t>> data;
    if (size >= 0) {
        data.emplace(static_cast<size_t>(size));
        // Reading one object of `size` bytes makes a short read return 0, so partial data is
        // discarded.
        if (size > 0 && SDL_RWread(file, data->data(), static_cast<size_t>(size), 1) != 1) data.reset();
    }
    SDL_RWclose(file);
    return data;
}

}  // namespace engine
