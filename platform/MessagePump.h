#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

/// How the core keeps the window responsive while it waits. The GUI installs a dispatcher that runs
/// the toolkit's event loop; without one (tools, core tests) waiting just sleeps and calls run inline.
namespace keplo::platform {

class UiDispatcher {
  public:
    virtual ~UiDispatcher() = default;
    /// Processes pending window messages, blocking at most maxWaitMs for new ones to arrive (0: only
    /// what is pending). Called on the UI thread.
    virtual void ProcessMessages(int maxWaitMs) = 0;
    /// Runs fn on the UI thread and returns once it has finished there (called from a worker thread).
    virtual void InvokeBlocking(const std::function<void()>& fn) = 0;
    /// Wakes a ProcessMessages that is blocked waiting (called from any thread).
    virtual void Wake() = 0;
    /// The application has been told to end (a quit request was seen while processing messages). Program
    /// waits (RunAndWait) stop early then; WaitWithMessages and worker waits do not look at it.
    virtual bool Terminating() { return false; }
};

/// The dispatcher in force (a sleeping default unless the GUI or a test installed one).
UiDispatcher& Ui();
/// Installs a dispatcher; nullptr restores the default. Returns the previous one (nullptr for the default).
UiDispatcher* SetUiDispatcher(UiDispatcher* dispatcher);

/// Installs a dispatcher for the lifetime of the guard, restoring the previous one afterwards.
class ScopedUiDispatcher {
  public:
    explicit ScopedUiDispatcher(UiDispatcher& dispatcher) : previous_(SetUiDispatcher(&dispatcher)) {}
    ~ScopedUiDispatcher() { SetUiDispatcher(previous_); }
    ScopedUiDispatcher(const ScopedUiDispatcher&) = delete;
    ScopedUiDispatcher& operator=(const ScopedUiDispatcher&) = delete;

  private:
    UiDispatcher* previous_;
};

/// A pause that keeps the window responsive: processes messages until `milliseconds` have passed on
/// the tick counter (unsigned 32-bit difference, so the counter's wrap is harmless). Zero or negative
/// returns after one pass. The thread sleeps between messages instead of spinning.
void WaitWithMessages(int32_t milliseconds);

/// The wait of a program started with RunAndWait: passes of message processing until `ended` reports
/// true or the application is terminating, checked after each pass. A pass blocks until a message, a
/// Wake() (the program's end wakes the UI thread) or a short time-out, so the thread does not spin.
void PumpUntilEnded(const std::function<bool()>& ended);

/// Waits, processing messages, while a process of the given file name runs: each pass waits 500 ms
/// with WaitWithMessages and processes messages once more.
void WaitWhileProcessExists(std::string_view name);

}  // namespace keplo::platform
