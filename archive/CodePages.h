#pragma once

#include <string>
#include <string_view>

/// The two single-byte code pages the engine treats as the system's: OEM 720 (Arabic DOS, used by old
/// archivers for stored names) and ANSI 1256 (Windows Arabic/Persian). Fixed on every host so that an
/// archive decodes the same everywhere.
namespace keplo::archive::codepage {

/// Converts OEM (720) bytes to ANSI (1256) bytes character by character; a character ANSI cannot hold
/// becomes "?".
std::string OemToAnsi(std::string_view oem);

/// Decodes ANSI (1256) bytes to UTF-8.
std::string AnsiToUtf8(std::string_view ansi);

/// Encodes UTF-8 text in ANSI (1256); a character ANSI cannot hold becomes "?".
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace keplo::archive::codepage
