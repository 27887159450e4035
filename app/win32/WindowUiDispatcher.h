#pragma once

#include <functional>

#include "platform/MessagePump.h"
#include "platform/win/WinHandles.h"

namespace keplo::win32 {

/// The core's message pump for the setup window. Waits on the UI thread run the thread's messages and
/// block in MsgWaitForMultipleObjectsEx between them; a worker's blocking call into the UI thread is a
/// message sent to the window, run by its window procedure, so it runs while the UI thread pumps (a nested
/// wait, a message box) and never behind its back.
class WindowUiDispatcher final : public platform::UiDispatcher {
  public:
    /// The message the window hands to RunInvocation.
    static constexpr UINT kInvokeMessage = WM_APP + 1;

    /// `endRequested` answers Terminating(): program waits stop early once the end was requested.
    WindowUiDispatcher(HWND window, std::function<bool()> endRequested);

    void ProcessMessages(int maxWaitMs) override;
    /// Inline on the UI thread; from another thread through the window. An exception thrown by fn is
    /// rethrown to the caller.
    void InvokeBlocking(const std::function<void()>& fn) override;
    void Wake() override;
    bool Terminating() override;

    /// The window's handler of kInvokeMessage: runs the call a worker sent.
    static LRESULT RunInvocation(LPARAM call);

  private:
    void Drain();

    HWND window_;
    DWORD uiThread_;
    platform::win::Handle wake_;  // auto-reset: a Wake() that comes before the wait is not lost
    std::function<bool()> endRequested_;
    bool quitSeen_ = false;
};

}  // namespace keplo::win32
