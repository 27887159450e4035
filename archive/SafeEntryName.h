#pragma once

#include <string_view>

namespace keplo::archive {

/// Decides whether an entry name may be written under the destination folder. Windows rules apply on
/// every host, because a name harmless to one system (".." inside a component, "a\b" on POSIX) escapes on
/// another. `name` uses "\" or "/" separators; a trailing separator marks a folder and is allowed.
/// Unsafe: an empty name; a leading separator (absolute, UNC and device paths); an empty component; ".."
/// components; ":" anywhere (drives and streams); the characters < > " | ? * and control characters;
/// components ending in "." or " " (Windows drops them, turning "..." or ".. " into a parent step);
/// reserved device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$) with or without extension.
bool IsSafeEntryName(std::string_view name);

}  // namespace keplo::archive
