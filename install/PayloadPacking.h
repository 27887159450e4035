#pragma once

#include <optional>
#include <string_view>

#include "download/PackageManifest.h"

namespace keplo::install {

/// Writes `outPath` as the setup executable `setupPath` followed by the payload `payloadPath` and the
/// 4-byte trailer (payload length + 4, signed little-endian). With a manifest, the payload's archive comment
/// is replaced by the manifest's text on the way (the payload file itself is not changed). The output is
/// written to a temporary file and renamed into place when complete. Throws keplo::Error when an input
/// cannot be read, the payload does not end in a ZIP directory record where a manifest must go, the output
/// cannot be written, or the payload is too large for the trailer.
void WritePackedExecutable(std::string_view outPath, std::string_view setupPath, std::string_view payloadPath,
                           const std::optional<download::PackageManifest>& manifest = std::nullopt);

/// The manifest entry of an engine package file: its name, size and SHA-256 (one streaming read).
download::PackageEntry DescribePackageFile(std::string_view path);

}  // namespace keplo::install
