#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/MessagePump.h"

namespace keplo::wizard {

/// The UI thread's message pump of a run without a window: calls that workers make into the UI thread
/// are queued and run by the thread that made the pump when it processes messages, as a window's pump
/// would run them. Nothing is drawn, so nothing else arrives.
class HeadlessDispatcher final : public platform::UiDispatcher {
  public:
    HeadlessDispatcher() = default;
    HeadlessDispatcher(const HeadlessDispatcher&) = delete;
    HeadlessDispatcher& operator=(const HeadlessDispatcher&) = delete;

    void ProcessMessages(int maxWaitMs) override;
    /// Runs `fn` at once on the pump's own thread; from another thread, queues it and waits for it,
    /// passing on what it threw.
    void InvokeBlocking(const std::function<void()>& fn) override;
    void Wake() override;

  private:
    std::thread::id owner_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    bool woken_ = false;
};

}  // namespace keplo::wizard
