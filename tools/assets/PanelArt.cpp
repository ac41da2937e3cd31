/*
 * Draws the furniture of the screens. Each PanelArt method opens a Canvas of the requested size,
 * paints from back to front and returns the result as an image, keeping nothing between calls. The
 * larger panels share drawPanel for their gold-rimmed blue body and then add captions, sparkles or
 * tiles on top, while the ribbon, shelf, row and dot are built straight from Gloss and Shapes.
 * Most measures are fractions of the width or height, so a picture keeps its look at other sizes;
 * quitPanel uses fixed pixel sizes instead.
 */
#include "tools/assets/PanelArt.h"

#include <cmath>

#include "tools/assets/Canvas.h"
#include "tools/assets/Gloss.h"
#include "tools/assets/IconArt.h"
#include "tools/assets/Shapes.h"
#include "tools/assets/TileArt.h"

namespace assets {

namespace {

// A panel body inside (x, y, w, h): outline, gold rim, deep blue field with a soft top light.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, double rim) {
    // The shadow goes down first, on its own, and scales with the rim. That is why the frame style
    // below sets shadowAlpha to 0: otherwise the panel would get a second shadow.
    Gloss::shadow(cr, Shapes::roundedRect(x, y, w, h, radius), rim * 0.3, rim * 0.25, 0.45);
    GlossStyle frame;
    frame.base = palette::kGold;
    frame.outline = rim * 0.35;
    frame.outlineDarkness = 0.7;
    frame.shadowAlpha = 0;
    frame.highlight = 0.5;
    frame.highlightDepth = 0.15;
    frame.sparkle = false;
    Gloss::paint(cr, Shapes::roundedRect(x, y, w, h, radius), frame);

    // The field starts one rim width inside the frame, and its corner radius shrinks by only 0.6
    // of that. With radius 40 and rim 17.5 the field's radius is 40 - 10.5 = 29.5. A rim too large
    // for the radius would make it negative.
    double inset = rim;
    PathFn field = Shapes::roundedRect(x + inset, y + inset, w - 2 * inset, h - 2 * inset, radius - inset * 0.6);
    cairo_new_path(cr);
    field(cr, 0);
    Gloss::setColor(cr, palette::kGold.darker(0.55));
    cairo_fill(cr);
    cairo_new_path(cr);
    field(cr, rim * 0.2);
    Gloss::fillVertical(cr, palette::kNavy.lighter(0.12), palette::kNavyDeep, y + inset, y + h - inset);
    // A faint glow in the upper middle of the field.
    cairo_save(cr);
    // The glow is painted over the whole clip region, so the field must be the clip. The restore
    // afterwards lifts the clip again; without it, everything the caller draws later would be cut
    // to the field.
    cairo_new_path(cr);
    field(cr, rim * 0.2);
    cairo_clip(cr);
    double gx = x + w / 2, gy = y + h * 0.3;
    // The radius is 0.6 of the width while the sides are only 0.5 away, so the glow has not quite
    // died out there: at that distance its alpha is 0.35 * (1 - 0.5 / 0.6), about 0.06.
    cairo_pattern_t* glow = cairo_pattern_create_radial(gx, gy, 0, gx, gy, w * 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.45, 0.65, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.45, 0.65, 1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
}

// Small four-pointed sparkles scattered for decoration.
void sparkle(cairo_t* cr, double cx, double cy, double size, double alpha) {
    PathFn shape = Shapes::roundedPolygon(Shapes::starCorners(4, cx, cy, size, size * 0.28), size * 0.05);
    cairo_new_path(cr);
    shape(cr, 0);
    cairo_set_source_rgba(cr, 1, 0.96, 0.75, alpha);
    cairo_fill(cr);
}

}  // namespace

engine::Image PanelArt::panel(int width, int height) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    double margin = width * 0.02;
    // The height gives up an extra width * 0.015 so that the shadow has room below. For 500 x 700
    // the body runs from 10 to 682.5, which leaves 17.5 pixels under it but 10 on the other sides.
    drawPanel(cr, margin, margin, width - 2 * margin, height - 2 * margin - width * 0.015, width * 0.08,
              width * 0.035);
    // A few faint sparkles in the lower corners, where nothing is laid over the panel.
    const double sparkles[][3] = {{0.14, 0.8, 0.03}, {0.2, 0.88, 0.018}, {0.1, 0.9, 0.012},
                                  {0.86, 0.82, 0.026}, {0.8, 0.9, 0.016}, {0.9, 0.74, 0.012}};
    // Positions are fractions of the width and height, but the size is a fraction of the width
    // alone, so the sparkles are not stretched on a tall panel. At 500 x 700 the first one is at
    // (70, 560) with size 15.
    for (const auto& [x, y, size] : sparkles) sparkle(cr, width * x, height * y, width * size, 0.45);
    return canvas.toImage();
}

