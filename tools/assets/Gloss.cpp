/*
 * Builds the glossy look by painting one shape several times, from back to front: shadow, dark
 * silhouette, gradient body, rim, highlight and sparkle. The shape is a function that adds its
 * path to a context at a given inset, so each layer can ask for a smaller version of the same
 * form. The shadow is rendered through a separate blurred mask. The remaining helpers set up
 * colours and gradients, also for symbols drawn elsewhere.
 */
#include "tools/assets/Gloss.h"

#include <algorithm>
#include <cmath>

#include "tools/assets/Canvas.h"

namespace assets {

void Gloss::paint(cairo_t* cr, const PathFn& shape, const GlossStyle& style) {
    if (style.shadowAlpha > 0) shadow(cr, shape, style.shadowOffset, style.shadowBlur, style.shadowAlpha);

    cairo_save(cr);
    cairo_new_path(cr);
    shape(cr, 0);
    double x0, y0, x1, y1;
    // Measured on the shape without inset; the gradient, highlight and sparkle are all placed
    // relative to this box.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    double height = y1 - y0, width = x1 - x0;
    setColor(cr, style.base.darker(style.outlineDarkness));
    cairo_fill(cr);

    // Body: light at the top, the base colour in the middle, deeper at the bottom.
    cairo_new_path(cr);
    // Insetting by the outline width leaves a ring of the dark silhouette showing, and that ring
    // is the outline.
    shape(cr, style.outline);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y0, 0, y1);
    Rgb top = style.base.lighter(0.35), bottom = style.base.darker(0.22);
    cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(body, 0.5, style.base.r, style.base.g, style.base.b);
    cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, body);
    // The path is preserved because the clip below still needs it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);

    // Inner rim: a thin lighter line just inside the outline lifts the edge off the outline.
    cairo_clip(cr);
    cairo_new_path(cr);
    shape(cr, style.outline);
    setColor(cr, style.base.lighter(0.5), 0.35);
    // The line is centred on the body's edge and the clip hides its outer half: an outline of 3.5
    // gives a width of 2.8, of which 1.4 shows.
    cairo_set_line_width(cr, std::max(1.0, style.outline * 0.8));
    cairo_stroke(cr);

    // Highlight: a soft white band over the top of the body, clipped to it.
    if (style.highlight > 0) {
        double inset = style.outline + std::max(2.0, std::min(width, height) * 0.06);
        cairo_new_path(cr);
        shape(cr, inset);
        // Clips intersect, so the band is confined to this smaller shape and keeps a gap from the
        // rim.
        cairo_clip(cr);
        double bandBottom = y0 + height * style.highlightDepth;
        cairo_new_path(cr);
        cairo_save(cr);
        double cx = (x0 + x1) / 2;
        // The ellipse's vertical radius equals this lift, so its lowest point falls exactly on
        // bandBottom. At height 100 and depth 0.5 the centre is 5 pixels above the shape and the
        // bottom 50 below its top.
        cairo_translate(cr, cx, bandBottom - height * 0.55);
        cairo_scale(cr, width * 0.62, height * 0.55);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path survives the restore; only the scaling is undone, so the gradient below uses
        // unscaled coordinates.
        cairo_restore(cr);
        cairo_pattern_t* shine = cairo_pattern_create_linear(0, y0, 0, bandBottom);
        cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, style.highlight);
        cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, style.highlight * 0.08);
        cairo_set_source(cr, shine);
        cairo_fill(cr);
        cairo_pattern_destroy(shine);
    }
    // Drops the body and highlight clips together; the sparkle then sets its own, wider one.
    cairo_restore(cr);

    if (style.sparkle) {
        double size = std::min(width, height);
        double sx = x0 + width * style.sparkleX, sy = y0 + height * style.sparkleY;
        cairo_save(cr);
        cairo_new_path(cr);
        shape(cr, style.outline);
        cairo_clip(cr);
        cairo_pattern_t* spot = cairo_pattern_create_radial(sx, sy, 0, sx, sy, size * 0.11);
        cairo_pattern_add_color_stop_rgba(spot, 0, 1, 1, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(spot, 0.45, 1, 1, 1, 0.6);
        cairo_pattern_add_color_stop_rgba(spot, 1, 1, 1, 1, 0);
        cairo_set_source(cr, spot);
        cairo_paint(cr);
        cairo_pattern_destroy(spot);
        cairo_restore(cr);
    }
}

void Gloss::shadow(cairo_t* cr, const PathFn& shape, double offset, double blur, double alpha) {
    cairo_surface_t* target = cairo_get_target(cr);
    int width = cairo_image_surface_get_width(target);
    int height = cairo_image_surface_get_height(target);
    // The mask has the target's size, so the context must be drawing on an image surface. A
    // full-size mask is made and blurred for each shadow, which dominates the cost for large
    // pictures.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* maskCr = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // With the same matrix the shape covers the same pixels in the mask as on the target, even
    // when the caller has moved or rotated it.
    cairo_set_matrix(maskCr, &matrix);
    shape(maskCr, 0);
    cairo_fill(maskCr);
    cairo_destroy(maskCr);
    // Below 1 the shadow keeps a hard edge; otherwise the radius is rounded, so 2.5 becomes 3.
    if (blur >= 1) Canvas::blurAlpha(mask, static_cast<int>(std::lround(blur)));

    cairo_save(cr);
    // The mask is already in device pixels. Without the reset the caller's matrix would apply
    // twice, and a rotated shape would cast its shadow sideways.
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, 0.02, 0.04, 0.12, alpha);
    cairo_mask_surface(cr, mask, 0, offset);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

void Gloss::fillVertical(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1, double alpha) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, gradient);
    // Consumes the current path; the gradient stays set as the context's source.
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void Gloss::setColor(cairo_t* cr, const Rgb& colour, double alpha) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

}  // namespace assets
