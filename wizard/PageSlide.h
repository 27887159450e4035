#pragma once

#include <cstdint>
#include <optional>

#include "wizard/Controls.h"

namespace keplo::wizard {

/// The page area's six pages, exactly one of them visible, and the horizontal slide of a page change: over
/// 0.3 s the current page moves out to the left while the new page comes in from the right.
class PageSlide {
  public:
    static constexpr uint64_t kSlideMs = 300;

    explicit PageSlide(double width) : width_(width) {}

    /// The page shown, or being slid in.
    PageId Active() const { return to_; }
    bool IsSliding() const { return from_.has_value(); }

    /// Shows the page at once, ending a slide that runs. Returns the page (or pages) no longer visible.
    struct Hidden {
        std::optional<PageId> first, second;
    };
    Hidden SetActive(PageId page);
    /// Starts a slide to the page at `nowMs`. Does nothing, returning false, while a slide runs or when the
    /// page is already the visible one.
    bool SlideTo(PageId page, uint64_t nowMs);
    /// Ends the slide once its time is up; returns the page that slid out when it did.
    std::optional<PageId> Advance(uint64_t nowMs);

    /// Where a page sits at `nowMs`, as a horizontal offset within the page area; nothing for a page that
    /// is not on screen.
    std::optional<double> Offset(PageId page, uint64_t nowMs) const;

  private:
    double Progress(uint64_t nowMs) const;

    double width_;
    PageId to_ = PageId::Main;
    std::optional<PageId> from_;
    uint64_t startMs_ = 0;
};

}  // namespace keplo::wizard
