// Picture bytes from an asset or a promotion server, through the engine's public decoding API:
// whole, shrunk to fit while decoding, and the whole-picture check, which must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/textures/Image.h"

namespace {

constexpr int kBoxWidth = 64, kBoxHeight = 48;

bool holdsItsPixels(const engine::Image& image) {
    return !image.empty() && image.width <= engine::kMaxImageSide && image.height <= engine::kMaxImageSide &&
           image.pixels.size() == static_cast<size_t>(image.width) * image.height * 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    std::string error;
    const std::optional<engine::Image> image = engine::decodeImage(bytes, error);
    if (image ? !holdsItsPixels(*image) : error.empty()) std::abort();  // a refusal says why

    std::string wholeError;
    if (engine::isWholeImage(bytes, wholeError) != image.has_value()) std::abort();

    std::string fitError;
    const std::optional<engine::Image> fitted = engine::decodeImageToFit(bytes, kBoxWidth, kBoxHeight, fitError);
    if (fitted.has_value() != image.has_value()) std::abort();
    if (fitted && (!holdsItsPixels(*fitted) || fitted->width > kBoxWidth || fitted->height > kBoxHeight)) std::abort();
    return 0;
}