engine::Image PanelArt::rewardPanel(int width, int height) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    // Leave room at the top right for the close button, which is centred on the panel's corner.
    double margin = width * 0.02;
    drawPanel(cr, margin, margin, width - 2 * margin, height - 2 * margin - width * 0.015, width * 0.08,
              width * 0.035);
    // The rows fill the upper two thirds; a present sits in the free space below them.
    IconArt::gift(cr, width / 2.0, height * 0.88, height * 0.14);
    // These sizes follow the height, as the present's size does, so the group keeps its
    // proportions when the panel's shape changes.
    sparkle(cr, width * 0.3, height * 0.86, height * 0.025, 0.8);
    sparkle(cr, width * 0.7, height * 0.9, height * 0.02, 0.7);
    sparkle(cr, width * 0.36, height * 0.93, height * 0.015, 0.6);
    return canvas.toImage();
}

engine::Image PanelArt::ribbon(int width, int height, const Rgb& colour, const std::string& text,
                               const TextPainter& font) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    // For a height of 100 the band runs from 12 to 74 and the tails, lowered by the fold of 14,
    // from 26 to 88. The remaining 12 pixels take the shadow.
    double h = height * 0.62, top = height * 0.12;
    double tail = width * 0.11, fold = height * 0.14;
    GlossStyle style;
    style.base = colour.darker(0.25);
    style.outline = height * 0.035;
    style.outlineDarkness = 0.6;
    style.shadowOffset = height * 0.03;
    style.shadowBlur = 2;
    style.highlight = 0.3;
    style.sparkle = false;
    // The two tails behind the band, lower and with a notch.
    for (double side : {-1.0, 1.0}) {
        // The tails are mirrored through `side`. For a width of 400, tail is 44: the left tail
        // runs from 2 to 83.6 while the band starts at 44, so the band hides the tail's inner end.
        // The notch lies 0.45 of a tail inwards from the edge, at 21.8 on the left and 378.2 on
        // the right.
        double edge = side < 0 ? 2 : width - 2;
        double inner = side < 0 ? tail * 1.9 : width - tail * 1.9;
        Gloss::paint(cr,
                     Shapes::roundedPolygon({{edge, top + fold},
                                             {inner, top + fold},
                                             {inner, top + fold + h},
                                             {edge, top + fold + h},
                                             {edge - side * tail * 0.45, top + fold + h / 2}},
                                            3),
                     style);
        // The fold's shadow where the band turns under.
        cairo_new_path(cr);
        // The triangle hangs from the band's lower edge, from the band's end to the tail's inner
        // end, and drops by one fold there. It must come after the tail, which it darkens.
        double foldX = side < 0 ? tail : width - tail;
        cairo_move_to(cr, foldX, top + h);
        cairo_line_to(cr, inner, top + h);
        cairo_line_to(cr, inner, top + h + fold);
        cairo_close_path(cr);
        Gloss::setColor(cr, colour.darker(0.7));
        cairo_fill(cr);
    }
    // The band reuses the tails' style, outline and shadow included, and changes only the colour,
    // highlight and sparkle. It is painted last so that it lies over both tails.
    style.base = colour;
    style.highlight = 0.55;
    style.sparkle = true;
    Gloss::paint(cr, Shapes::roundedRect(tail, top, width - 2 * tail, h, height * 0.08), style);
    TextStyle caption;
    caption.size = h * 0.66;
    caption.outline = colour.darker(0.7);
    caption.outlineWidth = height * 0.045;
    caption.bottom = rgb8(255, 240, 190);
    caption.shadowOffset = height * 0.03;
    // The limit is the band's width less 0.15 of the height at either end. At 400 x 100 that gives
    // 400 - 88 - 30 = 282 pixels.
    caption.maxWidth = width - 2 * tail - height * 0.3;
    font.drawCentred(cr, text, width / 2.0, top + h / 2, caption);
    return canvas.toImage();
}

