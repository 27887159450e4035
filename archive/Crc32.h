#pragma once

#include <cstddef>
#include <cstdint>

/// CRC-32 of the ZIP format (polynomial 0xEDB88320, as zlib computes it). Where the build has ISA-L its
/// folding implementation is used, several times faster than zlib's tables.
namespace keplo::archive {

/// Continues `crc` (0 to start) over n bytes.
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, std::size_t n);

/// The CRC of A followed by B from the CRCs of A and B (B being `lengthB` bytes long, less than 2 GiB).
uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint32_t lengthB);

}  // namespace keplo::archive
