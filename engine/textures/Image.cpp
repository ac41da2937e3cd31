#include "engine/textures/Image.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

#include <jpeglib.h>
#include <png.h>

#include "engine/scene/BackgroundWork.h"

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
    if (width > 0 && height > 0 && width <= static_cast<unsigned long>(kMaxImageSide) &&
        height <= static_cast<unsigned long>(kMaxImageSide))
        return true;
    error = std::to_string(width) + " x " + std::to_string(height) + " pixels is not 1 to " +
            std::to_string(kMaxImageSide) + " a side";
    return false;
}

// Takes decoded RGBA rows top to bottom and builds the picture, shrunk to fit a box when it is
// larger: each output pixel the alpha-weighted average of the source pixels it covers, so that
// transparent pixels lend no colour. Only the output and one row of sums are ever held, never the
// full-size picture.
class ImageBuilder {
public:
    // A box of 0 x 0 keeps the full size.
    ImageBuilder(int maxWidth, int maxHeight) : maxWidth_(maxWidth), maxHeight_(maxHeight) {}

    // The size a `width` x `height` picture comes out at.
    std::pair<int, int> fittedSize(int width, int height) const {
        if (maxWidth_ <= 0 || maxHeight_ <= 0 || (width <= maxWidth_ && height <= maxHeight_)) return {width, height};
        const double scale = std::min(static_cast<double>(maxWidth_) / width, static_cast<double>(maxHeight_) / height);
        return {std::clamp(static_cast<int>(width * scale + 0.5), 1, maxWidth_),
                std::clamp(static_cast<int>(height * scale + 0.5), 1, maxHeight_)};
    }

    void start(int width, int height) {
        width_ = width;
        height_ = height;
        std::tie(image_.width, image_.height) = fittedSize(width, height);
        image_.pixels.assign(static_cast<size_t>(image_.width) * image_.height * kChannels, 0);
        if (!shrinking()) return;
        // The source columns and rows that start each output column and row.
        columnOf_.resize(width);
        for (int x = 0, column = 0; x < width; ++x) {
            while (column + 1 < image_.width && x >= firstSource(column + 1, width, image_.width)) ++column;
            columnOf_[x] = column;
        }
        sums_.assign(static_cast<size_t>(image_.width) * 5, 0);
    }

    void row(const uint8_t* rgba) {
        if (!shrinking()) {
            std::memcpy(image_.at(0, y_), rgba, static_cast<size_t>(width_) * kChannels);
            ++y_;
            return;
        }
        for (int x = 0; x < width_; ++x) {
            const uint8_t* p = rgba + static_cast<size_t>(x) * kChannels;
            uint64_t* sum = &sums_[static_cast<size_t>(columnOf_[x]) * 5];
            sum[0] += static_cast<uint64_t>(p[0]) * p[3];
            sum[1] += static_cast<uint64_t>(p[1]) * p[3];
            sum[2] += static_cast<uint64_t>(p[2]) * p[3];
            sum[3] += p[3];
            sum[4] += 1;
        }
        ++y_;
        const bool lastOfOutputRow = y_ == height_ || (outputRow_ + 1 < image_.height &&
                                                       y_ >= firstSource(outputRow_ + 1, height_, image_.height));
        if (lastOfOutputRow) flushRow();
    }

    Image take() { return std::move(image_); }

private:
    bool shrinking() const { return image_.width != width_ || image_.height != height_; }
    static int firstSource(int output, int sourceSize, int outputSize) {
        return static_cast<int>(static_cast<int64_t>(output) * sourceSize / outputSize);
    }
    void flushRow() {
        for (int ox = 0; ox < image_.width; ++ox) {
            uint64_t* sum = &sums_[static_cast<size_t>(ox) * 5];
            uint8_t* out = image_.at(ox, outputRow_);
            const uint64_t alpha = sum[3], count = std::max<uint64_t>(sum[4], 1);
            for (int c = 0; c < 3; ++c) out[c] = alpha ? static_cast<uint8_t>((sum[c] + alpha / 2) / alpha) : 0;
            out[3] = static_cast<uint8_t>((alpha + count / 2) / count);
            std::fill(sum, sum + 5, 0);
        }
        ++outputRow_;
    }

    int maxWidth_, maxHeight_;
    int width_ = 0, height_ = 0;
    int y_ = 0, outputRow_ = 0;
    Image image_;
    std::vector<int> columnOf_;
    std::vector<uint64_t> sums_;
};

