/*
 * Paints the larger pictures: the two backgrounds, the logo, the title and the pack cards. The
 * backgrounds and the logo stack shared layers, first drawSky, then optionally drawTilePattern,
 * then drawHills, and each layer covers part of the one before. The random layers take constant
 * seeds, so a picture comes out the same when it is generated again. playBackground also converts
 * the board from design units with y upwards to pixels with y downwards, using the constants
 * below. Tiles come from TileArt, drawn at the size needed so that they are not rescaled.
 */
#include "tools/assets/SceneryArt.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tools/assets/Canvas.h"
#include "tools/assets/Gloss.h"
#include "tools/assets/Palette.h"
#include "tools/assets/Shapes.h"
#include "tools/assets/TileArt.h"

namespace assets {

namespace {

// The board's cells in design units, y upwards: 7 columns of 69 from x = -1.5, 9 rows of 69 from y = 149.5.
constexpr double kCellSize = 69;
// Seven columns make 7 * 69 = 483 units, from -1.5 to 481.5, so the board is centred on x = 240.
constexpr double kBoardLeft = -1.5;
// Nine rows make 621 units, so the board's top lies at 770.5, which is 29.5 below the design
// height.
constexpr double kBoardBottom = 149.5;
constexpr int kColumns = 7;
constexpr int kRows = 9;
constexpr double kDesignHeight = 800;

// Sky gradient, rays fanning from above the top and soft bubbles.
void drawSky(cairo_t* cr, int width, int height, unsigned seed) {
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(sky, 0, palette::kSkyTop.r, palette::kSkyTop.g, palette::kSkyTop.b);
    // The middle stop is 60 per cent of the way to the bottom colour but sits at 55 per cent of
    // the height, so the sky brightens slightly faster in its upper part.
    Rgb middle = palette::kSkyTop.mix(palette::kSkyBottom, 0.6);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, middle.r, middle.g, middle.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, palette::kSkyBottom.r, palette::kSkyBottom.g, palette::kSkyBottom.b);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    // Rays: thin wedges from a point above the top centre, fading downwards.
    double ox = width / 2.0, oy = -height * 0.15;
    cairo_save(cr);
    for (int i = 0; i < 14; ++i) {
        // Angles grow clockwise because y points down, and pi / 2 is straight down. Steps of 0.16
        // with wedges 0.07 wide leave gaps of 0.09, and the fan reaches from 1.12 radians on one
        // side of the vertical to 1.03 on the other.
        double a0 = M_PI / 2 + (i - 7) * 0.16, a1 = a0 + 0.07;
        cairo_new_path(cr);
        cairo_move_to(cr, ox, oy);
        cairo_line_to(cr, ox + std::cos(a0) * height * 2, oy + std::sin(a0) * height * 2);
        cairo_line_to(cr, ox + std::cos(a1) * height * 2, oy + std::sin(a1) * height * 2);
        cairo_close_path(cr);
        // The fade is laid over the picture, not along each ray, so all the rays disappear at the
        // same height, 0.8 of the way down.
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, height * 0.8);
        cairo_pattern_add_color_stop_rgba(fade, 0, 1, 1, 1, 0.16);
        cairo_pattern_add_color_stop_rgba(fade, 1, 1, 1, 1, 0);
        cairo_set_source(cr, fade);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
    }
    cairo_restore(cr);

    // The values are drawn in a fixed order: x, y, radius, alpha. Adding or moving a draw changes
    // every later bubble, even with the same seed.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 26; ++i) {
        double x = unit(random) * width, y = unit(random) * height;
        double r = width * (0.015 + unit(random) * 0.06);
        double alpha = 0.08 + unit(random) * 0.14;
        // The inner circle is shifted up and to the left to place the highlight. Its offset of
        // about 0.42 r plus its radius of 0.1 r stays below r, so it lies wholly inside the
        // bubble.
        cairo_pattern_t* bubble = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
        cairo_pattern_add_color_stop_rgba(bubble, 0, 1, 1, 1, alpha * 1.6);
        cairo_pattern_add_color_stop_rgba(bubble, 0.8, 1, 1, 1, alpha);
        cairo_pattern_add_color_stop_rgba(bubble, 1, 1, 1, 1, 0);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_set_source(cr, bubble);
        cairo_fill(cr);
        cairo_pattern_destroy(bubble);
    }
}

