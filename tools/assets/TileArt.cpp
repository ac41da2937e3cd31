#include "tools/assets/TileArt.h"

#include <cmath>

#include "tools/assets/Canvas.h"
#include "tools/assets/Gloss.h"
#include "tools/assets/Palette.h"
#include "tools/assets/Shapes.h"

namespace assets {

namespace {

// The shape of each kind within a size x size square, leaving room for the drop shadow.
PathFn tileShape(int kind, double size) {
    double c = size / 2, cy = size / 2 - size * 0.02;
    double unit = size / 102.0;
    switch (kind) {
        case 1:
            return Shapes::circle(c, cy, 43 * unit);
        case 2:
            return Shapes::roundedRect(c - 40 * unit, cy - 40 * unit, 80 * unit, 80 * unit, 14 * unit);
        case 3: {
            // The triangle's centroid sits below the middle so that it looks centred.
            double r = 54 * unit, centre = cy + 8 * unit;
            return Shapes::roundedPolygon(Shapes::regularCorners(3, c, centre, r, 0), 12 * unit);
        }
        case 4:
            return Shapes::roundedPolygon(
                {{c, cy - 47 * unit}, {c + 40 * unit, cy}, {c, cy + 47 * unit}, {c - 40 * unit, cy}}, 10 * unit);
        case 5:
            return Shapes::roundedPolygon(Shapes::starCorners(5, c, cy + 3 * unit, 49 * unit, 23 * unit),
                                          6 * unit);
        default:
            return Shapes::roundedPolygon(Shapes::regularCorners(6, c, cy, 46 * unit, M_PI / 6), 9 * unit);
    }
}

}  // namespace

engine::Image TileArt::tile(int kind, int size) {
    Canvas canvas(size, size);
    double unit = size / 102.0;
    GlossStyle style;
    style.base = palette::kTiles[kind - 1];
    style.outline = 3.5 * unit;
    style.shadowOffset = 3 * unit;
    style.shadowBlur = 2 * unit;
    style.shadowAlpha = 0.4;
    style.highlight = 0.65;
    style.highlightDepth = kind == 3 ? 0.62 : 0.5;
    // Pointed shapes keep their spot nearer the middle, where there is body under it.
    if (kind == 3) {
        style.sparkleX = 0.4;
        style.sparkleY = 0.45;
    } else if (kind == 4 || kind == 5) {
        style.sparkleX = 0.38;
        style.sparkleY = 0.32;
    }
    Gloss::paint(canvas.cr(), tileShape(kind, size), style);
    return canvas.toImage();
}

}  // namespace assets