engine::Image PanelArt::header(int width, int height, const std::string& text, const TextPainter& font) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    double margin = width * 0.02;
    double bottom = height * 0.88;
    // Two gold cords from the top edge to the plaque.
    for (double x : {width * 0.22, width * 0.78}) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, 0);
        // The cords end at 0.3 of the height, below the plaque's top at 0.16. The plaque is
        // painted afterwards and covers their ends.
        cairo_line_to(cr, x, height * 0.3);
        cairo_set_line_width(cr, height * 0.07);
        Gloss::setColor(cr, palette::kInk);
        // Preserving the path lets the same line be stroked again more narrowly. At a height of
        // 200 the ink is 14 wide and the gold 8, leaving a 3 pixel outline on each side.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, height * 0.04);
        Gloss::setColor(cr, palette::kGold);
        cairo_stroke(cr);
    }
    double top = height * 0.16;
    // The plaque spans 0.16 to 0.88 of the height. The caption is centred between the same two
    // values, so changing `top` or `bottom` moves both together.
    drawPanel(cr, margin, top, width - 2 * margin, bottom - top, height * 0.18, height * 0.06);
    TextStyle caption;
    caption.size = (bottom - top) * 0.5;
    caption.top = rgb8(255, 250, 220);
    caption.bottom = palette::kGold;
    caption.outlineWidth = height * 0.03;
    caption.shadowOffset = height * 0.02;
    caption.maxWidth = width - height * 0.5;
    font.drawCentred(cr, text, width / 2.0, (top + bottom) / 2, caption);
    return canvas.toImage();
}

engine::Image PanelArt::movesPanel(int width, int height, const TextPainter& font) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    double margin = width * 0.03;
    // The tab's top runs above the picture so that only its rounded lower corners show.
    double radius = height * 0.22;
    // Adding radius * 2 to the height cancels the negative start, so the lower edge does not
    // depend on the radius. At 300 x 200 the radius is 44: the body starts at -88, is 273 high and
    // ends at 185.
    drawPanel(cr, margin, -radius * 2, width - 2 * margin, height - margin + radius * 2 - height * 0.03, radius,
              height * 0.06);
    TextStyle caption;
    caption.size = height * 0.17;
    caption.top = rgb8(255, 250, 220);
    caption.bottom = palette::kGold;
    caption.outlineWidth = height * 0.022;
    caption.shadowOffset = 0;
    // The word is centred at a fifth of the height, which keeps the rest of the tab below it
    // empty.
    font.drawCentred(cr, "MOVES", width / 2.0, height * 0.2, caption);
    return canvas.toImage();
}

engine::Image PanelArt::shelf(int width, int height) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    double margin = height * 0.1;
    GlossStyle style;
    style.base = palette::kNavy.lighter(0.1);
    style.outline = height * 0.06;
    style.outlineDarkness = 0.6;
    style.shadowOffset = height * 0.08;
    style.shadowBlur = height * 0.08;
    style.highlight = 0.3;
    style.highlightDepth = 0.4;
    style.sparkle = false;
    // At a height of 100 the plank covers 34 to 84 and the gold lip, painted after it, 22 to 48.
    // The overlap hides the plank's own upper edge.
    Gloss::paint(cr, Shapes::roundedRect(margin, height * 0.34, width - 2 * margin, height * 0.5, height * 0.2),
                 style);
    // The gold top edge the buttons stand on: the picture's middle is the buttons' lower edge.
    GlossStyle lip = style;
    lip.base = palette::kGold;
    lip.shadowAlpha = 0;
    lip.highlight = 0.6;
    Gloss::paint(cr, Shapes::roundedRect(margin * 0.5, height * 0.22, width - margin, height * 0.26, height * 0.13),
                 lip);
    return canvas.toImage();
}

