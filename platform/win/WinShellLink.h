#pragma once

#include <string_view>

namespace keplo::platform::win {

/// Creates the shell link `link` that starts `target` in the target's folder (its path up to and
/// including the last "\" or ":"). Throws keplo::Error when the link object or one of its two interfaces
/// cannot be had; the results of SetPath, SetWorkingDirectory and Save are not examined.
void CreateShellLink(std::string_view target, std::string_view link);

}  // namespace keplo::platform::win
