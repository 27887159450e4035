#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/File.h"

/// The setup executable carries its payload appended to its own file:
///   program image | payload (N bytes, a ZIP archive) | trailer (4 bytes: T = N + 4, signed, little-endian)
namespace keplo::install {

inline constexpr std::size_t kTrailerSize = 4;

/// Where the payload lies inside a setup executable of `fileSize` bytes whose trailer reads `trailer`;
/// nothing when the trailer describes no payload (T <= 4) or more bytes than the file holds.
struct PayloadRange {
    int64_t offset = 0;
    int64_t length = 0;
};
std::optional<PayloadRange> LocatePayload(int64_t fileSize, int32_t trailer);

/// Where the payload of the open setup executable lies, from its trailer; nothing when the file is too short
/// or its trailer describes no payload. Read failures throw keplo::Error.
std::optional<PayloadRange> FindPayload(const platform::File& setup);

/// Copies the payload of the executable `fileName` into `target` from its current position, streamed in
/// pieces. False when the file does not exist or its trailer describes no payload; other failures (open,
/// read, write) throw keplo::Error.
[[nodiscard]] bool ReadPayload(std::string_view fileName, platform::File& target);

/// The pack file the payload is staged to: TempDir + "\Keplo.pack".
std::string PackFilePath(std::string_view tempDir);

/// Stages the payload of `exePath` (the program's own file, by full path) into the pack file under
/// `tempDir`. Never throws: the caller learns the outcome by testing whether the pack file exists. The
/// copy goes to a temporary file renamed over the pack only when complete, so a failure leaves no pack.
void StagePayload(std::string_view exePath, std::string_view tempDir);

}  // namespace keplo::install
