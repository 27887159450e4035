#include "archive/Crc32.h"

#include <zlib.h>

#include <algorithm>

#ifdef KEPLO_HAVE_ISAL
#include <isa-l/crc.h>
#endif

namespace keplo::archive {

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, std::size_t n) {
#ifdef KEPLO_HAVE_ISAL
    return crc32_gzip_refl(crc, data, n);
#else
    while (n > 0) {
        const std::size_t piece = std::min<std::size_t>(n, 1u << 30);  // zlib takes 32-bit lengths
        crc = static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(piece)));
        data += piece, n -= piece;
    }
    return crc;
#endif
}

uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint32_t lengthB) {
    if (lengthB == 0)
        return crcA;  // zlib would mix in crcB, which for no bytes must be 0
    return static_cast<uint32_t>(crc32_combine(crcA, crcB, static_cast<z_off_t>(lengthB)));
}

}  // namespace keplo::archive
