#pragma once

#include <cstdint>
#include <functional>

namespace keplo::wizard {

/// Milliseconds on a monotonic clock; tests step a clock of their own.
using Clock = std::function<uint64_t()>;

/// The steady clock of the process.
uint64_t SteadyMilliseconds();

}  // namespace keplo::wizard
