/*
 * Draws symbols as vector paths onto a context supplied by the caller. Most of them map
 * coordinates from -1 to 1 onto the icon's square, then hand a path-drawing function to one of two
 * helpers: one for filled areas, one for lines. Both helpers lay down a soft shadow, a dark
 * outline and a light face, calling the function afresh for each layer. The padlock and the gift
 * also use the glossy painter for their solid parts. Within a symbol, later pieces cover the
 * joints of earlier ones, so the drawing order matters.
 */
#include "tools/assets/IconArt.h"

#include <cmath>
#include <functional>

#include "tools/assets/Gloss.h"
#include "tools/assets/Palette.h"
#include "tools/assets/Shapes.h"

namespace assets {

namespace {

using Draw = std::function<void(cairo_t*)>;

// Fills the path that `draw` makes with a light gradient over a dark outline of `outline` pixels.
void filledSymbol(cairo_t* cr, const Draw& draw, double outline, const Rgb& top = palette::kWhite,
                  const Rgb& bottom = rgb8(214, 228, 244)) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    // `draw` is called three times in all and must add the same path each time. This first call
    // only measures it for the gradient.
    draw(cr);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    // A soft dark copy under the symbol so it stands off the button.
    cairo_save(cr);
    cairo_translate(cr, 0, outline * 0.8);
    // Discards the measuring path, which would otherwise be stroked along with the shifted copy.
    cairo_new_path(cr);
    draw(cr);
    Gloss::setColor(cr, palette::kInk, 0.35);
    cairo_set_line_width(cr, 2 * outline);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    draw(cr);
    Gloss::setColor(cr, palette::kInk);
    // A stroke is centred on the path, so double the width puts `outline` pixels outside; the
    // inner half vanishes under the fill that follows.
    cairo_set_line_width(cr, 2 * outline);
    cairo_stroke_preserve(cr);
    // Fills the preserved path, which must happen after the stroke or the dark line would eat into
    // the light face.
    Gloss::fillVertical(cr, top, bottom, y0, y1);
    cairo_restore(cr);
}

// Strokes the lines that `draw` makes: a dark wide line under a light narrower one.
void strokedSymbol(cairo_t* cr, const Draw& draw, double width, double outline, const Rgb& colour = palette::kWhite) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_save(cr);
    cairo_translate(cr, 0, outline * 0.8);
    cairo_new_path(cr);
    draw(cr);
    Gloss::setColor(cr, palette::kInk, 0.35);
    // The extra `outline` on each side is what remains visible around the light line: width 20
    // with outline 9 gives a dark line of 38.
    cairo_set_line_width(cr, width + 2 * outline);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    draw(cr);
    Gloss::setColor(cr, palette::kInk);
    cairo_set_line_width(cr, width + 2 * outline);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The stroke above consumed the path, so it has to be drawn again for the light line.
    draw(cr);
    Gloss::setColor(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Maps the unit square -1..1 onto the icon's square.
struct Frame {
    // `half` is half the icon's side, and positive v points down. With cx = 50 and size 40,
    // x(-0.8) is 50 - 0.8 * 20 = 34. Lengths scale the same way but ignore the centre.
    double cx, cy, half;
    double x(double u) const { return cx + u * half; }
    double y(double v) const { return cy + v * half; }
    Point p(double u, double v) const { return {x(u), y(v)}; }
    double len(double d) const { return d * half; }
};

}  // namespace

void IconArt::backArrow(cairo_t* cr, double cx, double cy, double size) {
    Frame f{cx, cy, size / 2};
    PathFn arrow = Shapes::roundedPolygon({f.p(-0.8, 0), f.p(-0.05, -0.68), f.p(-0.05, -0.26), f.p(0.75, -0.26),
                                           f.p(0.75, 0.26), f.p(-0.05, 0.26), f.p(-0.05, 0.68)},
                                          f.len(0.12));
    // The helper expects a function without an inset, hence the wrapper that passes 0. Capturing
    // by reference is fine because the helper finishes with it before returning.
    filledSymbol(cr, [&](cairo_t* c) { arrow(c, 0); }, f.len(0.1));
}

void IconArt::bulb(cairo_t* cr, double cx, double cy, double size) {
    Frame f{cx, cy, size / 2};
    double outline = f.len(0.09);
    // Glow behind the glass.
    cairo_pattern_t* glow = cairo_pattern_create_radial(f.x(0), f.y(-0.25), 0, f.x(0), f.y(-0.25), f.len(0.95));
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.97, 0.7, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.6, 0);
    cairo_set_source(cr, glow);
    // Paints over everything the clip allows, but the gradient is transparent from 0.95 of the
    // half size outwards.
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // Screw base.
    PathFn base = Shapes::roundedRect(f.x(-0.28), f.y(0.38), f.len(0.56), f.len(0.46), f.len(0.12));
    // The base is drawn before the glass so that the glass, which ends at 0.4, covers the base's
    // top edge at 0.38.
    filledSymbol(cr, [&](cairo_t* c) { base(c, 0); }, outline, rgb8(220, 226, 236), rgb8(140, 150, 170));
    strokedSymbol(
        cr,
        [&](cairo_t* c) {
            // Two grooves across the base, in one path so that a single call outlines both.
            cairo_move_to(c, f.x(-0.2), f.y(0.55));
            cairo_line_to(c, f.x(0.2), f.y(0.55));
            cairo_move_to(c, f.x(-0.2), f.y(0.7));
            cairo_line_to(c, f.x(0.2), f.y(0.7));
        },
        f.len(0.05), f.len(0.02), rgb8(110, 120, 140));
    // Glass: a ball that narrows into the neck.
    auto glass = [&](cairo_t* c) {
        cairo_move_to(c, f.x(-0.3), f.y(0.4));
        cairo_curve_to(c, f.x(-0.3), f.y(0.15), f.x(-0.6), f.y(0.05), f.x(-0.6), f.y(-0.3));
        // Starts at (-0.6, -0.3), exactly where the curve ended, and passes over the top to (0.6,
        // -0.3). If the radius changes, the end points of both curves must change with it, or
        // straight joining lines appear.
        cairo_arc(c, f.x(0), f.y(-0.3), f.len(0.6), M_PI, 2 * M_PI);
        cairo_curve_to(c, f.x(0.6), f.y(0.05), f.x(0.3), f.y(0.15), f.x(0.3), f.y(0.4));
        cairo_close_path(c);
    };
    filledSymbol(cr, glass, outline, rgb8(255, 250, 190), rgb8(255, 196, 40));
    // Shine on the glass.
    cairo_save(cr);
    cairo_new_path(cr);
    // Runs from just left of the top round to the left side, at radius 0.42 inside the glass's
    // 0.6.
    cairo_arc_negative(cr, f.x(0), f.y(-0.3), f.len(0.42), -M_PI * 0.55, -M_PI * 0.95);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, f.len(0.12));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void IconArt::speaker(cairo_t* cr, double cx, double cy, double size, bool on) {
    Frame f{cx, cy, size / 2};
    double outline = f.len(0.09);
    // Moves the body left to make room for what stands beside it; the crossed-out version needs
    // more. Its right edge ends at 0.12 when on and at 0.05 when off.
    double shift = on ? -0.18 : -0.25;
    PathFn body = Shapes::roundedPolygon({f.p(shift - 0.55, -0.26), f.p(shift - 0.15, -0.26), f.p(shift + 0.3, -0.68),
                                          f.p(shift + 0.3, 0.68), f.p(shift - 0.15, 0.26), f.p(shift - 0.55, 0.26)},
                                         f.len(0.08));
    filledSymbol(cr, [&](cairo_t* c) { body(c, 0); }, outline);
    if (on) {
        strokedSymbol(
            cr,
            [&](cairo_t* c) {
                for (double radius : {0.34, 0.62}) {
                    // Without a new sub-path, cairo would join the end of the first arc to the
                    // start of the second with a straight line.
                    cairo_new_sub_path(c);
                    // A quarter circle facing right, centred on the cone's wide end so that the
                    // waves seem to come out of it.
                    cairo_arc(c, f.x(shift + 0.3), f.y(0), f.len(radius), -M_PI / 4, M_PI / 4);
                }
            },
            f.len(0.13), outline);
    } else {
        strokedSymbol(
            cr,
            [&](cairo_t* c) {
                // The cross starts at 0.3, clear of the body's right edge at 0.05.
                cairo_move_to(c, f.x(0.3), f.y(-0.3));
                cairo_line_to(c, f.x(0.82), f.y(0.3));
                cairo_move_to(c, f.x(0.82), f.y(-0.3));
                cairo_line_to(c, f.x(0.3), f.y(0.3));
            },
            f.len(0.16), outline, rgb8(255, 96, 86));
    }
}

