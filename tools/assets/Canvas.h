// A cairo drawing surface of a fixed pixel size that turns into an engine picture.
#pragma once
#include <cairo.h>

#include "engine/textures/Image.h"

namespace assets {

class Canvas {
public:
    // A transparent surface of `width` x `height` pixels.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The cairo context drawing on the surface.
    cairo_t* cr() const { return cr_; }
    // The surface as straight-alpha RGBA rows, top row first.
    engine::Image toImage() const;
    // Blurs the alpha of an A8 surface in place with three box passes of the given radius (a soft shadow).
    static void blurAlpha(cairo_surface_t* surface, int radius);
    // Draws a picture with its top-left corner at (x, y), scaled by `scale`, at opacity `alpha`.
    static void drawImage(cairo_t* cr, const engine::Image& image, double x, double y, double scale,
                          double alpha = 1);

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace assets
