#pragma once

#include <cstdint>
#include <string>

#include "wizard/Geometry.h"

namespace keplo::wizard {

/// Where the toast's bar sits in the window: vertically centred, at the top, or at the bottom.
enum class TToastAlign { Center, Leading, Trailing };

/// A short message drawn over the current page: it fades in over 0.2 s, stays `Delay` seconds after the
/// call, then fades out over 0.2 s and is gone. A new toast replaces a showing one at once, without fading.
/// The front-end draws the bar of the showing toast at the opacity of the moment.
class TToast {
  public:
    static constexpr uint64_t kFadeMs = 200;
    static constexpr double kMargin = 24;              // bar to window sides, and to the top or bottom edge
    static constexpr double kHeightPerTextLine = 1.8;  // bar height per measured text height
    static constexpr double kRadiusPerHeight = 0.15;   // corner radius per bar height

    TToastAlign Align = TToastAlign::Trailing;
    float FontSize = 16;
    Argb FontColor = 0xFFFFFFFF;
    Argb BackColor = 0xFF808080;
    std::string ToastMessage = "Toast";
    float Delay = 2;       ///< seconds from the call until the fade-out starts
    bool IsBlock = false;  ///< the toast layer takes mouse input (false: clicks reach what lies beneath)

    /// A toast is on screen.
    bool IsShowing() const { return showing_; }
    /// Shows ToastMessage from `nowMs` on; `textHeight` is the message measured on one line at FontSize.
    void Show(uint64_t nowMs, double textHeight);
    /// Ends a showing toast at once; nothing happens when none shows.
    void Close() { showing_ = false; }
    /// Ends the toast once its time is up; true when it ended now.
    bool Expire(uint64_t nowMs);

    // The showing toast, as it was shown (later changes of the properties wait for the next Show).
    const std::string& Message() const { return message_; }
    float ShownFontSize() const { return fontSize_; }
    Argb ShownFontColor() const { return fontColor_; }
    Argb ShownBackColor() const { return backColor_; }
    bool Blocks() const { return blocks_; }
    /// Counts the showings, so that a view can tell a replacement from the same toast.
    uint64_t Serial() const { return serial_; }
    /// Opacity of the toast layer at `nowMs`, 0 to 1.
    double Opacity(uint64_t nowMs) const;
    /// The bar within a window of `window` size: the window's width less the margins, 1.8 measured lines high.
    Rect Bar(Size window) const;
    double CornerRadius() const { return kRadiusPerHeight * barHeight_; }

  private:
    bool showing_ = false;
    uint64_t serial_ = 0;
    uint64_t startMs_ = 0;
    uint64_t stayMs_ = 0;
    double barHeight_ = 0;
    std::string message_;
    float fontSize_ = 16;
    Argb fontColor_ = 0;
    Argb backColor_ = 0;
    TToastAlign align_ = TToastAlign::Trailing;
    bool blocks_ = false;
};

}  // namespace keplo::wizard
