/*
 * Progress resets both counters. Otherwise the schedule gives up after maxAttempts_ unproductive
 * failures in a row. The pause doubles per break up to 16 units, then stays at 30; with defaults
 * the sixth break waits 30000 ms.
 */
#include "download/RetrySchedule.h"

namespace keplo::download {

std::optional<int64_t> RetrySchedule::Failed(bool progressed) {
    if (progressed) {
        withoutProgress_ = 0;
        breaks_ = 0;
    } else if (++withoutProgress_ >= maxAttempts_) {
        return std::nullopt;
    }
    ++breaks_;
    // 1, 2, 4, 8, 16, then a steady 30.
    const int64_t units = breaks_ <= 5 ? int64_t{1} << (breaks_ - 1) : 30;
    return units * unitMs_;
}

}  // namespace keplo::download