// What the decoders keep outside their own frames: a jump back into a frame can skip no
// destructor there, and nothing it needs after the jump lives in a register.
struct DecodeScratch {
    std::vector<uint8_t> rows;
    char message[JMSG_LENGTH_MAX > 200 ? JMSG_LENGTH_MAX : 200] = {};
    std::span<const uint8_t> input;
    size_t offset = 0;
};

void onPngError(png_structp png, png_const_charp message) {
    auto* scratch = static_cast<DecodeScratch*>(png_get_error_ptr(png));
    std::snprintf(scratch->message, sizeof scratch->message, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The ancillary chunks libpng knows and the game never uses (no gamma or colour management, no
// text, no background, no physical size): skipped as they are read, never held. tRNS stays: it is
// the transparency of a palette or grey picture.
constexpr png_byte kUnusedPngChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0"
                                        "sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int kUnusedPngChunkCount = sizeof kUnusedPngChunks / 5;

bool heldWhole(size_t bytes, unsigned long width, unsigned long height, const char* kind, std::string& error) {
    if (bytes <= kMaxHeldPictureBytes) return false;
    error = std::string(kind) + " picture of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels would hold more than " + std::to_string(kMaxHeldPictureBytes >> 20) + " MiB while it decodes";
    return true;
}

void readPngBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* scratch = static_cast<DecodeScratch*>(png_get_io_ptr(png));
    if (length > scratch->input.size() - scratch->offset) png_error(png, "the file ends early");
    std::memcpy(out, scratch->input.data() + scratch->offset, length);
    scratch->offset += length;
}

// libpng reports an error by calling onPngError, which jumps back here; only plain data lives in
// this frame between setjmp and the jumps.
bool decodePng(DecodeScratch& scratch, ImageBuilder& builder, std::string& error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &scratch, onPngError, onPngWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = scratch.message;
        return false;
    }
    if (!info) png_error(png, "out of memory");
    png_set_read_fn(png, &scratch, readPngBytes);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedPngChunks, kUnusedPngChunkCount);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (!fits(width, height, error) ||
        (interlaced && heldWhole(static_cast<size_t>(width) * height * kChannels, width, height, "an interlaced PNG", error))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Every layout to 8-bit RGBA: palette and low bit depths expanded, 16 bits cut to 8, grey
    // widened to RGB, opaque alpha added where there is none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * kChannels) png_error(png, "unexpected row layout");
    builder.start(static_cast<int>(width), static_cast<int>(height));
    const size_t stride = static_cast<size_t>(width) * kChannels;
    if (passes == 1) {
        scratch.rows.resize(stride);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, scratch.rows.data(), nullptr);
            builder.row(scratch.rows.data());
        }
    } else {
        // Later passes fill in rows of earlier ones: an interlaced picture is read whole first.
        scratch.rows.assign(stride * height, 0);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, scratch.rows.data() + stride * y, nullptr);
        for (png_uint_32 y = 0; y < height; ++y) builder.row(scratch.rows.data() + stride * y);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// decodeJpeg. Warnings mean damaged data (a truncated file among them) and are refused the same way.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    DecodeScratch* scratch;
};

[[noreturn]] void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->scratch->message);
    std::longjmp(errors->jump, 1);
}

void onJpegMessage(j_common_ptr info, int level) {
    if (level < 0) onJpegError(info);
}

// What the decoder has gone over so far, kept by onJpegProgress.
struct JpegProgress {
    jpeg_progress_mgr manager;
    int scan = 0;
    size_t scanBlocks = 0;
};

// Called by libjpeg between steps of its work, the first time after each scan's start among them:
// counts the scans and the blocks they go over, and stops the decoder past either bound.
void onJpegProgress(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* progress = reinterpret_cast<JpegProgress*>(info->progress);
    if (info->input_scan_number == progress->scan) return;
    progress->scan = info->input_scan_number;
    for (int i = 0; i < info->comps_in_scan; ++i)
        progress->scanBlocks += static_cast<size_t>(info->cur_comp_info[i]->width_in_blocks) *
                                info->cur_comp_info[i]->height_in_blocks;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (progress->scan > kMaxJpegScans) {
        std::snprintf(errors->scratch->message, sizeof errors->scratch->message, "more than %d scans", kMaxJpegScans);
    } else if (progress->scanBlocks > kMaxJpegScanBlocks) {
        std::snprintf(errors->scratch->message, sizeof errors->scratch->message,
                      "scans over more than %zu blocks in all", kMaxJpegScanBlocks);
    } else {
        return;
    }
    std::longjmp(errors->jump, 1);
}