void IconArt::friends(cairo_t* cr, double cx, double cy, double size) {
    Frame f{cx, cy, size / 2};
    double outline = f.len(0.08);
    auto person = [&](double u, double v, double scale) {
        // Captures by value because u, v and scale are parameters that are gone once the outer
        // function has returned.
        return [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, f.x(u), f.y(v - 0.42 * scale), f.len(0.26 * scale), 0, 2 * M_PI);
            cairo_close_path(c);
            cairo_new_sub_path(c);
            cairo_move_to(c, f.x(u - 0.5 * scale), f.y(v + 0.55 * scale));
            // The curve does not reach its control points: its top lies at a quarter of 0.55 plus
            // three quarters of -0.1, about 0.06 * scale below v. The head's lower edge is at v -
            // 0.16 * scale, so a gap separates the two.
            cairo_curve_to(c, f.x(u - 0.5 * scale), f.y(v - 0.1 * scale), f.x(u + 0.5 * scale),
                           f.y(v - 0.1 * scale), f.x(u + 0.5 * scale), f.y(v + 0.55 * scale));
            cairo_close_path(c);
        };
    };
    // The smaller, duller figure goes first so that the front one overlaps it and looks nearer.
    filledSymbol(cr, person(0.3, -0.05, 0.85), outline, rgb8(220, 232, 248), rgb8(170, 190, 220));
    filledSymbol(cr, person(-0.22, 0.2, 1.0), outline);
    strokedSymbol(
        cr,
        [&](cairo_t* c) {
            // A plus sign over the front figure's lower right; drawn last so that its outline cuts
            // it free from the shoulder.
            cairo_move_to(c, f.x(0.62), f.y(0.28));
            cairo_line_to(c, f.x(0.62), f.y(0.72));
            cairo_move_to(c, f.x(0.4), f.y(0.5));
            cairo_line_to(c, f.x(0.84), f.y(0.5));
        },
        f.len(0.13), outline * 0.8, palette::kGold);
}

