#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Starts the stand-in engine as a background service (Linux; POSIX calls, like the engine itself).
namespace keplo::demosetup {

/// Where and how to run one instance.
struct LaunchPlan {
    std::string engineProgram;  ///< the keplo-sqlengine binary
    std::string instance;
    std::string stateFolder;
    std::string saPassword;
    uint16_t ssrpPort = 1434;
    std::vector<uint32_t> adminUids;
};

class EngineLauncher {
  public:
    explicit EngineLauncher(LaunchPlan plan) : plan_(std::move(plan)) {}

    /// Whether the instance answers a look-up on the plan's resolution port already.
    bool AlreadyRunning() const;
    /// Starts the engine in a session of its own, its output going to engine.log in the state
    /// folder, and waits until it reports its ports. Writes engine.pid beside the log. Returns an
    /// empty string on success, or what went wrong.
    std::string Start(std::chrono::milliseconds timeout);

    std::string LogPath() const { return plan_.stateFolder + "/engine.log"; }
    std::string PidPath() const { return plan_.stateFolder + "/engine.pid"; }

  private:
    pid_t Spawn() const;
    std::string WaitReady(pid_t pid, std::chrono::milliseconds timeout) const;

    LaunchPlan plan_;
};

}  // namespace keplo::demosetup
