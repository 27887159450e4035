#include <atomic>
#include <mutex>

#include "platform/DefaultUiDispatcher.h"
#include "platform/win/WinHandles.h"

namespace keplo::platform {
namespace {

// The calling thread's window messages: dispatched when pending, waited for together with a wake event
// so that the thread blocks instead of spinning.
class MessageLoopDispatcher final : public UiDispatcher {
  public:
    MessageLoopDispatcher() : wake_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

    void ProcessMessages(int maxWaitMs) override {
        Drain();
        if (maxWaitMs <= 0)
            return;
        const HANDLE wake = wake_.get();
        const DWORD r = ::MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr,
                                                      static_cast<DWORD>(maxWaitMs), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (r == WAIT_OBJECT_0 + (wake ? 1 : 0))
            Drain();
    }
    void InvokeBlocking(const std::function<void()>& fn) override {
        std::lock_guard lock(invokeMutex_);
        fn();
    }
    void Wake() override {
        if (wake_)
            ::SetEvent(wake_.get());
    }
    bool Terminating() override { return terminating_.load(); }

  private:
    void Drain() {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                terminating_ = true;  // as the application's own loop would end
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

    win::Handle wake_;  // auto-reset: a Wake() before the wait is not lost
    std::mutex invokeMutex_;
    std::atomic<bool> terminating_{false};
};

}  // namespace

UiDispatcher& DefaultUiDispatcher() {
    static MessageLoopDispatcher& instance = *new MessageLoopDispatcher;
    return instance;
}

}  // namespace keplo::platform
