#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/MessagePump.h"

namespace keplo::test {

class FakePlatform;

/// A message dispatcher for tests: records every pass of message processing, runs "window events" a
/// test scripts into those passes, and can simulate time on a FakePlatform's tick counter. Install it
/// with platform::ScopedUiDispatcher.
class FakeUiDispatcher : public platform::UiDispatcher {
  public:
    /// The maxWaitMs of every ProcessMessages call, in order (written on the UI thread only).
    std::vector<int> passes;
    /// Runs inside each ProcessMessages with the pass's index (0-based), like a window event would.
    std::function<void(std::size_t pass)> onPass;
    /// Terminating() turns true once this many passes have run (negative: never).
    int terminateAfterPasses = -1;
    /// When set, a pass blocks no real time: it advances clock->tick by its maxWaitMs (at least 1 ms).
    FakePlatform* clock = nullptr;

    std::atomic<int> invokes{0};  ///< InvokeBlocking calls
    std::atomic<int> wakes{0};    ///< Wake calls

    void ProcessMessages(int maxWaitMs) override;
    void InvokeBlocking(const std::function<void()>& fn) override;
    void Wake() override;
    bool Terminating() override;

  private:
    std::mutex mutex_;
    std::mutex invokeMutex_;
    std::condition_variable cv_;
    bool woken_ = false;
};

}  // namespace keplo::test
