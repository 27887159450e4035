#pragma once

#include <cstdint>

namespace keplo::wizard {

/// A timer of the window: once enabled it fires every `Interval` milliseconds, as the window's ticks see
/// the time pass, until it is disabled. Its handler decides what a firing does.
class TTimer {
  public:
    explicit TTimer(uint64_t interval) : Interval(interval) {}

    uint64_t Interval;

    bool Enabled() const { return enabled_; }
    void Enable(uint64_t nowMs) {
        enabled_ = true;
        startMs_ = nowMs;
    }
    void Disable() { enabled_ = false; }
    /// True when an interval has passed at `nowMs`; the next interval starts then.
    bool Due(uint64_t nowMs) {
        if (!enabled_ || nowMs - startMs_ < Interval)
            return false;
        startMs_ = nowMs;
        return true;
    }

  private:
    bool enabled_ = false;
    uint64_t startMs_ = 0;
};

}  // namespace keplo::wizard
