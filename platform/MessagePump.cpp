#include "platform/MessagePump.h"

#include <atomic>
#include <string_view>

#include "platform/DefaultUiDispatcher.h"
#include "platform/Platform.h"

namespace keplo::platform {
namespace {

std::atomic<UiDispatcher*> g_dispatcher{nullptr};

}  // namespace

UiDispatcher& Ui() {
    UiDispatcher* d = g_dispatcher.load();
    return d ? *d : DefaultUiDispatcher();
}

UiDispatcher* SetUiDispatcher(UiDispatcher* dispatcher) {
    return g_dispatcher.exchange(dispatcher);
}

void WaitWithMessages(int32_t milliseconds) {
    Platform& p = Current();
    const uint32_t start = p.TickCount();
    for (;;) {
        // The elapsed time is taken before the pass and decides after it, so a pass always follows the
        // last tick reading; unsigned subtraction keeps the counter's wrap harmless.
        const auto elapsed = static_cast<int64_t>(p.TickCount() - start);
        const int64_t remaining = static_cast<int64_t>(milliseconds) - elapsed;
        // Block until a message arrives or the time is up instead of spinning.
        Ui().ProcessMessages(remaining > 0 ? static_cast<int>(remaining) : 0);
        if (static_cast<int64_t>(milliseconds) <= elapsed)
            break;
    }
}

void PumpUntilEnded(const std::function<bool()>& ended) {
    // A dispatcher that misses a wake-up still notices the end within this time.
    constexpr int kMaxBlockMs = 250;
    do {
        Ui().ProcessMessages(kMaxBlockMs);
    } while (!ended() && !Ui().Terminating());
}

void WaitWhileProcessExists(std::string_view name) {
    while (Current().ProcessExists(name)) {
        WaitWithMessages(500);
        Ui().ProcessMessages(0);
    }
}

}  // namespace keplo::platform
