/*
 * Paints effect pictures, each on its own square canvas with all measures taken as shares of its
 * size. The ring and the star get their glow from radial gradients that end fully transparent, so
 * no hard edge shows where the painted area stops. The spinner instead places glossy dots round a
 * circle and varies their size, colour and shadow. Nothing is shared between the calls.
 */
#include "tools/assets/EffectArt.h"

#include <cmath>

#include "tools/assets/Canvas.h"
#include "tools/assets/Gloss.h"
#include "tools/assets/Palette.h"
#include "tools/assets/Shapes.h"

namespace assets {

namespace {

constexpr int kSpinnerDots = 12;

}  // namespace

engine::Image EffectArt::ring(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    double c = size / 2.0;
    // At size 100 the band is centred on radius 37 and the glow spans 24.5 to 49.5, just inside
    // the canvas edge at 50. Widening either value needs a check against that edge.
    double radius = size * 0.37, band = size * 0.05;
    // Soft glow on both sides of the band.
    cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, radius - band * 2.5, c, c, radius + band * 2.5);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.5, 0);
    cairo_pattern_add_color_stop_rgba(glow, 0.5, 1, 0.9, 0.5, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.5, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, c, c, radius + band * 2.5, 0, 2 * M_PI);
    // The whole disc is filled, yet the middle stays empty: inside the inner circle the gradient
    // continues its first stop, whose alpha is 0.
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // The band itself: white at its middle, gold at its edges.
    cairo_pattern_t* core = cairo_pattern_create_radial(c, c, radius - band, c, c, radius + band);
    cairo_pattern_add_color_stop_rgba(core, 0, 1, 0.8, 0.25, 0);
    cairo_pattern_add_color_stop_rgba(core, 0.3, 1, 0.85, 0.35, 0.9);
    cairo_pattern_add_color_stop_rgba(core, 0.5, 1, 1, 0.95, 1);
    cairo_pattern_add_color_stop_rgba(core, 0.7, 1, 0.85, 0.35, 0.9);
    cairo_pattern_add_color_stop_rgba(core, 1, 1, 0.8, 0.25, 0);
    cairo_set_source(cr, core);
    cairo_arc(cr, c, c, radius + band, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(core);
    return canvas.toImage();
}

engine::Image EffectArt::spinner(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    double c = size / 2.0, radius = size * 0.36;
    for (int i = 0; i < kSpinnerDots; ++i) {
        // Angle 0 is the top, and the dots proceed clockwise because y grows downwards. The step
        // is 360 / 12 = 30 degrees, so a change in the dot count also changes the turn that maps
        // dots onto each other.
        double angle = 2 * M_PI * i / kSpinnerDots;
        // Runs from 1/12 to 1 and never reaches 0, so even the first dot has a visible size: 4.9%
        // of the picture as its radius, against 9% for the last.
        double share = (i + 1.0) / kSpinnerDots;
        double dot = size * (0.045 + 0.045 * share);
        GlossStyle style;
        style.base = palette::kGold.mix(palette::kWhite, 1 - share);
        style.outline = 1.5;
        style.shadowOffset = 1.5;
        style.shadowBlur = 1;
        style.shadowAlpha = 0.3 * share;
        style.highlight = 0.5;
        style.sparkle = false;
        Gloss::paint(cr, Shapes::circle(c + radius * std::sin(angle), c - radius * std::cos(angle), dot), style);
    }
    return canvas.toImage();
}

engine::Image EffectArt::particleStar(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    double c = size / 2.0;
    cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 0.4, 1, 1, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glow);
    // Painting the full square is fine because the corners lie beyond the last stop and stay
    // transparent.
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    PathFn star = Shapes::roundedPolygon(Shapes::starCorners(5, c, c + size * 0.03, size * 0.44, size * 0.19),
                                         size * 0.03);
    cairo_new_path(cr);
    // The second argument is the inset; 0 draws the star at its full outline.
    star(cr, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    return canvas.toImage();
}

}  // namespace assets
