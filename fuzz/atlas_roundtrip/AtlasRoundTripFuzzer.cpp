// Any picture encoded as an atlas texture, plain or encrypted, decodes back to the same pixels.
// Input: byte 0 picks encryption (low bit), bytes 1-2 the width and height (1..64), the rest
// fills the pixels (repeated as needed).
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
    if (size < 4) return 0;
    const bool encrypted = data[0] & 1;
    engine::Image image;
    image.width = 1 + data[1] % 64;
    image.height = 1 + data[2] % 64;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    const std::span<const uint8_t> fill(data + 3, size - 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = fill[i % fill.size()];

    const std::vector<uint8_t> file = engine::encodePvrCcz(image, encrypted ? &fuzz::kAtlasKey : nullptr);
    std::string error;
    const std::optional<engine::Image> back = engine::tryDecodePvrCcz(file, error);
    if (!back || back->width != image.width || back->height != image.height || back->pixels != image.pixels) std::abort();
    return 0;
}
