#pragma once

#include <string_view>

/// Where the system records that it waits for a restart. An engine setup refuses to run while any of them
/// is present, so the setup looks before it writes anything. The same keys serve the POSIX stand-in, whose
/// registry is the file-backed store.
namespace keplo::platform::restart {

/// Files to replace or delete at the next start: a value of the machine hive, present and not empty.
inline constexpr std::string_view kSessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr std::string_view kPendingFileRenames = "PendingFileRenameOperations";
/// Component servicing waits for a restart: the key exists.
inline constexpr std::string_view kServicingKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Component Based Servicing\\RebootPending";
/// Installed updates wait for a restart: the key exists.
inline constexpr std::string_view kUpdateKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\WindowsUpdate\\Auto Update\\RebootRequired";

/// The names PendingRestart() reports.
inline constexpr std::string_view kServicingName = "RebootPending";
inline constexpr std::string_view kUpdateName = "RebootRequired";
/// The POSIX host's own flag file, written by package managers that need a restart.
inline constexpr std::string_view kRebootRequiredFile = "/var/run/reboot-required";

}  // namespace keplo::platform::restart
