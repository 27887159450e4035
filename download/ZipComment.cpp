/*
 * Reads at most the last 22 + 65535 bytes of the file and scans backwards for an
 * end-of-central-directory signature whose comment length fills the rest of the file exactly. A
 * file shorter than one record, a read that ends early, or no matching record gives none.
 */
#include "download/ZipComment.h"

#include <algorithm>
#include <vector>

namespace keplo::download {

std::optional<ZipComment> ZipComment::Find(const platform::File& file) {
    const int64_t size = file.Size();
    const int64_t tailSize = std::min(size, kRecordSize + kMaxComment);
    if (tailSize < kRecordSize)
        return std::nullopt;
    std::vector<unsigned char> tail(static_cast<std::size_t>(tailSize));
    const int64_t tailStart = size - tailSize;
    std::size_t got = 0;
    while (got < tail.size()) {
        // ReadAt may return fewer bytes than asked, so this loops; 0 means the file ended early.
        const std::size_t n = file.ReadAt(static_cast<uint64_t>(tailStart) + got, tail.data() + got, tail.size() - got);
        if (n == 0)
            return std::nullopt;
        got += n;
    }
    // The record nearest the end whose comment length reaches exactly to the end of the file.
    for (auto at = static_cast<int64_t>(tail.size()) - kRecordSize; at >= 0; --at) {
        const unsigned char* r = tail.data() + at;
        if (r[0] != 'P' || r[1] != 'K' || r[2] != 5 || r[3] != 6)
            continue;
        // The comment length is a little-endian 16-bit value at offset 20 of the record.
        const int64_t length = r[20] | (r[21] << 8);
        if (at + kRecordSize + length != tailSize)
            continue;
        ZipComment c;
        c.recordOffset = tailStart + at;
        c.text.assign(reinterpret_cast<const char*>(r + kRecordSize), static_cast<std::size_t>(length));
        return c;
    }
    return std::nullopt;
}

}  // namespace keplo::download
