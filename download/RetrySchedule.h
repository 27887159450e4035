#pragma once

#include <cstdint>
#include <optional>

namespace keplo::download {

/// When a transfer that broke off is tried again: after 1, 2, 4, 8 and 16 units, then every 30 units
/// (a unit is a second in the product); the download gives up after a number of attempts in a row that
/// brought no new byte. Any progress starts the count again.
class RetrySchedule {
  public:
    static constexpr int kDefaultAttempts = 10;
    static constexpr int64_t kDefaultUnitMs = 1000;

    explicit RetrySchedule(int maxAttempts = kDefaultAttempts, int64_t unitMs = kDefaultUnitMs)
        : maxAttempts_(maxAttempts < 1 ? 1 : maxAttempts), unitMs_(unitMs < 1 ? 1 : unitMs) {}

    /// The attempt that just ended brought new bytes.
    void Progress() { failures_ = 0; }
    /// The attempt that just ended failed: the wait in milliseconds before the next one, or none when
    /// the download gives up.
    std::optional<int64_t> Failed();
    /// The number of the next attempt within the current run of attempts without progress (1 first).
    int NextAttempt() const { return failures_ + 1; }
    int MaxAttempts() const { return maxAttempts_; }

  private:
    int maxAttempts_;
    int64_t unitMs_;
    int failures_ = 0;
};

}  // namespace keplo::download
