// PNG and JPEG files in the layouts that the engine's own encoder never writes (grey, palette,
// interlaced, 16-bit; baseline, grey and progressive JPEG), made with libpng's and libjpeg's full
// interfaces, and a progressive JPEG of hundreds of scans written byte by byte.
#pragma once
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

namespace engine::test {

struct PngLayout {
    int width = 0, height = 0;
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
};

inline int pngChannels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;  // palette indices
    }
}

// A PNG of `layout` whose samples are `samples` (rows top first, pngChannels() samples a pixel,
// each one byte, or two big-endian bytes at bit depth 16); a palette image gets the palette
// entry i = (i, 255 - i, i / 2).
inline std::vector<uint8_t> writePng(const PngLayout& layout, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 256; ++i)
            palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i / 2)};
        png_set_PLTE(png, info, palette.data(), 256);
    }
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(layout.width) * pngChannels(layout.colorType) * (layout.bitDepth / 8);
    std::vector<png_bytep> rows(layout.height);
    std::vector<uint8_t> copy = samples;
    for (int y = 0; y < layout.height; ++y) rows[y] = copy.data() + stride * y;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// How writeJpeg lays out the picture's data.
enum class JpegScans {
    baseline,     // one scan
    progressive,  // libjpeg's usual progression of ten scans
    // a progression of one scan per coefficient of every colour: 190 scans
    scanPerCoefficient,
};

// A JPEG of `components` (1: grey, 3: RGB) samples a pixel at `quality`, in `scans`.
inline std::vector<uint8_t> writeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples,
                                      int quality = 95, JpegScans scans = JpegScans::baseline) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    std::vector<jpeg_scan_info> script;
    if (scans == JpegScans::progressive) jpeg_simple_progression(&info);
    if (scans == JpegScans::scanPerCoefficient) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = components;
        for (int c = 0; c < components; ++c) dc.component_index[c] = c;
        script.push_back(dc);
        for (int c = 0; c < components; ++c)
            for (int k = 1; k < 64; ++k) {
                jpeg_scan_info ac{};
                ac.comps_in_scan = 1;
                ac.component_index[0] = c;
                ac.Ss = ac.Se = k;
                script.push_back(ac);
            }
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// A valid progressive JPEG of `side` x `side` pixels of one flat grey, in 883 scans (every AC
// coefficient sent alone, a bit at a time from bit 13 down), which libjpeg's encoder would take
// seconds to write: each scan is a run of empty blocks, so the whole file is about 60 KB at 4096
// pixels a side, and a decoder goes over every block once a scan.
inline std::vector<uint8_t> jpegOfEveryCoefficientBitByBit(int side) {
    std::vector<uint8_t> out = {0xff, 0xd8};
    const auto segment = [&out](uint8_t marker, const std::vector<uint8_t>& body) {
        const size_t length = body.size() + 2;
        out.insert(out.end(), {0xff, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
        out.insert(out.end(), body.begin(), body.end());
    };
    std::vector<uint8_t> quantisation(65, 1);
    quantisation[0] = 0;
    segment(0xdb, quantisation);
    const auto hi = static_cast<uint8_t>(side >> 8), lo = static_cast<uint8_t>(side);
    segment(0xc2, {8, hi, lo, hi, lo, 1, 1, 0x11, 0});
    // DC table: the one code "0" for a difference of 0. AC table: "0" for a run of 2^14 + 14 bits
    // of empty blocks, "10" for one empty block.
    segment(0xc4, {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00,
                   0x10, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xe0, 0x00});
    const long blocks = static_cast<long>((side + 7) / 8) * ((side + 7) / 8);
    const auto scan = [&](int first, int last, int high, int low) {
        segment(0xda, {1, 1, 0x00, static_cast<uint8_t>(first), static_cast<uint8_t>(last),
                       static_cast<uint8_t>(high << 4 | low)});
        uint32_t bits = 0;
        int count = 0;
        const auto put = [&](uint32_t code, int length) {
            for (int i = length - 1; i >= 0; --i) {
                bits = bits << 1 | (code >> i & 1);
                if (++count < 8) continue;
                out.push_back(static_cast<uint8_t>(bits));
                if ((bits & 0xff) == 0xff) out.push_back(0);  // a data byte 0xff is followed by 0
                bits = 0;
                count = 0;
            }
        };
        if (first == 0) {
            for (long i = 0; i < blocks; ++i) put(0, 1);
        } else {
            long left = blocks;
            for (; left >= 1 << 14; left -= std::min(left, 32767L)) {
                put(0, 1);
                put(static_cast<uint32_t>(std::min(left, 32767L) - (1 << 14)), 14);
            }
            for (; left > 0; --left) put(2, 2);
        }
        while (count) put(1, 1);  // padded with ones to the byte
    };
    scan(0, 0, 0, 0);
    for (int k = 1; k < 64; ++k) {
        scan(k, k, 0, 13);
        for (int bit = 12; bit >= 0; --bit) scan(k, k, bit + 1, bit);
    }
    out.insert(out.end(), {0xff, 0xd9});
    return out;
}

}  // namespace engine::test
