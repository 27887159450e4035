/*
 * Turns a wizard art shape into a GDI+ path and paints it. The outline is built from the shape's
 * kind, filled with its brush (solid, linear or radial; None fills nothing) and then stroked with
 * its pen. Linear and radial fills are adjusted so that the colours beyond a gradient's ends carry
 * on as the drawings expect. Coordinates stay in the canvas; the caller's Graphics transform maps
 * them to the device.
 */
#include "app/win32/ArtShapes.h"

#include <algorithm>
#include <vector>

namespace keplo::win32::shapes {
namespace {

using wizard::Point;
using wizard::art::Brush;
using wizard::art::Shape;

Gdiplus::PointF ToPoint(Point p) {
    return {static_cast<Gdiplus::REAL>(p.x), static_cast<Gdiplus::REAL>(p.y)};
}

std::vector<Gdiplus::PointF> ToPoints(const std::vector<Point>& points) {
    std::vector<Gdiplus::PointF> out;
    out.reserve(points.size());
    for (Point p : points)
        out.push_back(ToPoint(p));
    return out;
}

// The points that bound the shape, to find how far a gradient must reach.
std::vector<Point> Extent(const Shape& s) {
    if (s.kind == Shape::Kind::Polygon || s.kind == Shape::Kind::Polyline)
        return s.points;
    const wizard::Rect& r = s.rect;
    return {{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}};
}

void AddOutline(Gdiplus::GraphicsPath& path, const Shape& s) {
    const auto x = static_cast<Gdiplus::REAL>(s.rect.x), y = static_cast<Gdiplus::REAL>(s.rect.y);
    const auto w = static_cast<Gdiplus::REAL>(s.rect.w), h = static_cast<Gdiplus::REAL>(s.rect.h);
    switch (s.kind) {
        case Shape::Kind::RoundRect: {
            // The radius is held to half the smaller side so that the four corner arcs never
            // overlap: a 20×10 rect with radius 8 gets r = 5, and the arcs on each short side
            // meet.
            const auto r = static_cast<Gdiplus::REAL>(std::min({s.radius, s.rect.w / 2, s.rect.h / 2}));
            if (r > 0) {
                const Gdiplus::REAL d = 2 * r;
                // The arcs go clockwise from the top-left corner (start angle 180°) to the
                // bottom-left corner, and GDI+ joins them with straight edges.
                path.AddArc(x, y, d, d, 180, 90);
                path.AddArc(x + w - d, y, d, d, 270, 90);
                path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
                path.AddArc(x, y + h - d, d, d, 90, 90);
                path.CloseFigure();
                return;
            }
            // A zero or negative radius gives square corners.
            path.AddRectangle(Gdiplus::RectF(x, y, w, h));
            return;
        }
        case Shape::Kind::Ellipse:
            path.AddEllipse(x, y, w, h);
            return;
        case Shape::Kind::Polygon: {
            const std::vector<Gdiplus::PointF> points = ToPoints(s.points);
            path.AddPolygon(points.data(), static_cast<INT>(points.size()));
            return;
        }
        case Shape::Kind::Polyline: {
            const std::vector<Gdiplus::PointF> points = ToPoints(s.points);
            path.AddLines(points.data(), static_cast<INT>(points.size()));
            return;
        }
        case Shape::Kind::Rect:
        case Shape::Kind::Text:
            // Rect, and Text if it is ever passed here, fall through to the plain rectangle after
            // the switch.
            break;
    }
    path.AddRectangle(Gdiplus::RectF(x, y, w, h));
}

// GDI+ repeats a linear gradient beyond its two points, where the drawings expect the end colours to go
// on: the gradient is stretched over the whole shape, holding each end colour outside the given span.
void FillLinear(Gdiplus::Graphics& g, Gdiplus::GraphicsPath& path, const Shape& s) {
    const Brush& b = s.brush;
    // span is the squared length of the gradient vector, so t below projects a point onto it: 0 at
    // start, 1 at end.
    const double dx = b.end.x - b.start.x, dy = b.end.y - b.start.y, span = dx * dx + dy * dy;
    // When start and end coincide the gradient has no direction, so the whole shape takes the from
    // colour.
    if (span <= 0) {
        Gdiplus::SolidBrush solid(ToColor(b.from));
        g.FillPath(&solid, &path);
        return;
    }
    double low = 0, high = 1;
    for (Point p : Extent(s)) {
        // With start (0,0), end (10,0) and a corner at x = 20, t = 2, so high becomes 2.
        const double t = ((p.x - b.start.x) * dx + (p.y - b.start.y) * dy) / span;
        low = std::min(low, t);
        high = std::max(high, t);
    }
    low -= 0.05;  // a margin for the antialiased edge
    high += 0.05;
    // The brush's ends are pushed out to low and high so that one pass of the gradient covers the
    // whole shape and nothing repeats.
    const Point from{b.start.x + dx * low, b.start.y + dy * low}, to{b.start.x + dx * high, b.start.y + dy * high};
    Gdiplus::LinearGradientBrush brush(ToPoint(from), ToPoint(to), ToColor(b.from), ToColor(b.to));
    // Four stops hold the from colour up to where the given start falls, blend up to the given
    // end, then hold the to colour. With low = -0.05 and high = 2.05, at(0) ≈ 0.024 and at(1) =
    // 0.5.
    Gdiplus::Color colors[] = {ToColor(b.from), ToColor(b.from), ToColor(b.to), ToColor(b.to)};
    const auto at = [low, high](double t) { return static_cast<Gdiplus::REAL>((t - low) / (high - low)); };
    Gdiplus::REAL positions[] = {0, at(0), at(1), 1};
    brush.SetInterpolationColors(colors, positions, 4);
    g.FillPath(&brush, &path);
}

// A radial gradient paints only inside its circle: the shape is first filled with the outer colour, which
// the drawings expect beyond the radius.
void FillRadial(Gdiplus::Graphics& g, Gdiplus::GraphicsPath& path, const Shape& s) {
    const Brush& b = s.brush;
    Gdiplus::SolidBrush outside(ToColor(b.to));
    g.FillPath(&outside, &path);
    // A radius of zero or less leaves the shape in the outer colour only.
    if (b.radius <= 0)
        return;
    Gdiplus::GraphicsPath circle;
    const auto r = static_cast<Gdiplus::REAL>(b.radius);
    circle.AddEllipse(static_cast<Gdiplus::REAL>(b.start.x) - r, static_cast<Gdiplus::REAL>(b.start.y) - r, 2 * r,
                      2 * r);
    // The path gradient runs from the from colour at the circle's centre (the brush start) to the
    // to colour at its rim.
    Gdiplus::PathGradientBrush brush(&circle);
    brush.SetCenterPoint(ToPoint(b.start));
    brush.SetCenterColor(ToColor(b.from));
    Gdiplus::Color surround = ToColor(b.to);
    // A single surround colour is given for the circle's boundary.
    INT count = 1;
    brush.SetSurroundColors(&surround, &count);
    g.FillPath(&brush, &path);
}

void Fill(Gdiplus::Graphics& g, Gdiplus::GraphicsPath& path, const Shape& s) {
    switch (s.brush.kind) {
        case Brush::Kind::Solid: {
            Gdiplus::SolidBrush brush(ToColor(s.brush.from));
            g.FillPath(&brush, &path);
            return;
        }
        case Brush::Kind::Linear:
            return FillLinear(g, path, s);
        case Brush::Kind::Radial:
            return FillRadial(g, path, s);
        case Brush::Kind::None:
            return;
    }
}

}  // namespace

Gdiplus::Color ToColor(wizard::Argb argb) {
    // GDI+ takes the channels in alpha, red, green, blue order.
    return Gdiplus::Color(wizard::AlphaOf(argb), wizard::RedOf(argb), wizard::GreenOf(argb), wizard::BlueOf(argb));
}

void PaintShape(Gdiplus::Graphics& g, const Shape& shape) {
    Gdiplus::GraphicsPath path;
    AddOutline(path, shape);
    // Polylines are open paths, so they are only stroked and never filled.
    if (shape.kind != Shape::Kind::Polyline)
        Fill(g, path, shape);
    // A fully transparent pen, or one with no width, draws no outline.
    if (wizard::AlphaOf(shape.pen.color) == 0 || shape.pen.width <= 0)
        return;
    Gdiplus::Pen pen(ToColor(shape.pen.color), static_cast<Gdiplus::REAL>(shape.pen.width));
    // Round caps go on both line ends and on dashes, with round joins between segments.
    if (shape.pen.round) {
        pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
        pen.SetLineJoin(Gdiplus::LineJoinRound);
    }
    g.DrawPath(&pen, &path);
}

}  // namespace keplo::win32::shapes
