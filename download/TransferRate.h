#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace keplo::download {

/// The received speed, smoothed over the last few seconds: the bytes that arrived within a sliding
/// window divided by the window's span. Measured up to "now", so a stalled transfer's speed falls
/// towards zero instead of keeping its last value.
class TransferRate {
  public:
    static constexpr int64_t kWindowMs = 5000;
    /// No speed is given before this much time has been observed.
    static constexpr int64_t kMinSpanMs = 1000;

    void Reset() { samples_.clear(); }
    /// The running total of bytes received, at a time in milliseconds (never decreasing).
    void Add(int64_t nowMs, int64_t totalBytes);
    /// Bytes per second over the window ending at `nowMs`; none before kMinSpanMs were observed.
    std::optional<double> BytesPerSecond(int64_t nowMs) const;

  private:
    struct Sample {
        int64_t ms;
        int64_t bytes;
    };
    std::deque<Sample> samples_;
};

}  // namespace keplo::download
