/*
 * Translates between cairo's premultiplied 32-bit pixels and the engine's straight RGBA bytes, and
 * blurs shadow masks. An instance owns one surface and its context: callers draw through the
 * context, then copy the pixels out. The static helpers work on a surface or context passed in by
 * the caller. Direct access to pixel memory is preceded by a flush, and direct writes are followed
 * by marking the surface dirty, so that cairo and the raw bytes agree.
 */
#include "tools/assets/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace assets {

namespace {

constexpr int kBoxPasses = 3;

// One sliding-window box pass over `count` samples spaced `step` bytes apart.
void boxPass(uint8_t* data, int count, int step, int radius, std::vector<int>& line) {
    line.resize(count);
    // The averages read from this copy because `data` is overwritten while the window still needs
    // the old samples.
    for (int i = 0; i < count; ++i) line[i] = data[i * step];
    int window = 2 * radius + 1;
    int sum = 0;
    // Positions past either end repeat the edge sample, so `count` must be at least 1.
    for (int i = -radius; i <= radius; ++i) sum += line[std::clamp(i, 0, count - 1)];
    for (int i = 0; i < count; ++i) {
        // The sum slides along, so the cost does not grow with the radius. With radius 1, the
        // samples 0 0 255 0 0 become 0 85 85 85 0; the division rounds down.
        data[i * step] = static_cast<uint8_t>(sum / window);
        sum += line[std::min(i + radius + 1, count - 1)] - line[std::max(i - radius, 0)];
    }
}

}  // namespace

// The context is created from the surface, so surface_ has to stay declared before cr_ in the
// class.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

engine::Image Canvas::toImage() const {
    cairo_surface_flush(surface_);
    engine::Image image;
    image.width = width_;
    image.height = height_;
    image.pixels.resize(static_cast<size_t>(width_) * height_ * 4);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        // Each pixel is one 32-bit word in native byte order, so it is read whole and split by
        // shifts, not by byte position.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            uint32_t argb = row[x];
            uint32_t a = argb >> 24;
            uint8_t* out = image.at(x, y);
            // Cairo keeps premultiplied colour; the engine wants it straight.
            auto straight = [a](uint32_t channel) {
                // Adding a / 2 rounds to nearest: channel 64 at alpha 128 gives 128. Zero alpha is
                // handled apart to avoid dividing by zero.
                return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (channel * 255 + a / 2) / a));
            };
            out[0] = straight((argb >> 16) & 0xff);
            out[1] = straight((argb >> 8) & 0xff);
            out[2] = straight(argb & 0xff);
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return image;
}

void Canvas::blurAlpha(cairo_surface_t* surface, int radius) {
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<int> line;
    // Repeated box averages approach a Gaussian. Each pass reaches `radius` pixels further, so
    // radius 3 spreads an edge over up to 9 pixels.
    for (int pass = 0; pass < kBoxPasses; ++pass) {
        for (int y = 0; y < height; ++y) boxPass(data + static_cast<size_t>(y) * stride, width, 1, radius, line);
        // A column's samples lie one stride apart, not one width, since rows may be padded.
        for (int x = 0; x < width; ++x) boxPass(data + x, height, stride, radius, line);
    }
    cairo_surface_mark_dirty(surface);
}

void Canvas::drawImage(cairo_t* cr, const engine::Image& image, double x, double y, double scale, double alpha) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < image.height; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
        for (int column = 0; column < image.width; ++column) {
            const uint8_t* p = image.at(column, row);
            uint32_t a = p[3];
            // Rounds to nearest and cannot exceed `a`, as premultiplied pixels require: 255 at
            // alpha 128 gives 128.
            auto premultiplied = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[column] = (a << 24) | (premultiplied(p[0]) << 16) | (premultiplied(p[1]) << 8) | premultiplied(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Scaling after the translation keeps x and y in the caller's units.
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

}  // namespace assets