// Rolling hills along the bottom edge.
void drawHills(cairo_t* cr, int width, int height, double top) {
    for (int layer = 0; layer < 2; ++layer) {
        // The second layer starts 3 per cent of the height lower and is painted over the first, so
        // the lighter hills show behind the darker ones.
        double base = top + layer * height * 0.03;
        Rgb colour = layer == 0 ? rgb8(120, 200, 120) : rgb8(76, 170, 90);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, height);
        cairo_line_to(cr, 0, base);
        int bumps = 3 + layer;
        for (int i = 0; i < bumps; ++i) {
            double x0 = width * i / bumps, x1 = width * (i + 1.0) / bumps;
            // A curve whose two control points are both raised by `lift` rises to three quarters
            // of it. At a height of 800 the back layer's lift is 36, so its crests stand 27 above
            // the base, and every second one only 18.9.
            double lift = height * (layer == 0 ? 0.045 : 0.03) * (i % 2 == 0 ? 1.0 : 0.7);
            cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, base - lift, x0 + (x1 - x0) * 0.7, base - lift, x1, base);
        }
        // Running on to the lower right corner and closing the path makes a solid area down to the
        // picture's edge.
        cairo_line_to(cr, width, height);
        cairo_close_path(cr);
        Gloss::fillVertical(cr, colour.lighter(0.2), colour.darker(0.25), base - height * 0.05, height);
    }
}

// Faint tile shapes scattered over a picture, none touching another, as a light pattern.
void drawTilePattern(cairo_t* cr, int width, int height, unsigned seed, double alpha) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Placed {
        double x, y, size;
    };
    std::vector<Placed> placed;
    // Places are tried at random and dropped when they come too close to an earlier tile. The
    // limit of 400 attempts guarantees an end, so a crowded picture may hold fewer than 16 tiles.
    for (int attempt = 0; attempt < 400 && placed.size() < 16; ++attempt) {
        double size = width * (0.1 + unit(random) * 0.07);
        double x = unit(random) * width, y = unit(random) * height;
        bool clear = std::all_of(placed.begin(), placed.end(), [&](const Placed& other) {
            // Tiles of 60 and 50 pixels need centres more than 99 apart. Even corner to corner,
            // two such squares would touch at about 78, so the factor 0.9 always leaves a gap.
            return std::hypot(other.x - x, other.y - y) > (other.size + size) * 0.9;
        });
        if (!clear) continue;
        placed.push_back({x, y, size});
        // The tile has already been added, so the count starts at 1 and the kinds run 2, 3, 4, 5,
        // 6, 1 and round again, always within 1 to 6.
        int kind = 1 + static_cast<int>(placed.size()) % 6;
        engine::Image tile = TileArt::tile(kind, static_cast<int>(size));
        Canvas::drawImage(cr, tile, x - size / 2, y - size / 2, 1, alpha);
    }
}

}  // namespace

engine::Image SceneryArt::homeBackground(int width, int height) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    drawSky(cr, width, height, 7);
    // The pattern goes between sky and hills, so tiles that fall low in the picture are partly
    // hidden by the hills.
    drawTilePattern(cr, width, height, 11, 0.16);
    drawHills(cr, width, height, height * 0.9);
    return canvas.toImage();
}

