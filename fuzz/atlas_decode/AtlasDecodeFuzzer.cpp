// An atlas texture file (".pvr.ccz", plain or encrypted) as the game's assets hold it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/textures/AtlasCodec.h"
#include "FuzzKeys.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setAtlasKey(fuzz::kAtlasKey);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::optional<engine::Image> image = engine::tryDecodePvrCcz(std::span<const uint8_t>(data, size), error);
    if (!image) {
        if (error.empty()) std::abort();  // every failure says why
        return 0;
    }
    if (image->empty() || image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4) std::abort();
    return 0;
}