// The bytes of the coefficients a JPEG of several scans keeps until its last scan: 64 of 2 bytes a
// block, each component's blocks rounded up to whole MCUs as libjpeg allocates them.
size_t heldCoefficientBytes(const jpeg_decompress_struct& info) {
    size_t bytes = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& component = info.comp_info[i];
        const size_t columns = (component.width_in_blocks + component.h_samp_factor - 1) / component.h_samp_factor *
                               component.h_samp_factor;
        const size_t rows = (component.height_in_blocks + component.v_samp_factor - 1) / component.v_samp_factor *
                            component.v_samp_factor;
        bytes += columns * rows * DCTSIZE2 * sizeof(JCOEF);
    }
    return bytes;
}

// Only plain data lives in this frame between setjmp and the jumps.
bool decodeJpeg(DecodeScratch& scratch, ImageBuilder& builder, std::string& error) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    errors.scratch = &scratch;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.emit_message = onJpegMessage;
    JpegProgress progress{};
    progress.manager.progress_monitor = onJpegProgress;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        error = scratch.message;
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress.manager;
    jpeg_mem_src(&info, scratch.input.data(), static_cast<unsigned long>(scratch.input.size()));
    jpeg_read_header(&info, TRUE);
    if (!fits(info.image_width, info.image_height, error) ||
        (jpeg_has_multiple_scans(&info) &&
         heldWhole(heldCoefficientBytes(info), info.image_width, info.image_height, "a progressive JPEG", error))) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    // A picture to be shrunk a lot is decoded at 1/2, 1/4 or 1/8 of its size by the decoder itself
    // (every coefficient is still read, so a damaged file is still refused), as long as that stays
    // at least as large as the box's picture.
    const auto [fittedWidth, fittedHeight] = builder.fittedSize(static_cast<int>(info.image_width),
                                                               static_cast<int>(info.image_height));
    for (unsigned denominator : {8u, 4u, 2u}) {
        if ((info.image_width + denominator - 1) / denominator >= static_cast<unsigned>(fittedWidth) &&
            (info.image_height + denominator - 1) / denominator >= static_cast<unsigned>(fittedHeight)) {
            info.scale_num = 1;
            info.scale_denom = denominator;
            break;
        }
    }
    jpeg_start_decompress(&info);
    builder.start(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    scratch.rows.resize(static_cast<size_t>(info.output_width) * kChannels);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = scratch.rows.data();
        jpeg_read_scanlines(&info, &row, 1);
        builder.row(scratch.rows.data());
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

std::optional<Image> decode(std::span<const uint8_t> bytes, int maxWidth, int maxHeight, std::string& error) {
    DecodeScratch scratch;
    scratch.input = bytes;
    ImageBuilder builder(maxWidth, maxHeight);
    bool decoded = false;
    if (startsWith(bytes, kPngSignature)) {
        decoded = decodePng(scratch, builder, error);
    } else if (startsWith(bytes, kJpegSignature)) {
        decoded = decodeJpeg(scratch, builder, error);
    } else {
        error = "not a PNG or JPEG picture";
    }
    if (!decoded) return std::nullopt;
    return builder.take();
}

}  // namespace

std::optional<Image> decodeImage(std::span<const uint8_t> bytes) {
    std::string ignored;
    return decode(bytes, 0, 0, ignored);
}

std::optional<Image> decodeImage(std::span<const uint8_t> bytes, std::string& error) {
    return decode(bytes, 0, 0, error);
}

std::optional<Image> decodeImageToFit(std::span<const uint8_t> bytes, int maxWidth, int maxHeight,
                                      std::string& error) {
    return decode(bytes, std::max(maxWidth, 1), std::max(maxHeight, 1), error);
}

void decodeImageToFitInBackground(std::vector<uint8_t> bytes, int maxWidth, int maxHeight,
                                  std::function<void(std::optional<Image>, const std::string& error)> done) {
    struct Decoded {
        std::optional<Image> image;
        std::string error;
    };
    BackgroundWork::getInstance()->run<Decoded>(
        [bytes = std::move(bytes), maxWidth, maxHeight] {
            Decoded decoded;
            decoded.image = decodeImageToFit(bytes, maxWidth, maxHeight, decoded.error);
            return decoded;
        },
        [done = std::move(done)](Decoded decoded) { done(std::move(decoded.image), decoded.error); });
}

bool isWholeImage(std::span<const uint8_t> bytes, std::string& error) {
    return decode(bytes, 1, 1, error).has_value();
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
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * kChannels)
        return image;
    ImageBuilder builder(std::max(maxWidth, 1), std::max(maxHeight, 1));
    builder.start(image.width, image.height);
    for (int y = 0; y < image.height; ++y) builder.row(image.at(0, y));
    return builder.take();
}

}  // namespace engine
