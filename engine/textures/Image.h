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

// Pictures can come from a server: a few kilobytes may claim a size that decodes to gigabytes,
// so a picture wider or higher than this is refused from its header, before any pixel is decoded.
constexpr int kMaxImageSide = 4096;

// Decodes PNG or JPEG bytes (told apart by their first bytes; no other format is read); nothing
// when the bytes are not such a picture, are damaged or truncated, or it is wider or higher than
// kMaxImageSide.
std::optional<Image> decodeImage(std::span<const uint8_t> bytes);
// The same, with the reason for a refusal in `error`.
std::optional<Image> decodeImage(std::span<const uint8_t> bytes, std::string& error);
// Decodes like decodeImage, shrunk while it decodes to fit inside maxWidth x maxHeight keeping its
// aspect (see shrinkToFit): a large picture never takes its full size in memory (an interlaced
// PNG aside, which is read whole first).
std::optional<Image> decodeImageToFit(std::span<const uint8_t> bytes, int maxWidth, int maxHeight,
                                      std::string& error);
// True when the bytes decode whole as decodeImage would take them, keeping no pixels.
bool isWholeImage(std::span<const uint8_t> bytes, std::string& error);
// Encodes a picture as PNG bytes; empty when the picture has no pixels or a wrong pixel count.
std::vector<uint8_t> encodePng(const Image& image);
// `image` shrunk, keeping its aspect, to fit inside maxWidth x maxHeight pixels (each output pixel
// the average of the pixels it covers); a picture that already fits comes back unchanged.
Image shrinkToFit(const Image& image, int maxWidth, int maxHeight);

}  // namespace engine
