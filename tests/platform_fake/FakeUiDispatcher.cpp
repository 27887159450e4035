/*
 * Records each message-processing pass and runs the scripted per-pass callback. It then either
 * advances a fake clock or waits on a condition variable until Wake or the time-out.
 * InvokeBlocking runs callbacks one at a time under its own mutex. Terminating compares the number
 * of passes run with a limit.
 */
#include "tests/platform_fake/FakeUiDispatcher.h"

#include <chrono>

#include "tests/platform_fake/FakePlatform.h"

namespace keplo::test {

void FakeUiDispatcher::ProcessMessages(int maxWaitMs) {
    const std::size_t index = passes.size();
    passes.push_back(maxWaitMs);
    if (onPass)
        onPass(index);
    // With a clock, no real wait happens and Wake has no effect; a wait of 0 still costs 1 tick,
    // so polling loops make progress.
    if (clock) {
        // Simulated time: the pass "blocks" exactly as long as it was allowed to.
        clock->AdvanceTicks(static_cast<uint32_t>(maxWaitMs > 0 ? maxWaitMs : 1));
        return;
    }
    if (maxWaitMs <= 0)
        return;
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::milliseconds(maxWaitMs), [this] { return woken_; });
    // Clearing the flag stops one Wake from ending every later pass early; a Wake that arrives
    // before the wait still ends it at once.
    woken_ = false;
}

void FakeUiDispatcher::InvokeBlocking(const std::function<void()>& fn) {
    std::lock_guard lock(invokeMutex_);
    ++invokes;
    fn();
}

void FakeUiDispatcher::Wake() {
    ++wakes;
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    cv_.notify_all();
}

bool FakeUiDispatcher::Terminating() {
    return terminateAfterPasses >= 0 && passes.size() >= static_cast<std::size_t>(terminateAfterPasses);
}

}  // namespace keplo::test