void IconArt::star(cairo_t* cr, double cx, double cy, double size) {
    Frame f{cx, cy, size / 2};
    PathFn shape = Shapes::roundedPolygon(Shapes::starCorners(5, f.x(0), f.y(0.06), f.len(0.9), f.len(0.42)),
                                          f.len(0.1));
    filledSymbol(cr, [&](cairo_t* c) { shape(c, 0); }, f.len(0.09), rgb8(255, 244, 160), rgb8(255, 176, 20));
}

void IconArt::power(cairo_t* cr, double cx, double cy, double size) {
    Frame f{cx, cy, size / 2};
    strokedSymbol(
        cr,
        [&](cairo_t* c) {
            cairo_new_sub_path(c);
            // Leaves 0.6 radians open on either side of the top, a gap of about 69 degrees through
            // which the upright line passes.
            cairo_arc(c, f.x(0), f.y(0.08), f.len(0.6), -M_PI / 2 + 0.6, 3 * M_PI / 2 - 0.6);
            cairo_move_to(c, f.x(0), f.y(-0.72));
            cairo_line_to(c, f.x(0), f.y(0.0));
        },
        f.len(0.2), f.len(0.09));
}

void IconArt::cross(cairo_t* cr, double cx, double cy, double size) {
    Frame f{cx, cy, size / 2};
    strokedSymbol(
        cr,
        [&](cairo_t* c) {
            // Both diagonals belong to one path, so the dark layer is complete before the light
            // one begins. Drawn separately, the second outline would cut across the first light
            // bar.
            cairo_move_to(c, f.x(-0.5), f.y(-0.5));
            cairo_line_to(c, f.x(0.5), f.y(0.5));
            cairo_move_to(c, f.x(0.5), f.y(-0.5));
            cairo_line_to(c, f.x(-0.5), f.y(0.5));
        },
        f.len(0.26), f.len(0.09));
}

