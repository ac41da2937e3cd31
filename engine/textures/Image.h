// A decoded picture in memory: RGBA, 8 bits a channel, rows top to bottom.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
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
// A progressive (or multi-scan) JPEG keeps every coefficient and an interlaced PNG every pixel
// until its last pass: one that would hold more than this while it decodes is refused from its
// header (about 2360 x 2360 pixels of full-colour JPEG, 3340 x 3340 with halved colour, 2896 x
// 2896 of interlaced PNG).
constexpr size_t kMaxHeldPictureBytes = 32 * 1024 * 1024;
// Every scan of a JPEG is a pass over the whole picture, and a few kilobytes can hold thousands of
// them: a JPEG of more scans is refused when the next one starts (an ordinary progressive JPEG has
// about ten).
constexpr int kMaxJpegScans = 50;
// Each scan goes over the blocks (8 x 8 pixels of a colour) of its colours, and a large picture
// makes even a few dozen scans slow: a JPEG whose scans would go over more blocks than this in all
// is refused when the scan that passes it starts. An ordinary progressive JPEG of the largest size
// allowed above goes over about 1.5 million.
constexpr size_t kMaxJpegScanBlocks = 3 * 1024 * 1024;
// The largest PNG chunk read; an ancillary chunk the game never uses is skipped unread whatever
// its size.
constexpr size_t kMaxPngChunkBytes = 8 * 1024 * 1024;

// Decodes PNG or JPEG bytes (told apart by their first bytes; no other format is read); nothing
// when the bytes are not such a picture, are damaged or truncated, it is wider or higher than
// kMaxImageSide, or it passes one of the bounds above.
std::optional<Image> decodeImage(std::span<const uint8_t> bytes);
// The same, with the reason for a refusal in `error`.
std::optional<Image> decodeImage(std::span<const uint8_t> bytes, std::string& error);
// Decodes like decodeImage, shrunk while it decodes to fit inside maxWidth x maxHeight keeping its
// aspect (see shrinkToFit): a large picture never takes its full size in memory (an interlaced
// PNG aside, which is read whole first, within kMaxHeldPictureBytes).
std::optional<Image> decodeImageToFit(std::span<const uint8_t> bytes, int maxWidth, int maxHeight,
                                      std::string& error);
// Decodes like decodeImageToFit on the background worker (BackgroundWork), off the frame; then
// calls `done` on the main thread with the picture, or with nothing and the reason.
void decodeImageToFitInBackground(std::vector<uint8_t> bytes, int maxWidth, int maxHeight,
                                  std::function<void(std::optional<Image>, const std::string& error)> done);
// True when the bytes decode whole as decodeImage would take them, keeping no pixels.
bool isWholeImage(std::span<const uint8_t> bytes, std::string& error);
// Encodes a picture as PNG bytes; empty when the picture has no pixels or a wrong pixel count.
std::vector<uint8_t> encodePng(const Image& image);
// `image` shrunk, keeping its aspect, to fit inside maxWidth x maxHeight pixels (each output pixel
// the average of the pixels it covers); a picture that already fits comes back unchanged.
Image shrinkToFit(const Image& image, int maxWidth, int maxHeight);

}  // namespace engine
