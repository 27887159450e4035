#pragma once

#include <string>

namespace keplo::platform {

/// The account name the process runs under (the effective user on POSIX); empty when the host cannot
/// tell.
std::string CurrentUserName();

}  // namespace keplo::platform
