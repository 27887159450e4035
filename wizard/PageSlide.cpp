/*
 * Tracks the visible page and a timed slide between two pages. SlideTo starts a slide, the caller
 * polls Offset to place each page and Advance to learn when the outgoing page can be hidden, and
 * SetActive cuts a slide short.
 */
#include "wizard/PageSlide.h"

#include <algorithm>
#include <utility>

namespace keplo::wizard {

// During a slide from Main to another page, SetActive(Main) reports only that other page as
// hidden, since Main stays visible.
PageSlide::Hidden PageSlide::SetActive(PageId page) {
    Hidden hidden;
    if (to_ != page)
        hidden.first = to_;
    if (from_ && *from_ != page)
        hidden.second = from_;
    from_.reset();
    to_ = page;
    return hidden;
}

bool PageSlide::SlideTo(PageId page, uint64_t nowMs) {
    if (from_ || page == to_)
        return false;
    from_ = to_;
    to_ = page;
    startMs_ = nowMs;
    return true;
}

std::optional<PageId> PageSlide::Advance(uint64_t nowMs) {
    if (!from_ || nowMs - startMs_ < kSlideMs)
        return std::nullopt;
    return std::exchange(from_, std::nullopt);
}

double PageSlide::Progress(uint64_t nowMs) const {
    return std::clamp(static_cast<double>(nowMs - startMs_) / static_cast<double>(kSlideMs), 0.0, 1.0);
}

// With a width of 600, at 150 ms into a slide the incoming page sits at 300 and the outgoing page
// at -300.
std::optional<double> PageSlide::Offset(PageId page, uint64_t nowMs) const {
    if (!from_)
        return page == to_ ? std::optional<double>(0.0) : std::nullopt;
    const double p = Progress(nowMs);
    if (page == to_)
        return width_ * (1.0 - p);
    if (page == *from_)
        return -width_ * p;
    return std::nullopt;
}

}  // namespace keplo::wizard
