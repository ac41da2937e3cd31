// The game's glossy look: drop shadow, dark outline, vertical gradient body, top highlight and a sparkle.
#pragma once
#include <cairo.h>

#include "tools/assets/Palette.h"
#include "tools/assets/Shapes.h"

namespace assets {

struct GlossStyle {
    Rgb base;                   // the body's middle colour
    double outline = 3;         // width of the dark outline, pixels
    double outlineDarkness = 0.55;
    double shadowOffset = 3;    // drop shadow, pixels down
    double shadowBlur = 3;      // drop shadow softness, pixels
    double shadowAlpha = 0.35;
    double highlight = 0.6;     // opacity of the top highlight
    double highlightDepth = 0.5;  // how far down the highlight reaches, share of the height
    bool sparkle = true;        // small bright spot at the upper left
    double sparkleX = 0.27;     // where the spot sits, as shares of the shape's width and height
    double sparkleY = 0.24;
};

class Gloss {
public:
    // Paints `shape` in the glossy style.
    static void paint(cairo_t* cr, const PathFn& shape, const GlossStyle& style);
    // Paints only the soft shadow of `shape`, moved `offset` pixels down.
    static void shadow(cairo_t* cr, const PathFn& shape, double offset, double blur, double alpha);
    // Fills the current path with a vertical gradient from `top` to `bottom` between the given rows.
    static void fillVertical(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1,
                             double alpha = 1);
    // Sets a colour with opacity as the source.
    static void setColor(cairo_t* cr, const Rgb& colour, double alpha = 1);
};

}  // namespace assets
