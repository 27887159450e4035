#pragma once

#include <optional>
#include <string>

namespace keplo::test {

struct ShortcutInfo {
    std::string target;         ///< host path of the program the shortcut starts
    std::string workingFolder;  ///< host path of the folder it starts in
};

/// Reads back a shortcut made by Platform::CreateShortcut: the shell link itself on Windows, the .desktop
/// launcher beside the .lnk name on POSIX. Nothing when there is none.
std::optional<ShortcutInfo> ReadShortcut(const std::string& link);

#ifdef _WIN32
/// The file's access list holds an entry that gives Everyone full control.
bool EveryoneHasFullControl(const std::string& path);
#endif

}  // namespace keplo::test
