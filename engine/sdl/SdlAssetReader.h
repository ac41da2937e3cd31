// Asset files through SDL's file access, which on Android reads from the app package's assets.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SdlAssetReader {
public:
    // The whole file at `path` as SDL_RWFromFile opens it, or nothing when it cannot be read.
    static std::optional<std::vector<uint8_t>> read(const std::string& path);
};

}  // namespace engine
