/*
 * Lets the core wait on the UI thread while the window keeps working, and lets workers run code on
 * that thread. A worker's call travels through SendMessageW as an Invocation on the worker's own
 * stack. RunInvocation runs the call and marks it as run, and any exception is carried back and
 * rethrown on the worker.
 */
#include "app/win32/WindowUiDispatcher.h"

#include <exception>
#include <utility>

#include "platform/Error.h"

namespace keplo::win32 {
namespace {

struct Invocation {
    const std::function<void()>* fn = nullptr;
    std::exception_ptr error;
    bool ran = false;
};

}  // namespace

// The object must be constructed on the thread that pumps, because that thread's id decides
// whether InvokeBlocking runs inline.
WindowUiDispatcher::WindowUiDispatcher(HWND window, std::function<bool()> endRequested)
    : window_(window),
      uiThread_(::GetCurrentThreadId()),
      wake_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      endRequested_(std::move(endRequested)) {}

void WindowUiDispatcher::Drain() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quitSeen_ = true;  // nobody posts one; should the system, the program is ending
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void WindowUiDispatcher::ProcessMessages(int maxWaitMs) {
    Drain();
    if (maxWaitMs <= 0)
        return;
    const HANDLE wake = wake_.get();
    // If the event could not be made, the wait is on messages alone.
    const DWORD count = wake ? 1 : 0;
    const DWORD r = ::MsgWaitForMultipleObjectsEx(count, wake ? &wake : nullptr, static_cast<DWORD>(maxWaitMs),
                                                  QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    // Only this result means input arrived; a set wake event or the timeout returns without
    // draining.
    if (r == WAIT_OBJECT_0 + count)
        Drain();
}

void WindowUiDispatcher::InvokeBlocking(const std::function<void()>& fn) {
    if (::GetCurrentThreadId() == uiThread_) {
        fn();
        return;
    }
    Invocation call;
    call.fn = &fn;
    ::SendMessageW(window_, kInvokeMessage, 0, reinterpret_cast<LPARAM>(&call));
    // SendMessageW returns without running the call when the window is gone, which leaves ran
    // false.
    if (!call.ran)
        throw Error("The window is closed", "", "a call into the UI thread did not run");
    if (call.error)
        std::rethrow_exception(call.error);
}

LRESULT WindowUiDispatcher::RunInvocation(LPARAM lParam) {
    auto* call = reinterpret_cast<Invocation*>(lParam);
    try {
        (*call->fn)();
    } catch (...) {
        call->error = std::current_exception();
    }
    call->ran = true;
    return 0;
}

void WindowUiDispatcher::Wake() {
    if (wake_)
        ::SetEvent(wake_.get());
}

bool WindowUiDispatcher::Terminating() {
    return quitSeen_ || (endRequested_ && endRequested_());
}

}  // namespace keplo::win32
