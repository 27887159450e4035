#pragma once

#include <functional>

class QObject;

namespace keplo::app {

/// Runs fn in the thread of `context` and returns once it has finished there: inline when called from that
/// thread, otherwise as a blocking queued call. An exception thrown by fn is rethrown to the caller.
void InvokeBlockingOn(QObject* context, const std::function<void()>& fn);

/// Runs fn on the application's GUI thread and returns once it has finished there: inline on that thread,
/// otherwise as a blocking queued call, which runs while the GUI thread processes its events (the core's
/// waits do). An exception thrown by fn is rethrown to the caller.
void RunOnGuiThread(const std::function<void()>& fn);

}  // namespace keplo::app