void IconArt::replay(cairo_t* cr, double cx, double cy, double size) {
    Frame f{cx, cy, size / 2};
    double outline = f.len(0.09);
    // Cairo's angles grow clockwise on screen: the arc runs clockwise from the upper right round to the top.
    const double start = -M_PI * 0.22, end = M_PI * 1.2, radius = 0.5;
    strokedSymbol(
        cr,
        [&](cairo_t* c) {
            // The angles span -39.6 to 216 degrees, so about 104 degrees of the circle stay open
            // for the arrowhead.
            cairo_new_sub_path(c);
            cairo_arc(c, f.x(0), f.y(0.06), f.len(radius), start, end);
        },
        f.len(0.2), outline);
    // The arrowhead at the start, pointing back along the circle (anticlockwise).
    Point base{f.x(radius * std::cos(start)), f.y(0.06 + radius * std::sin(start))};
    // The unit tangent against the direction of the arc: the derivative of (cos, sin) is (-sin,
    // cos), and this is its negative. At the start it is about (-0.64, -0.77), up and to the left.
    Point along{std::sin(start), -std::cos(start)};
    Point outward{std::cos(start), std::sin(start)};
    double length = f.len(0.55), half = f.len(0.32);
    // The tip lies `length` along the tangent, and the other two corners `half` to either side of
    // the stroke. Both directions have length 1, so these are true icon distances.
    PathFn head = Shapes::roundedPolygon({{base.x + along.x * length, base.y + along.y * length},
                                          {base.x + outward.x * half, base.y + outward.y * half},
                                          {base.x - outward.x * half, base.y - outward.y * half}},
                                         f.len(0.05));
    // Drawn after the arc so that the head hides the arc's round cap.
    filledSymbol(cr, [&](cairo_t* c) { head(c, 0); }, outline);
}

void IconArt::play(cairo_t* cr, double cx, double cy, double size) {
    Frame f{cx, cy, size / 2};
    // The corners reach further right than left, yet their mean is (-0.5 + 0.75 - 0.5) / 3, about
    // -0.08, which keeps the triangle's weight close to the centre.
    PathFn shape = Shapes::roundedPolygon({f.p(-0.5, -0.72), f.p(0.75, 0), f.p(-0.5, 0.72)}, f.len(0.16));
    filledSymbol(cr, [&](cairo_t* c) { shape(c, 0); }, f.len(0.1));
}

void IconArt::padlock(cairo_t* cr, double cx, double cy, double size) {
    Frame f{cx, cy, size / 2};
    double outline = f.len(0.08);
    strokedSymbol(
        cr,
        [&](cairo_t* c) {
            // The legs end at 0, below the body's top edge at -0.08, so the body painted next
            // hides their round ends.
            cairo_move_to(c, f.x(-0.42), f.y(0.0));
            cairo_line_to(c, f.x(-0.42), f.y(-0.3));
            cairo_arc(c, f.x(0), f.y(-0.3), f.len(0.42), M_PI, 2 * M_PI);
            cairo_line_to(c, f.x(0.42), f.y(0.0));
        },
        f.len(0.17), outline, rgb8(206, 214, 228));
    GlossStyle style;
    style.base = palette::kGold.darker(0.05);
    style.outline = outline;
    style.outlineDarkness = 0.7;
    style.shadowOffset = outline;
    style.shadowBlur = 1;
    style.shadowAlpha = 0.35;
    Gloss::paint(cr, Shapes::roundedRect(f.x(-0.7), f.y(-0.08), f.len(1.4), f.len(0.98), f.len(0.2)), style);
    // The slot starts at 0.36, inside the circle, which reaches down to 0.44, so the two join into
    // one keyhole.
    PathFn hole = Shapes::roundedPolygon({f.p(-0.1, 0.36), f.p(0.1, 0.36), f.p(0.06, 0.65), f.p(-0.06, 0.65)},
                                         f.len(0.04));
    cairo_new_path(cr);
    Shapes::circle(f.x(0), f.y(0.3), f.len(0.14))(cr, 0);
    hole(cr, 0);
    // Under the even-odd rule the overlap of circle and slot would be left unfilled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Gloss::setColor(cr, palette::kBrown.darker(0.3));
    cairo_fill(cr);
}

