#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Starting, reaping and finding programs on POSIX.
namespace keplo::platform::posix {

/// Starts `program` (a path, or a bare name looked up on PATH) with the arguments, stdin from /dev/null
/// and default signal handling. The child's pid, or -1 when it could not be started.
pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args);

/// Set once a watched child has ended and has been reaped.
struct ChildExit {
    std::atomic<bool> ended{false};
};

/// Reaps the child on a thread of its own as soon as it ends (so that it never lingers as a zombie that
/// the process list would still show), then sets `ended` and, with `wakeUi`, wakes the UI dispatcher.
std::shared_ptr<const ChildExit> WatchChild(pid_t pid, bool wakeUi);

/// A live (not zombie) process whose name (/proc/N/comm), executable's file name or executable's full
/// path equals `name`, ASCII letters compared without regard to case, every other byte exactly.
bool AnyProcessNamed(std::string_view name);

/// The executables (full paths) of the live processes other than this one whose executable lies in
/// `folder` or below it, symbolic links resolved on both sides.
std::vector<std::string> ProgramsRunningFrom(const std::filesystem::path& folder);

/// A live (not zombie) process has this id.
bool ProcessIdRunning(pid_t pid);

}  // namespace keplo::platform::posix
