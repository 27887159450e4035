#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace keplo::platform {

/// The processor a Windows module (program, DLL, control) is built for, as its PE header states.
enum class PeMachine {
    Unknown,  ///< not a readable PE image, or built for another processor
    I386,     ///< 0x014c: a 32-bit module
    Amd64,    ///< 0x8664: a 64-bit module
};

/// The offset of the PE header named by a DOS header ("MZ", the offset at 0x3C); nothing when the
/// bytes are too short or do not start with "MZ".
std::optional<uint32_t> PeHeaderOffset(std::span<const uint8_t> dosHeader);

/// The Machine field of the COFF header that follows the "PE\0\0" signature at the start of the bytes.
PeMachine PeMachineAt(std::span<const uint8_t> peHeader);

/// Both steps over a whole image held in memory.
PeMachine ParsePeMachine(std::span<const uint8_t> image);

/// Both steps over a file, reading only its headers; Unknown when the file cannot be read.
PeMachine ReadPeMachine(std::string_view path);

}  // namespace keplo::platform
