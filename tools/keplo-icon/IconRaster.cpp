/*
 * Rasterises a drawing into premultiplied float pixels. Paint fits the drawing's canvas into the
 * image and, per shape, fills the brush's outline and then the pen's outline. Fill maps canvas
 * contours to image pixels, gets each pixel's covered area from Coverage, samples the brush at
 * each covered pixel centre and composites it source-over. Rgba then divides out alpha into bytes.
 * scale_ and origin_ are set by Paint and read by Fill, so Fill depends on Paint having set them
 * first.
 */
#include "tools/keplo-icon/IconRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace keplo::icon {
namespace {

using wizard::Argb;
using wizard::Point;
using wizard::art::Brush;

// Each pixel row is sampled at this many evenly spaced heights, each adding a fifth of its exact
// horizontal overlap, so coverage steps by 1/5 vertically but is exact horizontally.
constexpr int kSubScanlines = 5;

struct Color {
    double a, r, g, b;  // straight, 0 to 1
};

Color Straight(Argb c) {
    return {wizard::AlphaOf(c) / 255.0, wizard::RedOf(c) / 255.0, wizard::GreenOf(c) / 255.0,
            wizard::BlueOf(c) / 255.0};
}

// Interpolates straight components; t is clamped so points past a gradient's ends take its end
// colours.
Color Mix(Argb from, Argb to, double t) {
    const Color a = Straight(from), b = Straight(to);
    t = std::clamp(t, 0.0, 1.0);
    return {a.a + (b.a - a.a) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The brush's colour at a point of the drawing's canvas; gradients hold their end colours beyond their ends.
Color ColorAt(const Brush& brush, Point p) {
    switch (brush.kind) {
        case Brush::Kind::Linear: {
            const double dx = brush.end.x - brush.start.x, dy = brush.end.y - brush.start.y;
            const double span = dx * dx + dy * dy;
            // Projects p onto the start-to-end line: start (0,0), end (10,0) and p (5,3) give t =
            // 0.5. A zero-length gradient gives t = 0, the from colour.
            const double t = span > 0 ? ((p.x - brush.start.x) * dx + (p.y - brush.start.y) * dy) / span : 0;
            return Mix(brush.from, brush.to, t);
        }
        case Brush::Kind::Radial: {
            const double d = std::hypot(p.x - brush.start.x, p.y - brush.start.y);
            // t is the distance from start over the radius; a zero radius gives the to colour
            // everywhere.
            return Mix(brush.from, brush.to, brush.radius > 0 ? d / brush.radius : 1);
        }
        case Brush::Kind::Solid:
        case Brush::Kind::None:
            break;
    }
    // Solid and None both take the from colour.
    return Straight(brush.from);
}

// Adds weight times the overlap of [from, to) with each column, clipped to the row: from 1.25 to
// 3.5 adds 0.75, 1 and 0.5 of weight to columns 1, 2 and 3.
void AddSpan(std::vector<float>& row, double from, double to, double weight) {
    from = std::max(from, 0.0);
    to = std::min(to, static_cast<double>(row.size()));
    for (auto x = static_cast<std::size_t>(std::floor(from)); static_cast<double>(x) < to; ++x) {
        const double overlap = std::min(static_cast<double>(x + 1), to) - std::max(static_cast<double>(x), from);
        if (overlap > 0)
            row[x] += static_cast<float>(overlap * weight);
    }
}

}  // namespace

IconRaster::IconRaster(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

std::vector<float> IconRaster::Coverage(const std::vector<Contour>& contours) const {
    struct Edge {
        Point a, b;
        int direction;
    };
    std::vector<Edge> edges;
    // Each contour closes from its last point to its first. Horizontal edges are dropped since no
    // sample line crosses them, and each edge is stored top-down, +1 if it ran down and -1 if it
    // ran up.
    for (const Contour& c : contours)
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point a = c[i], b = c[(i + 1) % c.size()];
            if (a.y != b.y)
                edges.push_back(a.y < b.y ? Edge{a, b, 1} : Edge{b, a, -1});
        }
    std::vector<float> coverage(pixels_.size(), 0.0f);
    std::vector<std::pair<double, int>> crossings;
    for (int y = 0; y < height_; ++y) {
        std::vector<float> row(static_cast<std::size_t>(width_), 0.0f);
        for (int s = 0; s < kSubScanlines; ++s) {
            const double sy = y + (s + 0.5) / kSubScanlines;
            crossings.clear();
            for (const Edge& e : edges)
                if (sy >= e.a.y && sy < e.b.y)
                    crossings.emplace_back(e.a.x + (sy - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y), e.direction);
            // Walked left to right, the crossings track the winding number; a stretch counts as
            // inside while it is non-zero.
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            double start = 0;
            for (const auto& [x, direction] : crossings) {
                const int before = winding;
                winding += direction;
                // A stretch of non-zero winding is added once however many contours overlap there,
                // so overlaps unite instead of adding up.
                if (before == 0 && winding != 0)
                    start = x;
                else if (before != 0 && winding == 0)
                    AddSpan(row, start, x, 1.0 / kSubScanlines);
            }
        }
        std::copy(row.begin(), row.end(), coverage.begin() + static_cast<std::ptrdiff_t>(y) * width_);
    }
    return coverage;
}

void IconRaster::Fill(const std::vector<Contour>& canvasContours, const Brush& brush) {
    if (brush.kind == Brush::Kind::None || canvasContours.empty())
        return;
    std::vector<Contour> contours;
    for (const Contour& c : canvasContours) {
        Contour onImage;
        for (Point p : c)
            onImage.push_back({origin_.x + p.x * scale_, origin_.y + p.y * scale_});
        contours.push_back(std::move(onImage));
    }
    const std::vector<float> coverage = Coverage(contours);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
            // Clamped because the five float additions may round slightly above 1.
            const double cover = std::min(1.0f, coverage[i]);
            if (cover <= 0)
                continue;
            // Sampled at the pixel centre mapped back to canvas units, because gradient ends are
            // in canvas coordinates.
            const Point onCanvas{(x + 0.5 - origin_.x) / scale_, (y + 0.5 - origin_.y) / scale_};
            const Color c = ColorAt(brush, onCanvas);
            // Source-over in premultiplied form: coverage scales the brush alpha, and that share
            // replaces what lies beneath.
            const double a = c.a * cover;
            Pixel& p = pixels_[i];
            p.r = static_cast<float>(c.r * a + p.r * (1 - a));
            p.g = static_cast<float>(c.g * a + p.g * (1 - a));
            p.b = static_cast<float>(c.b * a + p.b * (1 - a));
            p.a = static_cast<float>(a + p.a * (1 - a));
        }
}

void IconRaster::Paint(const wizard::art::Drawing& drawing) {
    if (drawing.size.w <= 0 || drawing.size.h <= 0)
        return;
    const wizard::Rect fitted =
        wizard::FitCentred(drawing.size, {0, 0, static_cast<double>(width_), static_cast<double>(height_)});
    // Proportions are kept, so one scale serves both axes; a 100x50 canvas in a 32x32 image gives
    // scale 0.32 and origin (0, 8).
    scale_ = fitted.w / drawing.size.w;
    origin_ = {fitted.x, fitted.y};
    for (const wizard::art::Shape& shape : drawing.shapes) {
        // Brush before pen, so the pen's band lies over the fill's edge; later shapes cover
        // earlier ones.
        Fill(FillOutline(shape), shape.brush);
        Fill(PenOutline(shape), Brush::Solid(shape.pen.color));
    }
}

std::vector<uint8_t> IconRaster::Rgba() const {
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 4);
    // Clamps to 0..1 and rounds to the nearest byte.
    const auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (const Pixel& p : pixels_) {
        const double a = p.a;
        // Divides out premultiplied alpha; fully transparent pixels become 0,0,0,0.
        out.push_back(byte(a > 0 ? p.r / a : 0));
        out.push_back(byte(a > 0 ? p.g / a : 0));
        out.push_back(byte(a > 0 ? p.b / a : 0));
        out.push_back(byte(a));
    }
    return out;
}

}  // namespace keplo::icon
