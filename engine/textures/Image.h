// A decoded picture in memory: RGBA, 8 bits a channel, rows top to bottom.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, straight (not premultiplied) alpha

    bool empty() const { return width <= 0 || height <= 0; }
    // Pointer to the RGBA bytes of pixel (x, y), y counted from the top row.
    uint8_t* at(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// Decodes PNG or JPEG bytes; nothing when the bytes are not such a picture or it is wider or
// higher than 4096 pixels.
std::optional<Image> decodeImage(std::span<const uint8_t> bytes);
// Encodes a picture as PNG bytes.
std::vector<uint8_t> encodePng(const Image& image);

}  // namespace engine
