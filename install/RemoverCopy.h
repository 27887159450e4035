#pragma once

#include <cstdint>
#include <string_view>

namespace keplo::install {

/// Writes the program image of the setup executable at `setupPath` (every byte before its payload; the
/// trailer tells where that starts) to `target`: the same program without the installation it carries,
/// which serves as the remover. Written beside the target and renamed into place; executable on POSIX.
/// Returns the bytes written. Throws keplo::Error when the setup carries no payload or a step fails.
int64_t CopyProgramImage(std::string_view setupPath, std::string_view target);

}  // namespace keplo::install
