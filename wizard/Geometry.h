#pragma once

#include <cmath>
#include <cstdint>

/// Places, sizes and colours of the window, in the units of its tables: device-independent pixels with the
/// origin at the top-left corner, colours as 32-bit ARGB.
namespace keplo::wizard {

using Argb = uint32_t;

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double w = 0;
    double h = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(const Rect&) const = default;

    double Right() const { return x + w; }
    double Bottom() const { return y + h; }
    bool Contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Rect Moved(double dx, double dy) const { return {x + dx, y + dy, w, h}; }
};

/// A place on whole pixels, as a window system takes it. The tables hold a few half-pixel places (a top of
/// 202.5, a left of 451.5): every front-end rounds them the same way, halves up.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const PixelRect&) const = default;
};

inline int ToPixels(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

inline PixelRect ToPixels(const Rect& r) {
    return {ToPixels(r.x), ToPixels(r.y), ToPixels(r.w), ToPixels(r.h)};
}

/// The largest rectangle of the picture's proportions that fits `box`, centred in it (pictures are scaled
/// down into their boxes keeping their aspect ratio).
Rect FitCentred(Size picture, const Rect& box);

/// The largest square centred in `box` (spinners turn in a square whatever their place's proportions).
inline Rect CentredSquare(const Rect& box) {
    const double side = box.w < box.h ? box.w : box.h;
    return {box.x + (box.w - side) / 2, box.y + (box.h - side) / 2, side, side};
}

inline uint8_t AlphaOf(Argb c) {
    return static_cast<uint8_t>(c >> 24);
}
inline uint8_t RedOf(Argb c) {
    return static_cast<uint8_t>(c >> 16);
}
inline uint8_t GreenOf(Argb c) {
    return static_cast<uint8_t>(c >> 8);
}
inline uint8_t BlueOf(Argb c) {
    return static_cast<uint8_t>(c);
}
inline constexpr Argb MakeArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (Argb{a} << 24) | (Argb{r} << 16) | (Argb{g} << 8) | Argb{b};
}
/// The colour with its alpha multiplied by `share` (0 to 1).
Argb Faded(Argb c, double share);

}  // namespace keplo::wizard
