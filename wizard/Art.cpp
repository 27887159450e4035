/*
 * Builds each picture of the window as a list of vector shapes on a fixed canvas, which a
 * front-end scales and paints. Small helpers create filled shapes, centred bold labels and
 * polygons. AddEmblem lays out the disc, bars and trend arrow on a twenty-unit grid, so one emblem
 * serves the box, the logo and the icon at any size. A spinner frame depends only on the style,
 * side, head step and ink, so a front-end animates it by advancing head every SpinnerStepMs
 * milliseconds.
 */
#include "wizard/Art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wizard/Theme.h"

namespace keplo::wizard::art {
namespace {

constexpr Argb kGold = 0xFFFFC83D;
constexpr std::string_view kProductName = "کپلو";
constexpr std::string_view kProductLine = "نرم افزار حسابداری";
constexpr std::string_view kVersionLine = "نسخه 10";

Shape Filled(Shape::Kind kind, Rect rect, Brush brush, double radius = 0) {
    Shape s;
    s.kind = kind;
    s.rect = rect;
    s.brush = brush;
    s.radius = radius;
    return s;
}

Shape Label(Rect rect, std::string_view text, double size, Argb color) {
    Shape s;
    s.kind = Shape::Kind::Text;
    s.rect = rect;
    s.text = std::string(text);
    s.font = {size, Weight::Bold};
    s.pen.color = color;
    return s;
}

Shape Polygon(std::vector<Point> points, Brush brush) {
    Shape s;
    s.kind = Shape::Kind::Polygon;
    s.points = std::move(points);
    s.brush = brush;
    return s;
}

Point Add(Point p, double dx, double dy) {
    return {p.x + dx, p.y + dy};
}

// The emblem shared by the logo, the box and the icon: a blue disc with rising ledger bars and a trend
// arrow, and the product's name under the bars unless left out.
void AddEmblem(std::vector<Shape>& out, const Rect& r, bool named = true) {
    // Apart from the disc's height, every size here comes from r.w, so the layout fits a square
    // rect; the 2% inset keeps the disc's outline within it.
    const double inset = r.w * 0.02;
    Shape disc =
        Filled(Shape::Kind::Ellipse, {r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset},
               Brush::Radial({r.x + r.w * 0.35, r.y + r.h * 0.3}, r.w * 0.75, 0xFF2A9DD8, theme::kWindowColor));
    disc.pen = {0xE6FFFFFF, r.w * 0.025, false};
    out.push_back(disc);

    // One unit is a twentieth of the width, e.g. 19 for the logo's 380-wide rect, putting the
    // bars' baseline at 10 + 13.2 × 19 = 260.8.
    const double unit = r.w / 20.0;
    const Point base{r.x + unit * 5.5, r.y + unit * 13.2};
    const double heights[] = {3.0, 5.0, 7.5};
    for (int i = 0; i < 3; ++i) {
        // Bars grow left to right (3, 5 and 7.5 units high, 3.2 units apart) and get more opaque,
        // alpha 150, 190, 230.
        const Argb c = MakeArgb(static_cast<uint8_t>(150 + 40 * i), 255, 255, 255);
        const Rect bar{base.x + i * unit * 3.2, base.y - heights[i] * unit, unit * 2.2, heights[i] * unit};
        out.push_back(Filled(Shape::Kind::RoundRect, bar, Brush::Solid(c), unit * 0.3));
    }
    Shape trend;
    trend.kind = Shape::Kind::Polyline;
    trend.points = {Add(base, -unit * 0.5, -unit * 4.2), Add(base, unit * 3.8, -unit * 6.8),
                    Add(base, unit * 6.2, -unit * 5.6), Add(base, unit * 9.6, -unit * 9.6)};
    trend.pen = {kGold, unit * 0.7, true};
    out.push_back(trend);
    const Point tip = Add(base, unit * 9.6, -unit * 9.6);
    out.push_back(Polygon(
        {Add(tip, unit * 0.6, -unit * 0.6), Add(tip, -unit * 2.2, -unit * 0.2), Add(tip, unit * 0.2, unit * 2.2)},
        Brush::Solid(kGold)));
    if (named)
        out.push_back(Label({r.x, base.y + unit * 0.6, r.w, unit * 4.4}, kProductName, unit * 3.0, 0xFFFFFFFF));
}

void AddBoxFront(std::vector<Shape>& out, const Rect& face) {
    // With u = face.w / 20 (15 for the box's 300-wide face) the emblem takes a 12u square centred
    // across the face, with the product line and name stacked below it.
    const double u = face.w / 20.0;
    AddEmblem(out, {face.x + u * 4, face.y + u * 2.5, u * 12, u * 12});
    out.push_back(Label({face.x, face.y + u * 15.5, face.w, u * 3}, kProductLine, u * 1.9, 0xFFFFFFFF));
    out.push_back(Label({face.x, face.y + u * 18.3, face.w, u * 4.4}, kProductName, u * 3.2, 0xFFFFFFFF));
    // A band across the foot of the box carries the version.
    const Rect band{face.x, face.Bottom() - u * 4.2, face.w, u * 2.6};
    out.push_back(Filled(Shape::Kind::Rect, band, Brush::Solid(kGold)));
    out.push_back(Label(band, kVersionLine, u * 1.5, 0xFF003A6E));
}

Drawing Box() {
    Drawing d{{542, 542}, {}};
    // Drawn first so it lies beneath the box: a soft radial shadow 460 wide centred at the box's
    // foot.
    Shape shadow = Filled(Shape::Kind::Ellipse, {271 - 230, 505 - 26, 460, 52},
                          Brush::Radial({271, 505}, 230, 0x46000000, 0x00000000));
    d.shapes.push_back(shadow);
    const Rect face{110, 70, 300, 430};
    const double depth = 70, rise = 40;
    // The side and top faces are the front's right and top edges pushed 70 right and 40 up, so the
    // box reaches x = 480 and y = 30 on the 542 canvas.
    const Point tl{face.x, face.y}, tr{face.Right(), face.y}, br{face.Right(), face.Bottom()},
        bl{face.x, face.Bottom()};
    d.shapes.push_back(Polygon({tl, tr, br, bl}, Brush::Linear(tl, 0xFF1A8CD8, br, 0xFF004C8C)));
    d.shapes.push_back(Polygon({tr, Add(tr, depth, -rise), Add(br, depth, -rise), br},
                               Brush::Linear(tr, 0xFF004580, Add(tr, depth, -rise), 0xFF002F5C)));
    d.shapes.push_back(Polygon({tl, Add(tl, depth, -rise), Add(tr, depth, -rise), tr}, Brush::Solid(0xFF5CB3EC)));
    AddBoxFront(d.shapes, face);
    return d;
}

Drawing Logo() {
    Drawing d{{400, 400}, {}};
    AddEmblem(d.shapes, {10, 10, 380, 380});
    return d;
}

Drawing Icon() {
    Drawing d{{256, 256}, {}};
    AddEmblem(d.shapes, {0, 0, 256, 256}, false);
    return d;
}

Drawing Close() {
    Drawing d{{48, 48}, {}};
    // A faint rounded square sits behind two round-capped strokes that cross as an X.
    d.shapes.push_back(Filled(Shape::Kind::RoundRect, {2, 2, 44, 44}, Brush::Solid(0x28FFFFFF), 8));
    for (const auto& [from, to] : {std::pair{Point{15, 15}, Point{33, 33}}, std::pair{Point{33, 15}, Point{15, 33}}}) {
        Shape line;
        line.kind = Shape::Kind::Polyline;
        line.points = {from, to};
        line.pen = {0xFFFFFFFF, 5, true};
        d.shapes.push_back(line);
    }
    return d;
}

constexpr int kSegments = 12;
constexpr int kSegmentStepMs = 80;  // a turn takes a little under a second
constexpr int kBalls = 8;
constexpr int kBallStepMs = 90;

// How many steps position `i` lies behind the head (0 for the head itself).
int Age(int head, int i, int steps) {
    // Wraps with a double modulo so negative differences stay in range: head 2, i 5, steps 12
    // gives (−3 + 12) % 12 = 9.
    return ((head - i) % steps + steps) % steps;
}

Point OnCircle(Point centre, double radius, int i, int steps) {
    // Step 0 is at the top (angle −π/2) and, with y growing downward, rising steps go clockwise.
    const double angle = 2 * std::numbers::pi * i / steps - std::numbers::pi / 2;
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

void AddSegments(Drawing& d, double side, int head, Argb ink) {
    const Point c{side / 2, side / 2};
    // Segments run from half the radius to just short of the edge, stopping thickness/2 early so
    // the round cap stays in the square; e.g. side 48 gives radius 24, inner 12, thickness 4, end
    // at 22.
    const double outer = side / 2, inner = outer * 0.5;
    const double thickness = std::max(2.0, side / 12.0);
    for (int i = 0; i < kSegments; ++i) {
        // Segments behind the head fade step by step, so the bright spot seems to run round the ring.
        Shape s;
        s.kind = Shape::Kind::Polyline;
        s.points = {OnCircle(c, inner, i, kSegments), OnCircle(c, outer - thickness / 2, i, kSegments)};
        // Opacity falls linearly from 1 at the head to 0.15 at age 11.
        s.pen = {Faded(ink, 1.0 - 0.85 * Age(head, i, kSegments) / (kSegments - 1)), thickness, true};
        d.shapes.push_back(s);
    }
}

void AddBalls(Drawing& d, double side, int head, Argb ink) {
    const Point c{side / 2, side / 2};
    // The orbit leaves room for the largest ball, so side 56 gives balls up to radius 8 on a
    // circle of radius 20.
    const double largest = side / 7.0, orbit = side / 2.0 - largest;
    for (int i = 0; i < kBalls; ++i) {
        // Balls behind the head shrink and fade, so the group seems to run clockwise.
        const double share = 1.0 - 0.7 * Age(head, i, kBalls) / (kBalls - 1);
        const Point at = OnCircle(c, orbit, i, kBalls);
        // The head ball has the full radius and the last one, at share 0.3, about 0.62 of it.
        const double r = largest * (0.45 + 0.55 * share);
        d.shapes.push_back(
            Filled(Shape::Kind::Ellipse, {at.x - r, at.y - r, 2 * r, 2 * r}, Brush::Solid(Faded(ink, share))));
    }
}

}  // namespace

Drawing IconDrawing() {
    return Icon();
}

Drawing PictureDrawing(Picture picture) {
    switch (picture) {
        case Picture::Box:
            return Box();
        case Picture::Logo:
            return Logo();
        case Picture::Close:
            return Close();
        case Picture::None:
            break;
    }
    return {};
}

int SpinnerSteps(SpinnerStyle style) {
    return style == SpinnerStyle::Balls ? kBalls : kSegments;
}

int SpinnerStepMs(SpinnerStyle style) {
    return style == SpinnerStyle::Balls ? kBallStepMs : kSegmentStepMs;
}

Drawing SpinnerDrawing(SpinnerStyle style, double side, int head, Argb ink) {
    Drawing d{{side, side}, {}};
    if (style == SpinnerStyle::Balls)
        AddBalls(d, side, head, ink);
    else if (style == SpinnerStyle::Segments)
        AddSegments(d, side, head, ink);
    return d;
}

Drawing ProgressDrawing(Size size, double fraction) {
    Drawing d{size, {}};
    // The track is inset half a pixel so its one-pixel outline stays on the canvas; the fill sits
    // 1.5 inside it, so a 200-wide bar at fraction 0.5 fills 98.5.
    Shape track = Filled(Shape::Kind::RoundRect, {0.5, 0.5, size.w - 1, size.h - 1}, Brush::Solid(0xFFEEF2F6), 3);
    track.pen = {0xFFC8D3DE, 1, false};
    d.shapes.push_back(track);
    const double w = (size.w - 3) * std::clamp(fraction, 0.0, 1.0);
    if (w > 0)
        d.shapes.push_back(
            Filled(Shape::Kind::RoundRect, {1.5, 1.5, w, size.h - 3}, Brush::Solid(theme::kButtonColor), 2));
    return d;
}

Drawing RadioDrawing(Size size, bool checked) {
    Drawing d{size, {}};
    // A 13-wide ring is centred in the size and outlined in the button colour when checked, with a
    // 7-wide dot inside only then.
    constexpr double kDiameter = 13, kDot = 7;
    const Point c{size.w / 2, size.h / 2};
    Shape ring = Filled(Shape::Kind::Ellipse, {c.x - kDiameter / 2, c.y - kDiameter / 2, kDiameter, kDiameter},
                        Brush::Solid(0xFFFFFFFF));
    ring.pen = {checked ? theme::kButtonColor : 0xFF6B7785, 1, false};
    d.shapes.push_back(ring);
    if (checked)
        d.shapes.push_back(Filled(Shape::Kind::Ellipse, {c.x - kDot / 2, c.y - kDot / 2, kDot, kDot},
                                  Brush::Solid(theme::kButtonColor)));
    return d;
}

}  // namespace keplo::wizard::art
