#pragma once

#include <cstdint>
#include <string_view>

/// File times and attributes as archives carry them. A DOS date-time is one 32-bit number, the date in
/// the high 16 bits (day 0-4, month 5-8, years since 1980 9-15) and the time in the low 16 bits
/// (seconds/2 0-4, minutes 5-10, hours 11-15), counted in local time with 2-second resolution.
namespace keplo::platform {

/// Windows attribute bits used by archives.
inline constexpr uint32_t kAttrReadOnly = 0x01;
inline constexpr uint32_t kAttrHidden = 0x02;
inline constexpr uint32_t kAttrSystem = 0x04;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrArchive = 0x20;

/// The file's last-write time as a local DOS date-time (seconds rounded down to even), or -1 when the
/// file cannot be queried or its time lies outside 1980-2107.
int64_t GetFileDosDateTime(std::string_view path);

/// Sets the file's last-write time from a local DOS date-time; creation and access times are left as
/// they are (where the host keeps them). False when the value is no valid date or the file cannot be set.
[[nodiscard]] bool SetFileDosDateTime(std::string_view path, uint32_t dosDateTime);

/// Applies the external attributes of an archive entry to a regular file. Windows: the attribute bits
/// as stored. POSIX: with `unixMode` non-zero its permission bits (0777) become the file's mode (set-id
/// and sticky bits are never applied); then the read-only bit removes every write bit. False on failure.
[[nodiscard]] bool SetFileArchiveAttributes(std::string_view path, uint32_t attributes, uint32_t unixMode);

/// The file carries the read-only attribute (POSIX: its owner has no write permission).
bool IsFileReadOnly(std::string_view path);

/// Makes the file an ordinary writable file again (Windows: normal attributes; POSIX: owner write bit
/// added) so that it can be replaced. False on failure.
[[nodiscard]] bool ClearFileAttributes(std::string_view path);

}  // namespace keplo::platform
