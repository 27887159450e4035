/*
 * Runs work from other threads on the thread that built the dispatcher. InvokeBlocking queues a
 * task under mutex_ and waits on a flag of its own, while ProcessMessages, called on that thread,
 * waits on cv_ for a task or a Wake and then drains the queue. A worker stays blocked until the
 * next ProcessMessages call.
 */
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/MessagePump.h"

namespace keplo::test {

/// A dispatcher that behaves like a window's message loop: blocking calls from other threads are queued
/// and run by ProcessMessages on the thread that created the dispatcher (the "UI thread").
class UiThreadDispatcher : public platform::UiDispatcher {
  public:
    std::thread::id uiThread = std::this_thread::get_id();

    void ProcessMessages(int maxWaitMs) override {
        std::unique_lock lock(mutex_);
        // A zero or negative wait only polls, and tasks already queued end the wait at once.
        cv_.wait_for(lock, std::chrono::milliseconds(maxWaitMs > 0 ? maxWaitMs : 0),
                     [this] { return woken_ || !queue_.empty(); });
        woken_ = false;
        while (!queue_.empty()) {
            auto task = std::move(queue_.front());
            queue_.pop_front();
            // The lock is released while a task runs, so the task or other threads can queue more
            // work, which is drained in this same call.
            lock.unlock();
            task();
            lock.lock();
        }
    }

    void InvokeBlocking(const std::function<void()>& fn) override {
        // If the UI thread queued work for itself, it would wait forever for a ProcessMessages
        // that cannot run.
        if (std::this_thread::get_id() == uiThread) {
            fn();
            return;
        }
        std::mutex doneMutex;
        std::condition_variable doneCv;
        bool done = false;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back([&] {
                fn();
                std::lock_guard doneLock(doneMutex);
                done = true;
                doneCv.notify_all();
            });
        }
        cv_.notify_all();
        std::unique_lock doneLock(doneMutex);
        doneCv.wait(doneLock, [&] { return done; });
    }

    void Wake() override {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        cv_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    bool woken_ = false;
};

}  // namespace keplo::test
