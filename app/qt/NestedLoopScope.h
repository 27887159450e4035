#pragma once

namespace keplo::app {

/// Marks code that runs window events from inside a handler: a message pump pass of the core's waits or a
/// modal box. While any such scope is open, control is not back in the main loop, so an end request waits.
/// UI thread only.
class NestedLoopScope {
  public:
    NestedLoopScope();
    ~NestedLoopScope();
    NestedLoopScope(const NestedLoopScope&) = delete;
    NestedLoopScope& operator=(const NestedLoopScope&) = delete;

    /// Number of scopes open right now.
    static int Depth();
};

}  // namespace keplo::app
