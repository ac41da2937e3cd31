/*
 * Composes button pictures on a fresh transparent canvas. Each method derives its measures from
 * the requested pixel size, paints a glossy body in a shared base style, adds a symbol or caption
 * where it has one, and returns the canvas as an engine image. The body goes down first so that
 * symbols and text land on top of it. No state is kept between calls.
 */
#include "tools/assets/ButtonArt.h"

#include <algorithm>

#include "tools/assets/Canvas.h"
#include "tools/assets/Gloss.h"
#include "tools/assets/IconArt.h"
#include "tools/assets/Shapes.h"

namespace assets {

namespace {

// The floors keep the outline and shadow visible on small buttons: at size 40 the outline would be
// 1.4 pixels and becomes 2, while at size 100 it is 3.5.
GlossStyle buttonStyle(const Rgb& colour, double size) {
    GlossStyle style;
    style.base = colour;
    style.outline = std::max(2.0, size * 0.035);
    style.outlineDarkness = 0.6;
    style.shadowOffset = std::max(2.0, size * 0.035);
    style.shadowBlur = std::max(1.0, size * 0.025);
    style.shadowAlpha = 0.4;
    return style;
}

}  // namespace

engine::Image ButtonArt::round(int size, const Rgb& colour, const Icon& icon, bool pressed) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    double margin = size * 0.06;
    double radius = size / 2.0 - margin;
    double cx = size / 2.0, cy = size / 2.0 - margin * 0.4;
    GlossStyle style = buttonStyle(pressed ? colour.darker(0.2) : colour, size);
    if (pressed) {
        // Sunk: lower, with almost no shadow left under it.
        cy += style.shadowOffset * 0.7;
        // Must come after the shift of cy, which reads the full offset. Shift and remaining offset
        // add up to the old offset (0.7 + 0.3), so the shadow's lower edge stays put while the
        // button sinks towards it.
        style.shadowOffset *= 0.3;
        style.highlight = 0.4;
    }
    Gloss::paint(cr, Shapes::circle(cx, cy, radius), style);
    // An empty std::function throws when called, so a button without a symbol skips this.
    if (icon) icon(cr, cx, cy + size * 0.01, size * 0.52);
    return canvas.toImage();
}

engine::Image ButtonArt::pill(int width, int height, const Rgb& colour) {
    Canvas canvas(width, height);
    double margin = height * 0.07;
    // At height 100 the body runs from 4.2 to 86.2, which leaves room below for the shadow.
    double h = height - 2 * margin - height * 0.04;
    Gloss::paint(canvas.cr(), Shapes::roundedRect(margin, margin * 0.6, width - 2 * margin, h, h / 2),
                 buttonStyle(colour, height));
    return canvas.toImage();
}

engine::Image ButtonArt::playButton(int width, int height, const TextPainter& text) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    double margin = height * 0.07;
    double h = height - 2 * margin - height * 0.04;
    GlossStyle style = buttonStyle(palette::kGreen, height);
    style.outline = height * 0.04;
    Gloss::paint(cr, Shapes::roundedRect(margin, margin * 0.6, width - 2 * margin, h, h / 2), style);
    // The middle of the body, not of the canvas (45.2 at height 100); symbol and caption share it
    // to line up.
    double cy = margin * 0.6 + h / 2;
    IconArt::play(cr, width * 0.24, cy, h * 0.56);
    TextStyle caption;
    caption.size = h * 0.5;
    caption.outlineWidth = height * 0.035;
    caption.bottom = rgb8(236, 255, 214);
    caption.outline = palette::kGreen.darker(0.65);
    caption.shadowOffset = height * 0.025;
    text.drawCentred(cr, "PLAY", width * 0.59, cy, caption);
    return canvas.toImage();
}

engine::Image ButtonArt::levelButton(int size, bool open) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    double margin = size * 0.07;
    double side = size - 2 * margin;
    GlossStyle style = buttonStyle(open ? palette::kOrange : palette::kGrey, size);
    if (!open) {
        style.highlight = 0.35;
        style.sparkle = false;
    }
    Gloss::paint(cr, Shapes::roundedRect(margin, margin * 0.6, side, side - size * 0.04, size * 0.2), style);
    if (!open) IconArt::padlock(cr, size - margin * 3.2, size - margin * 3.4, size * 0.26);
    return canvas.toImage();
}

}  // namespace assets
