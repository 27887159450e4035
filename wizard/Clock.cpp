/*
 * Reads the steady clock in whole milliseconds; its origin is unspecified, so only differences
 * between readings mean anything.
 */
#include "wizard/Clock.h"

#include <chrono>

namespace keplo::wizard {

uint64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace keplo::wizard
