#include "tools/launcher-icon/LauncherIcon.h"

#include "tools/assets/Canvas.h"
#include "tools/assets/Gloss.h"
#include "tools/assets/Palette.h"
#include "tools/assets/Shapes.h"
#include "tools/assets/TileArt.h"

namespace assets {

engine::Image LauncherIcon::draw(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    // The platform masks launcher icons to its own shape, so the square keeps a margin and the
    // tile sits well inside it.
    const double margin = size * 0.06;
    const double side = size - 2 * margin;
    GlossStyle background;
    background.base = palette::kSkyTop;
    background.outline = size / 48.0;
    background.shadowOffset = size / 64.0;
    background.shadowBlur = size / 64.0;
    background.sparkle = false;
    Gloss::paint(cr, Shapes::roundedRect(margin, margin, side, side, side * 0.22), background);
    const int tileSize = static_cast<int>(side * 0.68);
    const double tileCorner = (size - tileSize) / 2.0;
    Canvas::drawImage(cr, TileArt::tile(1, tileSize), tileCorner, tileCorner, 1);
    return canvas.toImage();
}

}  // namespace assets
