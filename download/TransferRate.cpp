#include "download/TransferRate.h"

namespace keplo::download {

void TransferRate::Add(int64_t nowMs, int64_t totalBytes) {
    if (!samples_.empty() && samples_.back().ms == nowMs) {
        samples_.back().bytes = totalBytes;
    } else {
        samples_.push_back({nowMs, totalBytes});
    }
    // Keep one sample at or before the window's start as its base; older ones are of no use.
    while (samples_.size() > 2 && samples_[1].ms <= nowMs - kWindowMs)
        samples_.pop_front();
}

std::optional<double> TransferRate::BytesPerSecond(int64_t nowMs) const {
    if (samples_.empty())
        return std::nullopt;
    // The base: the latest sample at or before the window's start, else the oldest one.
    const Sample* base = &samples_.front();
    for (const Sample& s : samples_) {
        if (s.ms > nowMs - kWindowMs)
            break;
        base = &s;
    }
    const int64_t span = nowMs - base->ms;
    if (span < kMinSpanMs)
        return std::nullopt;
    return static_cast<double>(samples_.back().bytes - base->bytes) * 1000.0 / static_cast<double>(span);
}

}  // namespace keplo::download
