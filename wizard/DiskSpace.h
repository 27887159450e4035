#pragma once

#include <cstdint>
#include <string_view>

/// Disk figures of the options page and the install button's checks.
namespace keplo::wizard {

inline constexpr int64_t kBytesPerMegabyte = 1048576;

/// Whole megabytes of a byte count: divided by 1048576 and rounded to the nearest integer, halves to the
/// even neighbour (2.5 MB and 1.5 MB both give 2). -1 bytes, the figure of a drive that cannot be queried,
/// gives 0.
int64_t ToMegabytes(int64_t bytes);

/// Free bytes for the caller and total bytes of the drive the installation path lies on. A path with a
/// drive letter asks for that drive's root, after making it the current folder for the time of the query
/// (a drive without a medium fails there); a POSIX path ("/opt/") asks for its own volume. Both figures are
/// -1 and the result false when the drive cannot be queried (no such drive, a network path, no medium).
bool GetDriveSpace(std::string_view path, int64_t& freeBytes, int64_t& totalBytes);

}  // namespace keplo::wizard
