/*
 * Scans a stream for a 4-byte signature through one reusable buffer and remembers its last answer,
 * so repeated or advancing queries reuse it.
 */
#include "archive/TZASignatureScanner.h"

#include <algorithm>
#include <cstring>

namespace keplo::archive {

TZASignatureScanner::TZASignatureScanner(const TZAInputStream& stream, uint32_t signature, std::size_t bufferSize)
    : stream_(stream), buf_(std::max<std::size_t>(bufferSize, 8)) {
    // Low byte first, the order in which the signature's bytes appear in the little-endian file.
    for (int i = 0; i < 4; ++i)
        sig_[i] = static_cast<uint8_t>(signature >> (8 * i));
}

bool TZASignatureScanner::Load(int64_t start) {
    bufStart_ = start;
    bufLen_ = stream_.ReadAt(static_cast<uint64_t>(start), buf_.data(), buf_.size());
    // Fewer than 4 bytes left cannot hold a signature.
    return bufLen_ >= 4;
}

int64_t TZASignatureScanner::Next(int64_t from) {
    if (from < 0)
        from = 0;
    // A query at or after the last start and not past its hit falls in a gap already known to be
    // empty, so the same answer holds.
    if (lastFrom_ >= 0 && lastFrom_ <= from && (lastHit_ < 0 || lastHit_ >= from))
        return lastHit_;
    lastFrom_ = from;
    int64_t pos = from;
    for (;;) {
        if (pos < bufStart_ || pos + 4 > bufStart_ + static_cast<int64_t>(bufLen_)) {
            if (!Load(pos))
                return lastHit_ = -1;
        }
        const auto begin = buf_.begin() + (pos - bufStart_);
        const auto end = buf_.begin() + static_cast<std::ptrdiff_t>(bufLen_);
        const auto hit = std::search(begin, end, sig_, sig_ + 4);
        if (hit != end)
            return lastHit_ = bufStart_ + (hit - buf_.begin());
        if (bufLen_ < buf_.size())
            return lastHit_ = -1;                             // the stream ended inside this buffer
        // With an 8-byte buffer loaded at 0, the next load starts at 5, so a signature beginning
        // at 5, 6 or 7 is still found whole.
        pos = bufStart_ + static_cast<int64_t>(bufLen_) - 3;  // overlap so a split signature is seen
    }
}

}  // namespace keplo::archive
