/*
 * Computes a toast's timing and geometry from the moment it is shown. Show copies the public
 * properties, the start time and the bar height, and increments the serial. Opacity and Expire
 * measure time from that start. Bar places the bar by the copied alignment.
 */
#include "wizard/TToast.h"

#include <algorithm>
#include <cmath>

namespace keplo::wizard {

void TToast::Show(uint64_t nowMs, double textHeight) {
    showing_ = true;
    ++serial_;
    startMs_ = nowMs;
    // Converts Delay from seconds to milliseconds and clamps negative values to 0; a Delay of 2
    // gives 2000.
    stayMs_ = static_cast<uint64_t>(std::max(0.0, std::round(static_cast<double>(Delay) * 1000.0)));
    barHeight_ = std::round(kHeightPerTextLine * textHeight);
    message_ = ToastMessage;
    fontSize_ = FontSize;
    fontColor_ = FontColor;
    backColor_ = BackColor;
    align_ = Align;
    blocks_ = IsBlock;
}

bool TToast::Expire(uint64_t nowMs) {
    // The toast ends once the stay and the fade-out have both passed. With a Delay of 2, that is
    // 2200 ms after Show.
    if (!showing_ || nowMs - startMs_ < stayMs_ + kFadeMs)
        return false;
    showing_ = false;
    return true;
}

double TToast::Opacity(uint64_t nowMs) const {
    if (!showing_)
        return 0;
    // Fade-in and fade-out both run from the call on, so with a stay shorter than the fade-in the lower of
    // the two wins.
    const double ms = static_cast<double>(nowMs - startMs_);
    const double in = ms / kFadeMs;
    const double out = 1.0 - (ms - static_cast<double>(stayMs_)) / kFadeMs;
    // With a stay of 2000: at 100 ms, in is 0.5; at 1000 ms the result is capped at 1; at 2100 ms,
    // out is 0.5.
    return std::clamp(std::min({in, out, 1.0}), 0.0, 1.0);
}

Rect TToast::Bar(Size window) const {
    const double width = std::max(0.0, window.w - 2 * kMargin);
    double top = 0;
    switch (align_) {
        case TToastAlign::Center:
            // The centred top is floored. For example, a window 400 high with a bar 36 high puts
            // the top at 182, and Trailing would put it at 340.
            top = std::floor((window.h - barHeight_) / 2);
            break;
        case TToastAlign::Leading:
            top = kMargin;
            break;
        case TToastAlign::Trailing:
            top = window.h - kMargin - barHeight_;
            break;
    }
    return {kMargin, top, width, barHeight_};
}

}  // namespace keplo::wizard
