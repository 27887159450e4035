#pragma once

#include <string_view>

namespace keplo::install {

/// Writes `outPath` as the setup executable `setupPath` followed by the payload `payloadPath` and the
/// 4-byte trailer (payload length + 4, signed little-endian). The output is written to a temporary file
/// and renamed into place when complete. Throws keplo::Error when an input cannot be read, the output
/// cannot be written, or the payload is too large for the trailer.
void WritePackedExecutable(std::string_view outPath, std::string_view setupPath, std::string_view payloadPath);

}  // namespace keplo::install
