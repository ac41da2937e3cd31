#include "engine/textures/Image.h"

#include <climits>

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

namespace {

constexpr int kChannels = 4;
// Pictures can come from a server: a few kilobytes of PNG may claim a size that decodes to
// gigabytes, so anything beyond what a screen could ever show is refused before decoding.
constexpr int kMaxSide = 4096;

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::optional<Image> decodeImage(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    int width = 0, height = 0, channelsInFile = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channelsInFile) ||
        width > kMaxSide || height > kMaxSide)
        return std::nullopt;
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                             &channelsInFile, kChannels);
    if (!decoded) return std::nullopt;
    Image image;
    image.width = width;
    image.height = height;
    size_t size = static_cast<size_t>(width) * height * kChannels;
    image.pixels.assign(decoded, decoded + size);
    stbi_image_free(decoded);
    return image;
}

std::vector<uint8_t> encodePng(const Image& image) {
    std::vector<uint8_t> out;
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * kChannels)
        return out;
    stbi_write_png_to_func(appendBytes, &out, image.width, image.height, kChannels, image.pixels.data(),
                           image.width * kChannels);
    return out;
}

}  // namespace engine
