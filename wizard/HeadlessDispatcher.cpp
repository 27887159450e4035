/*
 * Runs closures that other threads queue on the thread that built the dispatcher, at each
 * ProcessMessages; InvokeBlocking waits for its own closure, and Wake only cuts a pump's wait
 * short.
 */
#include "wizard/HeadlessDispatcher.h"

#include <chrono>
#include <exception>
#include <future>

namespace keplo::wizard {

void HeadlessDispatcher::ProcessMessages(int maxWaitMs) {
    std::deque<std::function<void()>> calls;
    {
        std::unique_lock lock(mutex_);
        if (maxWaitMs > 0)
            cv_.wait_for(lock, std::chrono::milliseconds(maxWaitMs), [this] { return woken_ || !queue_.empty(); });
        woken_ = false;
        // Swapped out under the lock so the calls run unlocked: a call may queue another, which
        // waits for the next pump.
        calls.swap(queue_);
    }
    for (std::function<void()>& call : calls)
        call();
}

void HeadlessDispatcher::InvokeBlocking(const std::function<void()>& fn) {
    if (std::this_thread::get_id() == owner_) {
        fn();
        return;
    }
    std::promise<void> done;
    {
        std::lock_guard lock(mutex_);
        // The references stay valid because this thread blocks below until the closure has run.
        queue_.emplace_back([&fn, &done] {
            try {
                fn();
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        });
    }
    cv_.notify_all();
    done.get_future().get();
}

void HeadlessDispatcher::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    cv_.notify_all();
}

}  // namespace keplo::wizard
