/*
 * Turns drawing shapes into polygon contours. Rectangles, rounded rectangles and ellipses are
 * flattened with fixed step counts and polygons pass through unchanged. A pen becomes one
 * rectangle per segment plus a disc at each vertex, with discs at open ends only for a round pen.
 * Every pen piece is turned to positive signed area, so the non-zero fill unites them.
 */
#include "tools/keplo-icon/Outlines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keplo::icon {
namespace {

using wizard::Point;
using wizard::Rect;
using wizard::art::Shape;

// Steps along a whole ellipse and along each quarter-circle corner.
constexpr int kCircleSteps = 96;
constexpr int kCornerSteps = 16;

// Adds steps+1 points, both ends included.
void AddArc(Contour& c, Point centre, double rx, double ry, double from, double to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        c.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
}

Contour Ellipse(const Rect& r) {
    Contour c;
    AddArc(c, {r.x + r.w / 2, r.y + r.h / 2}, r.w / 2, r.h / 2, 0, 2 * std::numbers::pi, kCircleSteps);
    // The last point repeats the first at 2π, so it is dropped; the contour closes by itself.
    c.pop_back();
    return c;
}

Contour RoundRect(const Rect& r, double radius) {
    // The radius is capped at half the shorter side; zero or less gives the plain four corners.
    radius = std::min({radius, r.w / 2, r.h / 2});
    if (radius <= 0)
        return {{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}};
    constexpr double pi = std::numbers::pi;
    Contour c;
    // Four quarter arcs, starting top right and going clockwise on screen with y down; the
    // straight sides come from joining each arc's end to the next arc's start.
    AddArc(c, {r.Right() - radius, r.y + radius}, radius, radius, -pi / 2, 0, kCornerSteps);
    AddArc(c, {r.Right() - radius, r.Bottom() - radius}, radius, radius, 0, pi / 2, kCornerSteps);
    AddArc(c, {r.x + radius, r.Bottom() - radius}, radius, radius, pi / 2, pi, kCornerSteps);
    AddArc(c, {r.x + radius, r.y + radius}, radius, radius, pi, 3 * pi / 2, kCornerSteps);
    return c;
}

// Shoelace formula, summed over every edge including last to first.
double SignedArea(const Contour& c) {
    double area = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Point a = c[i], b = c[(i + 1) % c.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// All contours run the same way, so that overlapping pieces of one pen add up to one area.
Contour Oriented(Contour c) {
    if (SignedArea(c) < 0)
        std::reverse(c.begin(), c.end());
    return c;
}

Contour Segment(Point a, Point b, double half) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length == 0)
        return {};
    // The normal is scaled to half the pen width, so the rectangle is the segment widened by half
    // on each side; a zero-length segment yields no piece.
    const double nx = -dy / length * half, ny = dx / length * half;
    return Oriented({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
}

Contour Disc(Point centre, double radius) {
    return Oriented(Ellipse({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}));
}

}  // namespace

std::vector<Contour> FillOutline(const Shape& shape) {
    switch (shape.kind) {
        case Shape::Kind::Rect:
            return {RoundRect(shape.rect, 0)};
        case Shape::Kind::RoundRect:
            return {RoundRect(shape.rect, shape.radius)};
        case Shape::Kind::Ellipse:
            return {Ellipse(shape.rect)};
        case Shape::Kind::Polygon:
            return {shape.points};
        case Shape::Kind::Polyline:
        case Shape::Kind::Text:
            break;
    }
    return {};
}

std::vector<Contour> PenOutline(const Shape& shape) {
    if (wizard::AlphaOf(shape.pen.color) == 0 || shape.pen.width <= 0 || shape.kind == Shape::Kind::Text)
        return {};
    const bool closed = shape.kind != Shape::Kind::Polyline;
    // Closed shapes stroke their fill outline, last-to-first edge included; an open polyline
    // strokes its points in order only.
    const Contour path = closed ? FillOutline(shape).front() : shape.points;
    const double half = shape.pen.width / 2;
    std::vector<Contour> out;
    const std::size_t segments = closed ? path.size() : path.size() - 1;
    // The path.size() > 1 test stops the loop for an empty or one-point path, where no segment
    // exists.
    for (std::size_t i = 0; i < segments && path.size() > 1; ++i) {
        Contour piece = Segment(path[i], path[(i + 1) % path.size()], half);
        if (!piece.empty())
            out.push_back(std::move(piece));
    }
    // Discs round the joins; on an open path the first and last points get one only for a round
    // pen, so other pens end flat at the points.
    for (std::size_t i = 0; i < path.size(); ++i) {
        const bool end = !closed && (i == 0 || i + 1 == path.size());
        if (!end || shape.pen.round)
            out.push_back(Disc(path[i], half));
    }
    return out;
}

}  // namespace keplo::icon
