#pragma once

#include <QObject>
#include <atomic>
#include <functional>

#include "platform/MessagePump.h"

namespace keplo::app {

class ApplicationEnd;

/// The core's message pump on Qt: waits in the core (workers, program waits, pauses) run the window's
/// events through this object, so the window stays responsive while the core blocks the UI thread.
/// Create it on the UI thread and install it with platform::SetUiDispatcher.
class QtUiDispatcher final : public QObject, public platform::UiDispatcher {
    Q_OBJECT
  public:
    /// `end`, when given, answers Terminating(): an end request makes program waits stop early.
    explicit QtUiDispatcher(const ApplicationEnd* end = nullptr, QObject* parent = nullptr);

    /// Runs every pending event, then, when maxWaitMs > 0 and nothing woke it meanwhile, blocks until the
    /// next event, a Wake() or maxWaitMs, whichever comes first, and runs what arrived.
    void ProcessMessages(int maxWaitMs) override;
    /// Runs fn on the UI thread and returns once it has finished; inline when called on the UI thread.
    /// An exception thrown by fn is rethrown to the caller.
    void InvokeBlocking(const std::function<void()>& fn) override;
    /// Thread-safe: ends a blocked ProcessMessages early.
    void Wake() override;
    /// An end of the application has been requested.
    bool Terminating() override;

  private:
    const ApplicationEnd* end_;
    std::atomic<bool> woken_{false};
};

}  // namespace keplo::app
