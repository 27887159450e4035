#pragma once

#include <functional>

namespace keplo::app {

/// Runs fn on the application's GUI thread and returns once it has finished there: inline on that thread,
/// otherwise as a blocking queued call, which runs while the GUI thread processes its events (the core's
/// waits do). An exception thrown by fn is rethrown to the caller.
void RunOnGuiThread(const std::function<void()>& fn);

}  // namespace keplo::app
