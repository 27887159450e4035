#pragma once

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/MessagePump.h"

namespace keplo::test {

/// A message pump for tests without a toolkit: each pass runs what the test queued for "the next
/// message" (once) and what other threads posted, then waits briefly. A blocking call from another thread
/// runs on the thread that made the pump, at its next pass.
class TestPump final : public platform::UiDispatcher {
  public:
    std::function<void()> nextMessage;
    std::function<void()> everyPass;  ///< runs at each pass (time passing, say)
    int passes = 0;

    /// Queues `fn` to run on the UI thread at the next pass (any thread).
    void Post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(fn));
    }

    void ProcessMessages(int maxWaitMs) override {
        ++passes;
        if (everyPass)
            everyPass();
        if (auto fn = std::exchange(nextMessage, nullptr))
            fn();
        std::deque<std::function<void()>> posted;
        {
            std::lock_guard lock(mutex_);
            posted.swap(posted_);
        }
        for (auto& fn : posted)
            fn();
        if (maxWaitMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void InvokeBlocking(const std::function<void()>& fn) override {
        if (std::this_thread::get_id() == owner_) {
            fn();
            return;
        }
        std::promise<void> done;
        Post([&] {
            try {
                fn();
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        });
        done.get_future().get();
    }
    void Wake() override {}

  private:
    std::thread::id owner_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace keplo::test
