#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win/WinApi.h"

namespace keplo::win32 {

/// The shell's folder chooser (the file dialog in folder mode), titled `prompt` and opening in
/// `startFolder`. The chosen folder's full path; nothing when cancelled or when the system has no such
/// dialog.
std::optional<std::string> PickFolderWithShell(HWND owner, std::string_view prompt, std::string_view startFolder);

}  // namespace keplo::win32
