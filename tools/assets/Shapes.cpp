/*
 * Builds outlines as callables: each factory copies its geometry into a lambda that appends one
 * closed sub-path to a cairo context, shrunk by the inset given at call time. Filling or stroking
 * is left to the caller, so one outline can be drawn repeatedly at different insets. The corner
 * generators produce plain point lists for the polygon factory, which on each call offsets them
 * and then rounds what remains. Nothing is shared between calls, and y grows downwards throughout.
 */
#include "tools/assets/Shapes.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

// Shoelace formula. With y pointing down, corners running clockwise on screen give a positive
// area: (0,0), (10,0), (10,10), (0,10) yields 100.
double signedArea(const std::vector<Point>& corners) {
    double area = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Point& a = corners[i];
        const Point& b = corners[(i + 1) % corners.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

Point toward(const Point& from, const Point& to, double distance) {
    double dx = to.x - from.x, dy = to.y - from.y;
    double length = std::hypot(dx, dy);
    // Coinciding points have no direction, and dividing by their distance would give NaN
    // coordinates.
    if (length <= 0) return from;
    return {from.x + dx / length * distance, from.y + dy / length * distance};
}

}  // namespace

PathFn Shapes::circle(double cx, double cy, double radius) {
    return [=](cairo_t* cr, double inset) {
        // Without a new sub-path, cairo_arc would draw a line from the current point to the start
        // of the arc.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, std::max(0.0, radius - inset), 0, 2 * M_PI);
        cairo_close_path(cr);
    };
}

PathFn Shapes::ellipse(double cx, double cy, double rx, double ry) {
    return [=](cairo_t* cr, double inset) {
        // A scale of zero would make cairo's matrix non-invertible and put the context into an
        // error state, hence the small floor.
        double sx = std::max(0.01, rx - inset), sy = std::max(0.01, ry - inset);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, sx, sy);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_close_path(cr);
        // The path keeps its shape after the restore, while a later stroke gets an even line width
        // instead of one stretched by the scale.
        cairo_restore(cr);
    };
}

PathFn Shapes::roundedRect(double x, double y, double width, double height, double radius) {
    return [=](cairo_t* cr, double inset) {
        double left = x + inset, top = y + inset;
        double w = std::max(0.0, width - 2 * inset), h = std::max(0.0, height - 2 * inset);
        // The radius shrinks with the inset so that the corners stay concentric: radius 14 at
        // inset 10 leaves 4, and from inset 14 on the corners are square.
        double r = std::clamp(radius - inset, 0.0, std::min(w, h) / 2);
        cairo_new_sub_path(cr);
        // Only the four corner arcs are given; cairo_arc joins each to the previous one with a
        // line, which forms the straight sides.
        cairo_arc(cr, left + w - r, top + r, r, -M_PI / 2, 0);
        cairo_arc(cr, left + w - r, top + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, left + r, top + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, left + r, top + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    };
}

PathFn Shapes::roundedPolygon(std::vector<Point> corners, double radius) {
    return [corners = std::move(corners), radius](cairo_t* cr, double inset) {
        std::vector<Point> shrunk = insetCorners(corners, inset);
        size_t n = shrunk.size();
        double r = std::max(0.0, radius - inset * 0.5);
        cairo_new_sub_path(cr);
        for (size_t i = 0; i < n; ++i) {
            const Point& previous = shrunk[(i + n - 1) % n];
            const Point& corner = shrunk[i];
            const Point& next = shrunk[(i + 1) % n];
            // A cut takes at most half of either adjoining edge, so the roundings at both ends of
            // an edge cannot overlap. On an edge of 10 with radius 12, both stop at 5 and meet in
            // the middle.
            double cut = std::min({r, std::hypot(corner.x - previous.x, corner.y - previous.y) / 2,
                                   std::hypot(next.x - corner.x, next.y - corner.y) / 2});
            Point in = toward(corner, previous, cut);
            Point out = toward(corner, next, cut);
            if (i == 0)
                cairo_move_to(cr, in.x, in.y);
            else
                cairo_line_to(cr, in.x, in.y);
            // Control points two thirds of the way to the corner approximate a circular fillet.
            cairo_curve_to(cr, in.x + (corner.x - in.x) * 0.66, in.y + (corner.y - in.y) * 0.66,
                           out.x + (corner.x - out.x) * 0.66, out.y + (corner.y - out.y) * 0.66, out.x, out.y);
        }
        cairo_close_path(cr);
    };
}

std::vector<Point> Shapes::regularCorners(int count, double cx, double cy, double radius, double rotation) {
    std::vector<Point> corners;
    for (int i = 0; i < count; ++i) {
        double angle = rotation + 2 * M_PI * i / count;
        // Sine for x and negated cosine for y make angle 0 point up and larger angles run
        // clockwise on screen.
        corners.push_back({cx + radius * std::sin(angle), cy - radius * std::cos(angle)});
    }
    return corners;
}

std::vector<Point> Shapes::starCorners(int points, double cx, double cy, double outer, double inner) {
    std::vector<Point> corners;
    // Even steps are tips and odd steps are notches, so five points give ten corners, 36 degrees
    // apart.
    for (int i = 0; i < 2 * points; ++i) {
        double angle = M_PI * i / points;
        double radius = i % 2 == 0 ? outer : inner;
        corners.push_back({cx + radius * std::sin(angle), cy - radius * std::cos(angle)});
    }
    return corners;
}

std::vector<Point> Shapes::insetCorners(const std::vector<Point>& corners, double inset) {
    if (inset == 0 || corners.size() < 3) return corners;
    size_t n = corners.size();
    // Inward normals depend on the winding: cairo's y axis points down.
    double orientation = signedArea(corners) > 0 ? 1 : -1;
    std::vector<Point> normals(n);
    for (size_t i = 0; i < n; ++i) {
        const Point& a = corners[i];
        const Point& b = corners[(i + 1) % n];
        double dx = b.x - a.x, dy = b.y - a.y;
        double length = std::hypot(dx, dy);
        // The edge direction turned by a quarter and flipped by the winding, so that it points
        // into the polygon for either corner order.
        normals[i] = {-dy / length * orientation, dx / length * orientation};
    }
    std::vector<Point> result(n);
    for (size_t i = 0; i < n; ++i) {
        const Point& before = normals[(i + n - 1) % n];
        const Point& after = normals[i];
        double dot = before.x * after.x + before.y * after.y;
        // Dividing by 1 + dot puts the corner where the two shifted edges meet: at the square
        // corner (0,0) the normals are (1,0) and (0,1), so inset 2 gives (2,2). The floor of 0.2
        // keeps very sharp corners from shooting far away.
        double scale = inset / std::max(0.2, 1 + dot);
        result[i] = {corners[i].x + (before.x + after.x) * scale, corners[i].y + (before.y + after.y) * scale};
    }
    return result;
}

}  // namespace assets
