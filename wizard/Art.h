#pragma once

#include <string>
#include <vector>

#include "wizard/Controls.h"

/// The window's pictures as drawings: the product's box and logo, the close icon, the spinners' frames, the
/// progress bar and the radio buttons. Each front-end paints a Drawing with its own 2D painter, so the two
/// show the same picture without image files to ship or keep in step.
namespace keplo::wizard::art {

struct Brush {
    enum class Kind : uint8_t { None, Solid, Linear, Radial };
    Kind kind = Kind::None;
    Argb from = 0;      ///< the colour, or the gradient's first colour
    Argb to = 0;        ///< the gradient's last colour
    Point start;        ///< linear: where `from` is; radial: the centre
    Point end;          ///< linear: where `to` is
    double radius = 0;  ///< radial: where `to` is reached

    static Brush Solid(Argb c) { return {Kind::Solid, c, c, {}, {}, 0}; }
    static Brush Linear(Point start, Argb from, Point end, Argb to) { return {Kind::Linear, from, to, start, end, 0}; }
    static Brush Radial(Point centre, double radius, Argb from, Argb to) {
        return {Kind::Radial, from, to, centre, {}, radius};
    }
};

struct Pen {
    Argb color = 0;  ///< 0: no outline
    double width = 0;
    bool round = false;  ///< round caps and joins
};

struct Shape {
    enum class Kind : uint8_t { Rect, RoundRect, Ellipse, Polygon, Polyline, Text };
    Kind kind = Kind::Rect;
    Rect rect;                  ///< Rect, RoundRect, Ellipse, Text
    double radius = 0;          ///< RoundRect corners
    std::vector<Point> points;  ///< Polygon (closed), Polyline (open)
    Brush brush;
    Pen pen;
    std::string text;  ///< Text: one line centred in `rect`, in `pen.color`
    Font font;
};

/// Shapes in drawing order on a canvas of `size`; a front-end scales the canvas into the control's place.
struct Drawing {
    Size size;
    std::vector<Shape> shapes;
};

/// The pictures of the Image controls: the product box (542 x 542), the logo (400 x 400), the close icon
/// (48 x 48).
Drawing PictureDrawing(Picture picture);

/// The program's icon (256 x 256): the logo's emblem without the product's name, which no icon size
/// could show.
Drawing IconDrawing();

/// One frame of a busy spinner on a square of `side`: `head` is the step the bright mark has reached.
Drawing SpinnerDrawing(SpinnerStyle style, double side, int head, Argb ink);
/// Steps per turn and milliseconds per step of a spinner style.
int SpinnerSteps(SpinnerStyle style);
int SpinnerStepMs(SpinnerStyle style);

/// The progress bar at `size` with `fraction` (0 to 1) of its track filled.
Drawing ProgressDrawing(Size size, double fraction);

/// A radio button at `size`, selected or not.
Drawing RadioDrawing(Size size, bool checked);

}  // namespace keplo::wizard::art