void IconArt::hand(cairo_t* cr, double tipX, double tipY, double size) {
    // Drawn upright, then turned so that the index finger points up and to the left.
    cairo_save(cr);
    cairo_translate(cr, tipX, tipY);
    // The origin is already at the fingertip, so the hand turns about the tip and the pointed-at
    // spot stays fixed. The angle is about 26 degrees anticlockwise.
    cairo_rotate(cr, -0.45);
    // The hand is laid out in units of a hundredth of `size`, measured from the fingertip, with y
    // running down towards the cuff.
    double u = size / 100.0;
    double outline = 3.2 * u;
    // Overlapping pieces in a single path. The helper strokes them all before filling, so the fill
    // covers the outlines inside the hand and only the outer contour remains.
    auto glove = [&](cairo_t* c) {
        // Index finger, its tip at the origin.
        Shapes::roundedRect(-9 * u, -2 * u, 18 * u, 52 * u, 9 * u)(c, 0);
        // The folded fingers and the back of the hand.
        Shapes::roundedRect(-10 * u, 30 * u, 44 * u, 40 * u, 14 * u)(c, 0);
        // Thumb along the left side.
        Shapes::roundedPolygon({{-22 * u, 40 * u}, {-8 * u, 34 * u}, {-2 * u, 56 * u}, {-14 * u, 60 * u}}, 6 * u)(c, 0);
    };
    // Set before the call so that the helper's saved state inherits it; even-odd filling would
    // punch holes where the pieces overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    filledSymbol(cr, glove, outline, palette::kWhite, rgb8(200, 214, 236));
    // Knuckle creases of the folded fingers.
    strokedSymbol(
        cr,
        [&](cairo_t* c) {
            // Both lines lie within the block of folded fingers, which spans x from -10 to 34 and
            // starts at y = 30.
            for (double x : {12.0, 23.0}) {
                cairo_move_to(c, x * u, 33 * u);
                cairo_line_to(c, x * u, 44 * u);
            }
        },
        1.4 * u, 0.6 * u, rgb8(120, 136, 170));
    // Cuff.
    PathFn cuff = Shapes::roundedRect(-6 * u, 66 * u, 42 * u, 14 * u, 5 * u);
    filledSymbol(cr, [&](cairo_t* c) { cuff(c, 0); }, outline, rgb8(255, 214, 90), rgb8(236, 150, 20));
    cairo_restore(cr);
}

void IconArt::gift(cairo_t* cr, double cx, double cy, double size) {
    Frame f{cx, cy, size / 2};
    double outline = f.len(0.06);
    GlossStyle box;
    box.base = palette::kTiles[4];
    box.outline = outline;
    box.shadowOffset = outline * 1.5;
    box.shadowBlur = outline;
    Gloss::paint(cr, Shapes::roundedRect(f.x(-0.72), f.y(-0.15), f.len(1.44), f.len(0.95), f.len(0.1)), box);
    box.base = palette::kTiles[4].lighter(0.15);
    // The lid is wider than the box and reaches down to -0.08, past the box's top edge at -0.15.
    // Painting it second hides that edge and drops its shadow on the box.
    Gloss::paint(cr, Shapes::roundedRect(f.x(-0.82), f.y(-0.42), f.len(1.64), f.len(0.34), f.len(0.1)), box);
    GlossStyle ribbon;
    ribbon.base = palette::kGold;
    ribbon.outline = outline * 0.8;
    // The ribbon lies flat on the box, so it gets no shadow of its own.
    ribbon.shadowAlpha = 0;
    ribbon.sparkle = false;
    // Runs from the lid's top at -0.42 to the box's bottom at 0.8; these numbers must follow any
    // change to either.
    Gloss::paint(cr, Shapes::roundedRect(f.x(-0.14), f.y(-0.42), f.len(0.28), f.len(1.22), f.len(0.04)), ribbon);
    // Bow: two loops over the lid.
    for (double side : {-1.0, 1.0}) {
        // Multiplying u by `side` mirrors the loop about the vertical axis.
        PathFn loop = Shapes::roundedPolygon(
            {f.p(0, -0.44), f.p(side * 0.5, -0.86), f.p(side * 0.62, -0.5)}, f.len(0.12));
        Gloss::paint(cr, loop, ribbon);
    }
    // The knot comes last to cover the inner corners of both loops, which meet at (0, -0.44).
    Gloss::paint(cr, Shapes::circle(f.x(0), f.y(-0.46), f.len(0.13)), ribbon);
}

}  // namespace assets