engine::Image PanelArt::rewardRow(int width, int height) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    double margin = height * 0.06;
    PathFn row = Shapes::roundedRect(margin, margin, width - 2 * margin, height - 2 * margin, height * 0.3);
    cairo_new_path(cr);
    row(cr, 0);
    Gloss::setColor(cr, palette::kInk, 0.7);
    cairo_fill(cr);
    cairo_new_path(cr);
    row(cr, height * 0.04);
    Gloss::fillVertical(cr, rgb8(94, 140, 214), rgb8(54, 90, 170), margin, height - margin);
    // A darker lower half gives the row a slight inset look.
    cairo_new_path(cr);
    row(cr, height * 0.04);
    cairo_save(cr);
    cairo_clip(cr);
    // This is a white strip along the top of the row, 8 pixels high for a row of 100. The clip
    // rounds its ends to the row's corners.
    cairo_rectangle(cr, 0, margin, width, height * 0.08);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
    return canvas.toImage();
}

engine::Image PanelArt::dot(int size, bool current) {
    Canvas canvas(size, size);
    GlossStyle style;
    style.base = current ? palette::kGold : rgb8(150, 170, 200);
    style.outline = size * 0.1;
    style.outlineDarkness = current ? 0.6 : 0.55;
    style.shadowOffset = size * 0.05;
    style.shadowBlur = 1;
    style.shadowAlpha = 0.3;
    style.highlight = current ? 0.7 : 0.35;
    // At size 20 the current dot has a radius of 8.8 and the others 6.8. Both share one centre,
    // slightly above the middle, so a dot grows in place when its page becomes current.
    double radius = current ? size * 0.44 : size * 0.34;
    Gloss::paint(canvas.cr(), Shapes::circle(size / 2.0, size / 2.0 - size * 0.03, radius), style);
    return canvas.toImage();
}

engine::Image PanelArt::quitPanel(int width, int height, const TextPainter& font) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    // The translucent dark blue covers the whole picture first, so the panel on top of it keeps
    // its full brightness.
    cairo_set_source_rgba(cr, 0.02, 0.04, 0.12, 0.6);
    cairo_paint(cr);
    // The picture is shown 1.5 times enlarged, so one pixel here is one design unit.
    double x = width * 0.07, top = height * 0.2, w = width - 2 * x, bottom = height * 0.79;
    drawPanel(cr, x, top, w, bottom - top, 28, 12);
    TextStyle caption;
    caption.size = 40;
    caption.top = rgb8(255, 250, 220);
    caption.bottom = palette::kGold;
    caption.outlineWidth = 3.5;
    caption.shadowOffset = 2;
    font.drawCentred(cr, "Quit the game?", width / 2.0, top + 48, caption);
    // A thin divider under the question.
    cairo_new_path(cr);
    cairo_move_to(cr, x + 40, top + 86);
    cairo_line_to(cr, x + w - 40, top + 86);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 0.85, 0.4, 0.5);
    cairo_stroke(cr);
    // The six tiles in a row under the question; a promotion banner may lie over the rest of the field.
    int tileSize = 46;
    for (int kind = 1; kind <= 6; ++kind) {
        // Subtracting 3.5 centres the six tiles. The step is 46 * 1.12 = 51.52, so the first tile
        // starts 151.8 left of the middle and the last one ends 151.8 right of it.
        double tx = width / 2.0 + (kind - 3.5) * tileSize * 1.12 - tileSize / 2.0;
        Canvas::drawImage(cr, TileArt::tile(kind, tileSize), tx, top + 104, 1);
    }
    return canvas.toImage();
}

}  // namespace assets
