#include "engine/textures/Image.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

namespace engine {

namespace {

constexpr int kChannels = 4;
constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<uint8_t, 3> kJpegSignature = {0xff, 0xd8, 0xff};

template <size_t N>
bool startsWith(std::span<const uint8_t> bytes, const std::array<uint8_t, N>& signature) {
    return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

bool fits(unsigned long width, unsigned long height, std::string& error) {
    if (width <= static_cast<unsigned long>(kMaxImageSide) && height <= static_cast<unsigned long>(kMaxImageSide))
        return true;
    error = std::to_string(width) + " x " + std::to_string(height) + " pixels is over " +
            std::to_string(kMaxImageSide) + " a side";
    return false;
}

// The simplified libpng interface keeps its own error jumps inside libpng and reports by result.
bool decodePng(std::span<const uint8_t> bytes, Image& image, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = png.message;
        return false;
    }
    if (!fits(png.width, png.height, error)) {
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        error = png.message;
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    return true;
}

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// decodeJpeg. Warnings mean damaged data (a truncated file among them) and are refused the same way.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onJpegMessage(j_common_ptr info, int level) {
    if (level < 0) onJpegError(info);
}

// Only plain data lives in this frame between setjmp and the jumps: nothing whose destructor a
// jump could skip. `image` belongs to the caller and stays valid whatever happens here.
bool decodeJpeg(std::span<const uint8_t> bytes, Image& image, std::string& error) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.emit_message = onJpegMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        error = errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!fits(info.image_width, info.image_height, error)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const size_t stride = static_cast<size_t>(info.output_width) * kChannels;
    image.pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    return true;
}

// One output pixel: the alpha-weighted average of the source box [x0, x1) x [y0, y1), so that
// transparent pixels lend no colour to their neighbours.
void averageBox(const Image& source, int x0, int x1, int y0, int y1, uint8_t* out) {
    uint64_t red = 0, green = 0, blue = 0, alpha = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = source.at(x, y);
            red += static_cast<uint64_t>(p[0]) * p[3];
            green += static_cast<uint64_t>(p[1]) * p[3];
            blue += static_cast<uint64_t>(p[2]) * p[3];
            alpha += p[3];
        }
    const uint64_t count = static_cast<uint64_t>(x1 - x0) * (y1 - y0);
    if (alpha > 0) {
        out[0] = static_cast<uint8_t>((red + alpha / 2) / alpha);
        out[1] = static_cast<uint8_t>((green + alpha / 2) / alpha);
        out[2] = static_cast<uint8_t>((blue + alpha / 2) / alpha);
    } else {
        out[0] = out[1] = out[2] = 0;
    }
    out[3] = static_cast<uint8_t>((alpha + count / 2) / count);
}

}  // namespace

std::optional<Image> decodeImage(std::span<const uint8_t> bytes) {
    std::string ignored;
    return decodeImage(bytes, ignored);
}

std::optional<Image> decodeImage(std::span<const uint8_t> bytes, std::string& error) {
    Image image;
    bool decoded = false;
    if (startsWith(bytes, kPngSignature)) {
        decoded = decodePng(bytes, image, error);
    } else if (startsWith(bytes, kJpegSignature)) {
        decoded = decodeJpeg(bytes, image, error);
    } else {
        error = "not a PNG or JPEG picture";
    }
    if (!decoded || image.empty()) return std::nullopt;
    return image;
}

std::vector<uint8_t> encodePng(const Image& image) {
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * kChannels)
        return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png, size, 0, image.pixels.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

Image shrinkToFit(const Image& image, int maxWidth, int maxHeight) {
    if (image.empty() || maxWidth <= 0 || maxHeight <= 0 ||
        (image.width <= maxWidth && image.height <= maxHeight))
        return image;
    const double scale = std::min(static_cast<double>(maxWidth) / image.width,
                                  static_cast<double>(maxHeight) / image.height);
    Image out;
    out.width = std::clamp(static_cast<int>(image.width * scale + 0.5), 1, maxWidth);
    out.height = std::clamp(static_cast<int>(image.height * scale + 0.5), 1, maxHeight);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * kChannels);
    for (int oy = 0; oy < out.height; ++oy) {
        const int y0 = static_cast<int>(static_cast<int64_t>(oy) * image.height / out.height);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(oy + 1) * image.height / out.height));
        for (int ox = 0; ox < out.width; ++ox) {
            const int x0 = static_cast<int>(static_cast<int64_t>(ox) * image.width / out.width);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(ox + 1) * image.width / out.width));
            averageBox(image, x0, x1, y0, y1, out.at(ox, oy));
        }
    }
    return out;
}

}  // namespace engine
