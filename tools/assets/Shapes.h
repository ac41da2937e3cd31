// Outlines of the shapes the pictures are made of, as cairo paths that can be drawn shrunk inwards.
#pragma once
#include <cairo.h>

#include <functional>
#include <vector>

namespace assets {

struct Point {
    double x = 0, y = 0;
};

// Appends the shape's outline to the current path, moved inwards by `inset` pixels.
using PathFn = std::function<void(cairo_t* cr, double inset)>;

class Shapes {
public:
    // A circle.
    static PathFn circle(double cx, double cy, double radius);
    // An ellipse.
    static PathFn ellipse(double cx, double cy, double rx, double ry);
    // A rectangle with rounded corners (radius clamped to half the shorter side).
    static PathFn roundedRect(double x, double y, double width, double height, double radius);
    // A convex or star-shaped polygon whose corners are rounded with `radius`.
    static PathFn roundedPolygon(std::vector<Point> corners, double radius);
    // Corners of a regular polygon; `rotation` in radians, 0 puts a corner straight up.
    static std::vector<Point> regularCorners(int count, double cx, double cy, double radius, double rotation);
    // Corners of a star with `points` tips alternating between the outer and inner radius, a tip straight up.
    static std::vector<Point> starCorners(int points, double cx, double cy, double outer, double inner);
    // Moves every corner of a polygon inwards by `inset` (mitred offset of its edges).
    static std::vector<Point> insetCorners(const std::vector<Point>& corners, double inset);
};

}  // namespace assets
