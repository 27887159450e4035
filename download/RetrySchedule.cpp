#include "download/RetrySchedule.h"

namespace keplo::download {

std::optional<int64_t> RetrySchedule::Failed() {
    ++failures_;
    if (failures_ >= maxAttempts_)
        return std::nullopt;
    // 1, 2, 4, 8, 16, then a steady 30.
    const int64_t units = failures_ <= 5 ? int64_t{1} << (failures_ - 1) : 30;
    return units * unitMs_;
}

}  // namespace keplo::download
