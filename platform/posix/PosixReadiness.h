#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// The POSIX stand-ins of the readiness checks: the block device's physical block size from sysfs, the
/// restart flags (the host's own flag file, and the Windows indicators in the file-backed registry), and
/// the kernel's description of the system.
namespace keplo::platform::posix {

/// The physical block size sysfs reports for the block device `major`:`minor` under `sysRoot` ("/sys"):
/// the device's own queue, or for a partition its disk's. Nothing when sysfs has no such device.
std::optional<int64_t> SysfsPhysicalBlockSize(const std::filesystem::path& sysRoot, unsigned major, unsigned minor);

/// The physical block size of the block device holding `path` (its nearest existing folder). Nothing for
/// a file system on no block device (tmpfs, overlay) or a path that does not resolve.
std::optional<int64_t> PhysicalBlockSizeOf(std::string_view path);

/// A registry value in its .reg text form holds something: a string that is not empty, or binary and
/// multi-string data with a byte that is not zero.
bool RawValueHasData(std::string_view raw);

/// The first restart indicator found: `flagFile` when it exists, then the registry store's indicators
/// under `registryRoot`. Empty when none is there.
std::string PendingRestartIndicator(const std::filesystem::path& flagFile, const std::string& registryRoot);

/// "Linux 6.1.0-18-amd64 x86_64 (Debian GNU/Linux 12 (bookworm))", from uname and os-release.
std::string DescribeSystem();

}  // namespace keplo::platform::posix
