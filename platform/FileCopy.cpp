/*
 * Copies a byte range through one reused buffer, reading at absolute offsets so the position of
 * the source never moves.
 */
#include "platform/FileCopy.h"

#include <algorithm>
#include <vector>

#include "platform/Error.h"

namespace keplo::platform {

void CopyFileRangeBuffered(const File& src, uint64_t srcOffset, File& dst, uint64_t length) {
    constexpr std::size_t kChunk = 1 << 20;
    // The buffer is capped at 1 MiB but shrinks to the length, so a 10-byte copy allocates 10
    // bytes.
    std::vector<char> buf(static_cast<std::size_t>(std::min<uint64_t>(length, kChunk)));
    while (length > 0) {
        const auto want = static_cast<std::size_t>(std::min<uint64_t>(length, buf.size()));
        const std::size_t got = src.ReadAt(srcOffset, buf.data(), want);
        // Any shortfall from ReadAt is taken as the source ending before the range does.
        if (got != want)
            throw Error("Unexpected end of file", src.Path(), "");
        dst.WriteAll(buf.data(), got);
        srcOffset += got;
        length -= got;
    }
}

}  // namespace keplo::platform
