#pragma once

#include <string_view>

namespace keplo::platform::posix {

/// Writes one value into a settings file with the rules of ProfileText, creating the file when it is
/// missing. False when it cannot be written: the folder is missing, the file cannot be opened, or the
/// file is read-only (no write bit set), which blocks the write even for root, as the read-only
/// attribute does on Windows. The file is changed in place under an exclusive lock.
[[nodiscard]] bool WriteProfileFile(std::string_view path, std::string_view section, std::string_view key,
                                    std::string_view value);

}  // namespace keplo::platform::posix