engine::Image SceneryArt::playBackground(int width, int height) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    drawSky(cr, width, height, 3);
    drawHills(cr, width, height, height * 0.9);

    // The scale comes from the height alone, and the same factor is used for x, which keeps the
    // cells square. The width has to suit it for the board to fill the picture.
    double scale = height / kDesignHeight;
    // Design y grows upwards and pixel y downwards. At a height of 1200 the scale is 1.5, so the
    // board's top at 770.5 becomes 1200 - 1155.75 = 44.25 and its bottom at 149.5 becomes 975.75.
    auto toPixelY = [&](double designY) { return height - designY * scale; };
    double left = kBoardLeft * scale, right = (kBoardLeft + kColumns * kCellSize) * scale;
    double top = toPixelY(kBoardBottom + kRows * kCellSize), bottom = toPixelY(kBoardBottom);

    // The frame: gold bars along the top and bottom edges of the cells, which span the full width.
    double rim = 14;
    // The shape reaches 40 pixels past the board on both sides, so the ends of its shadow fall
    // outside a picture as wide as the board and only the upper and lower edges show.
    Gloss::shadow(cr, Shapes::roundedRect(left - 40, top - rim, right - left + 80, bottom - top + 2 * rim, 0), 6, 5,
                  0.55);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, top, width, bottom - top);
    Gloss::fillVertical(cr, rgb8(30, 40, 78), rgb8(22, 28, 58), top, bottom);
    // The bars lie outside the cells: one ends where the board starts and the other begins where
    // it ends. At a height of 1200 they cover 30.25 to 44.25 and 975.75 to 989.75.
    for (double y : {top - rim, bottom}) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, y, width, rim);
        Gloss::setColor(cr, palette::kInk);
        cairo_fill(cr);
        cairo_new_path(cr);
        // The gold is 2 pixels smaller above and below, so the ink beneath stays visible as an
        // outline and the gold is 10 pixels thick.
        cairo_rectangle(cr, 0, y + 2, width, rim - 4);
        Gloss::fillVertical(cr, palette::kGold.lighter(0.45), palette::kGold.darker(0.25), y + 2, y + rim - 2);
        // Rivets along the bar.
        for (int i = 0; i < 8; ++i) {
            // Adding a half puts each rivet in the middle of one eighth of the width: at 720 they
            // sit at 45, 135 and so on up to 675.
            double x = width * (i + 0.5) / 8;
            GlossStyle rivet;
            rivet.base = palette::kGold.darker(0.1);
            rivet.outline = 1.2;
            rivet.shadowAlpha = 0;
            rivet.highlight = 0.7;
            rivet.sparkle = false;
            Gloss::paint(cr, Shapes::circle(x, y + rim / 2, rim * 0.22), rivet);
        }
    }

    // Cells: a soft checkerboard of rounded squares, one per board cell.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            double x0 = (kBoardLeft + column * kCellSize) * scale;
            // Rows count from the bottom, but a rectangle starts at its upper edge, hence row + 1.
            // At a height of 1200 row 0 begins at 1200 - 218.5 * 1.5 = 872.25 and is 103.5 high.
            double y0 = toPixelY(kBoardBottom + (row + 1) * kCellSize);
            double size = kCellSize * scale;
            bool light = (row + column) % 2 == 0;
            // Three pixels are left free on every side, so neighbouring cells are 6 pixels apart
            // and the dark field shows between them.
            PathFn cell = Shapes::roundedRect(x0 + 3, y0 + 3, size - 6, size - 6, 14);
            cairo_new_path(cr);
            cell(cr, 0);
            Rgb colour = light ? rgb8(58, 72, 124) : rgb8(48, 60, 108);
            Gloss::fillVertical(cr, colour.lighter(0.06), colour.darker(0.1), y0, y0 + size);
            // A light upper edge and a dark lower one make each cell a shallow well.
            cairo_save(cr);
            cairo_new_path(cr);
            cell(cr, 0);
            cairo_clip(cr);
            cairo_new_path(cr);
            cell(cr, -1.5);
            cairo_set_line_width(cr, 3);
            cairo_pattern_t* edge = cairo_pattern_create_linear(0, y0, 0, y0 + size);
            cairo_pattern_add_color_stop_rgba(edge, 0, 0, 0, 0.05, 0.45);
            cairo_pattern_add_color_stop_rgba(edge, 1, 1, 1, 1, 0.12);
            cairo_set_source(cr, edge);
            cairo_stroke(cr);
            cairo_pattern_destroy(edge);
            cairo_restore(cr);
        }
    }
    return canvas.toImage();
}

