/*
 * Finds the processor a PE module targets in two steps: PeHeaderOffset takes the header offset
 * from the DOS header, and PeMachineAt checks the signature there and maps the Machine field.
 * ParsePeMachine applies both to an image in memory, and ReadPeMachine reads only 64 DOS bytes and
 * 6 header bytes from a file.
 */
#include "platform/PeMachine.h"

#include <array>

#include "platform/File.h"

namespace keplo::platform {
namespace {

constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kOffsetField = 0x3C;
// "PE\0\0" and the 2-byte Machine field that opens the COFF header.
constexpr std::size_t kSignatureAndMachine = 6;

// Little-endian read; the top byte is widened to uint32_t before the 24-bit shift so that a high
// bit cannot land in the sign bit of int.
uint32_t Le32(std::span<const uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace

std::optional<uint32_t> PeHeaderOffset(std::span<const uint8_t> dosHeader) {
    if (dosHeader.size() < kDosHeaderSize || dosHeader[0] != 'M' || dosHeader[1] != 'Z')
        return std::nullopt;
    return Le32(dosHeader, kOffsetField);
}

PeMachine PeMachineAt(std::span<const uint8_t> peHeader) {
    if (peHeader.size() < kSignatureAndMachine || peHeader[0] != 'P' || peHeader[1] != 'E' || peHeader[2] != 0 ||
        peHeader[3] != 0)
        return PeMachine::Unknown;
    switch (peHeader[4] | (peHeader[5] << 8)) {
        case 0x014c:
            return PeMachine::I386;
        case 0x8664:
            return PeMachine::Amd64;
        default:
            return PeMachine::Unknown;
    }
}

PeMachine ParsePeMachine(std::span<const uint8_t> image) {
    const auto offset = PeHeaderOffset(image);
    // An offset exactly at the end gives an empty span, which PeMachineAt rejects as too short.
    if (!offset || *offset > image.size())
        return PeMachine::Unknown;
    return PeMachineAt(image.subspan(*offset));
}

PeMachine ReadPeMachine(std::string_view path) {
    try {
        const File file = File::Open(path, FileMode::OpenRead);
        std::array<uint8_t, kDosHeaderSize> dos{};
        // The span covers only the bytes actually read, so a file shorter than 64 bytes fails the
        // size check.
        const auto offset = PeHeaderOffset(std::span(dos.data(), file.ReadAt(0, dos.data(), dos.size())));
        if (!offset)
            return PeMachine::Unknown;
        std::array<uint8_t, kSignatureAndMachine> pe{};
        return PeMachineAt(std::span(pe.data(), file.ReadAt(*offset, pe.data(), pe.size())));
    } catch (...) {
        return PeMachine::Unknown;
    }
}

}  // namespace keplo::platform
