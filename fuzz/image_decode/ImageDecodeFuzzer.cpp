// Picture bytes from an asset or a promotion server, through the engine's public decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/textures/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<engine::Image> image = engine::decodeImage(std::span<const uint8_t>(data, size));
    if (!image) return 0;
    // A decoded picture is within the promised size and holds exactly its pixels.
    if (image->empty() || image->width > 4096 || image->height > 4096) std::abort();
    if (image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4) std::abort();
    return 0;
}