engine::Image SceneryArt::logo(int width, int height, const TextPainter& font) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    drawSky(cr, width, height, 5);
    drawHills(cr, width, height, height * 0.88);
    // One pixel is one design unit: the loading sign turns around (W/2, H/2 + 100), so the title stays below.
    double cy = height * 0.6;
    // At a width of 480 a tile is 72 pixels and the step 75.6, so the six tiles take 450 pixels,
    // from 15 to 465.
    int tileSize = static_cast<int>(width * 0.15);
    for (int kind = 1; kind <= 6; ++kind) {
        double x = width / 2.0 + (kind - 3.5) * tileSize * 1.05 - tileSize / 2.0;
        // Even kinds hang 0.18 of a tile lower than odd ones, which gives the row a light zigzag.
        double y = cy + height * 0.08 + ((kind % 2) ? 0 : tileSize * 0.18);
        Canvas::drawImage(cr, TileArt::tile(kind, tileSize), x, y, 1);
    }
    TextStyle style;
    style.size = width * 0.2;
    style.top = rgb8(255, 250, 210);
    style.bottom = palette::kGold.darker(0.05);
    style.outlineWidth = width * 0.014;
    style.shadowOffset = width * 0.012;
    style.maxWidth = width * 0.92;
    // The title is drawn after the tiles, so its letters stay whole where the two meet.
    font.drawCentred(cr, "Zorvanta", width / 2.0, cy, style);
    return canvas.toImage();
}

engine::Image SceneryArt::title(int width, int height, const TextPainter& font) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    // At a height of 200 the tiles are 68 pixels and fill 130 to 198, two pixels above the lower
    // edge. The lettering is centred at 72, in the free part above them.
    int tileSize = static_cast<int>(height * 0.34);
    for (int kind = 1; kind <= 6; ++kind) {
        double x = width / 2.0 + (kind - 3.5) * tileSize * 1.1 - tileSize / 2.0;
        Canvas::drawImage(cr, TileArt::tile(kind, tileSize), x, height - tileSize - 2, 1);
    }
    TextStyle style;
    style.size = height * 0.52;
    style.top = rgb8(255, 252, 220);
    style.bottom = palette::kGold.darker(0.05);
    style.outline = palette::kInk;
    style.outlineWidth = height * 0.035;
    style.shadowOffset = height * 0.03;
    style.maxWidth = width * 0.96;
    font.drawCentred(cr, "Zorvanta", width / 2.0, height * 0.36, style);
    return canvas.toImage();
}

