#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace keplo::download {

/// Time as the download sees it: a steady clock for the progress and speed updates, and the pause
/// before a retry, which keeps the window responsive and ends early when the user stops. Tests give a
/// simulated clock so that no test waits for real seconds.
class DownloadClock {
  public:
    virtual ~DownloadClock() = default;
    /// Milliseconds since an arbitrary start, never decreasing.
    virtual int64_t NowMs() = 0;
    /// Waits `ms` milliseconds processing window messages; false as soon as `stopped` reports true.
    [[nodiscard]] virtual bool Wait(int64_t ms, const std::function<bool()>& stopped) = 0;
};

/// The steady clock of the host; waits pass through the UI dispatcher (platform::Ui()).
std::shared_ptr<DownloadClock> MakeSteadyClock();

}  // namespace keplo::download
