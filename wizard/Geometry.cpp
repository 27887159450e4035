/*
 * Scales a picture into a box and fades a colour's alpha.
 */
#include "wizard/Geometry.h"

#include <algorithm>

namespace keplo::wizard {

Rect FitCentred(Size picture, const Rect& box) {
    if (picture.w <= 0 || picture.h <= 0)
        return {box.x + box.w / 2, box.y + box.h / 2, 0, 0};
    // Example: a 400×200 picture in a 200×200 box takes scale 0.5, giving 200×100 placed 50 down.
    const double scale = std::min(box.w / picture.w, box.h / picture.h);
    const double w = picture.w * scale;
    const double h = picture.h * scale;
    return {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
}

Argb Faded(Argb c, double share) {
    // Alpha 255 at share 0.5 gives 127.5, which lround makes 128.
    const double a = AlphaOf(c) * std::clamp(share, 0.0, 1.0);
    return MakeArgb(static_cast<uint8_t>(std::lround(a)), RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace keplo::wizard
