#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A child process started directly from an argument vector (no shell), owned by this object: test
/// suites, tools and benchmarks use it to run servers and clients they stop themselves, by this PID.
namespace keplo::platform {

class ChildProcess {
  public:
    struct Exit {
        int code = -1;         ///< exit status, or -1 when ended by a signal
        int signal = 0;        ///< the ending signal, 0 when it exited
        int64_t maxRssKb = 0;  ///< peak resident set size of the child in KiB (0 when unknown)
    };

    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    /// Kills a child that is still running and waits for it.
    ~ChildProcess();

    /// Starts argv[0] (searched on PATH when it has no "/"). stdoutPath/stderrPath, when not empty,
    /// receive the child's output (created or truncated); otherwise the output is inherited.
    static ChildProcess Start(const std::vector<std::string>& argv, const std::string& stdoutPath = "",
                              const std::string& stderrPath = "");

    int64_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0; }
    /// Sends a polite stop request (SIGTERM).
    void Terminate();
    /// Ends the child at once (SIGKILL); the child runs no clean-up.
    void Kill();
    /// Waits for the child to end.
    Exit Wait();
    /// Waits at most timeoutMs; false when the child is still running.
    [[nodiscard]] bool WaitFor(int timeoutMs, Exit& out);

  private:
    int64_t pid_ = 0;
};

}  // namespace keplo::platform