engine::Image SceneryArt::packCard(int width, int height, int pack) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    // `pack` counts from 1 and must lie between 1 and 6, because it indexes the six tile colours
    // and also chooses the tile kind.
    const Rgb colour = palette::kTiles[pack - 1];
    double margin = width * 0.05, radius = width * 0.1;
    // The card gives up an extra width * 0.02 at the bottom for its shadow. At 300 x 400 it runs
    // from 15 to 379.
    double cardHeight = height - 2 * margin - width * 0.02;
    PathFn card = Shapes::roundedRect(margin, margin, width - 2 * margin, cardHeight, radius);
    Gloss::shadow(cr, card, width * 0.015, width * 0.01, 0.45);
    cairo_new_path(cr);
    card(cr, 0);
    Gloss::setColor(cr, palette::kInk);
    cairo_fill(cr);
    GlossStyle rim;
    rim.base = palette::kGold;
    rim.outline = 0;
    rim.shadowAlpha = 0;
    rim.highlight = 0.4;
    rim.highlightDepth = 0.1;
    rim.sparkle = false;
    // The gold starts 4 pixels inside the ink shape, which remains as the card's outline.
    Gloss::paint(cr, Shapes::roundedRect(margin + 4, margin + 4, width - 2 * margin - 8, cardHeight - 8, radius - 3),
                 rim);
    // The 4 pixels are the ink outline and the rest is the visible gold band. At a width of 300
    // the inset is 17.5, so the field starts at 32.5 and the gold is 13.5 wide.
    double inset = width * 0.045 + 4;
    PathFn field = Shapes::roundedRect(margin + inset, margin + inset, width - 2 * (margin + inset),
                                       cardHeight - 2 * inset, radius - inset * 0.6);
    cairo_new_path(cr);
    field(cr, 0);
    Gloss::fillVertical(cr, colour.lighter(0.3), colour.darker(0.3), margin, height - margin);

    // Motif: the pack's tile shape as a faint repeating pattern over the whole field.
    cairo_save(cr);
    cairo_new_path(cr);
    field(cr, 0);
    // The clip holds for both the pattern and the gloss, whose shapes run over the field's edges;
    // the restore after the gloss ends it.
    cairo_clip(cr);
    int small = static_cast<int>(width * 0.16);
    engine::Image smallTile = TileArt::tile(pack, small);
    // Odd rows move left by about half a column step, like bricks. The fixed seven rows reach down
    // to roughly 1.26 times the width, so a card much taller than that would need more rows to be
    // filled.
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
            Canvas::drawImage(cr, smallTile, column * small * 1.35 - (row % 2) * small * 0.67,
                              row * small * 1.2 - small * 0.3, 1, 0.14);
    // Gloss across the card's top.
    cairo_new_path(cr);
    // A unit circle drawn under a scale becomes an ellipse. The path survives the inner restore,
    // so the fill happens in normal coordinates while the outer clip still applies. At 300 x 400
    // the ellipse is centred at y = -25 and its lower edge reaches 95.
    cairo_save(cr);
    cairo_translate(cr, width / 2.0, margin - height * 0.1);
    cairo_scale(cr, width * 0.7, height * 0.3);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
    cairo_fill(cr);
    cairo_restore(cr);

    // A dark medallion in the middle: the game prints the pack number (white) or lays the lock on it.
    double mx = width / 2.0, my = height / 2.0, mr = width * 0.27;
    GlossStyle medallion;
    medallion.base = palette::kGold;
    medallion.outline = 3;
    medallion.outlineDarkness = 0.7;
    medallion.shadowOffset = 4;
    medallion.shadowBlur = 3;
    medallion.highlight = 0.45;
    medallion.sparkle = false;
    Gloss::paint(cr, Shapes::circle(mx, my, mr), medallion);
    // Three discs on one centre make the ring. At a width of 300 the gold has a radius of 81, the
    // dark edge 70.5 and the blue 68.5, so each disc must be painted after the larger one.
    cairo_new_path(cr);
    Shapes::circle(mx, my, mr - width * 0.035)(cr, 0);
    Gloss::setColor(cr, palette::kGold.darker(0.6));
    cairo_fill(cr);
    cairo_new_path(cr);
    Shapes::circle(mx, my, mr - width * 0.035 - 2)(cr, 0);
    Gloss::fillVertical(cr, palette::kNavy.lighter(0.15), palette::kNavyDeep, my - mr, my + mr);
    cairo_new_path(cr);
    // This pale sheen covers 0.81 to 0.09 of the radius above the centre, so it stays in the
    // medallion's upper half.
    Shapes::ellipse(mx, my - mr * 0.45, mr * 0.62, mr * 0.36)(cr, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_fill(cr);

    // Above it, the pack's own tile between two smaller ones; below it, one star per pack rank.
    int big = static_cast<int>(width * 0.26), side = static_cast<int>(width * 0.17);
    // The tiles are centred halfway between the field's top and the medallion's top. At 300 x 400
    // those are 32.5 and 119, which gives 75.75.
    double motifY = margin + inset + (my - mr - margin - inset) / 2;
    Canvas::drawImage(cr, TileArt::tile(pack, side), mx - width * 0.25 - side / 2.0, motifY - side / 2.0 + 6, 1);
    Canvas::drawImage(cr, TileArt::tile(pack, side), mx + width * 0.25 - side / 2.0, motifY - side / 2.0 + 6, 1);
    Canvas::drawImage(cr, TileArt::tile(pack, big), mx - big / 2.0, motifY - big / 2.0, 1);
    double starSize = width * 0.1;
    double starY = my + mr + (height - margin - inset - (my + mr)) / 2;
    for (int i = 0; i < pack; ++i) {
        // Subtracting (pack - 1) / 2 centres the row for odd and even counts alike: three stars
        // take offsets of -1, 0 and 1 steps, two take -0.5 and 0.5. Six stars at a width of 300
        // span about 202 pixels and still fit the field's 235.
        double x = mx + (i - (pack - 1) / 2.0) * starSize * 1.15;
        GlossStyle starStyle;
        starStyle.base = palette::kGold;
        starStyle.outline = 2.5;
        starStyle.shadowOffset = 2;
        starStyle.shadowBlur = 2;
        starStyle.sparkleX = 0.4;
        starStyle.sparkleY = 0.35;
        Gloss::paint(cr, Shapes::roundedPolygon(Shapes::starCorners(5, x, starY, starSize / 2, starSize / 4.4), 2),
                     starStyle);
    }
    return canvas.toImage();
}

}  // namespace assets
