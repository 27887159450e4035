#pragma once

#include <cstdint>
#include <optional>

namespace keplo::download {

/// When a transfer that broke off is tried again: after 1, 2, 4, 8 and 16 units, then every 30 units
/// (a unit is a second in the product), counted from the last attempt that brought new bytes; the
/// download gives up after a number of attempts in a row that brought no new byte.
class RetrySchedule {
  public:
    static constexpr int kDefaultAttempts = 10;
    static constexpr int64_t kDefaultUnitMs = 1000;

    explicit RetrySchedule(int maxAttempts = kDefaultAttempts, int64_t unitMs = kDefaultUnitMs)
        : maxAttempts_(maxAttempts < 1 ? 1 : maxAttempts), unitMs_(unitMs < 1 ? 1 : unitMs) {}

    /// The attempt that just ended failed, after bringing new bytes or not: the pause in milliseconds
    /// before the next one, or none when the download gives up.
    std::optional<int64_t> Failed(bool progressed);
    /// The number of the next attempt, counted from the last one that brought new bytes (1 first).
    int NextAttempt() const { return breaks_ + 1; }

  private:
    int maxAttempts_;
    int64_t unitMs_;
    int withoutProgress_ = 0;  ///< attempts in a row that brought no new byte
    int breaks_ = 0;           ///< failed attempts since the last one that brought new bytes, that one included
};

}  // namespace keplo::download
