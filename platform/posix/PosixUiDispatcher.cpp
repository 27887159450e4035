#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/DefaultUiDispatcher.h"

namespace keplo::platform {
namespace {

// Without a GUI there are no messages: waiting sleeps until woken or timed out, and calls run inline.
class SleepingDispatcher final : public UiDispatcher {
  public:
    void ProcessMessages(int maxWaitMs) override {
        std::unique_lock lock(mutex_);
        if (maxWaitMs > 0)
            cv_.wait_for(lock, std::chrono::milliseconds(maxWaitMs), [this] { return woken_; });
        woken_ = false;
    }
    void InvokeBlocking(const std::function<void()>& fn) override {
        std::lock_guard lock(invokeMutex_);
        fn();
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
    std::mutex invokeMutex_;
    std::condition_variable cv_;
    bool woken_ = false;
};

}  // namespace

UiDispatcher& DefaultUiDispatcher() {
    static SleepingDispatcher& instance = *new SleepingDispatcher;
    return instance;
}

}  // namespace keplo::platform
