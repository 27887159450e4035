/*
 * Follows the download's writes to keep a running hash of the file's leading bytes, counting those
 * bytes and keeping a copy of the last kTail of them. PrepareWriteAt runs before each resumed
 * transfer, Written for each block, Resized when the file is cut, and Finish once at the end; any
 * write the digest cannot follow sets lost_ until the next reset.
 */
#include "download/PackageDigest.h"

#include <algorithm>
#include <cstring>

#include "download/FileDigest.h"

namespace keplo::download {

void PackageDigest::Reset() {
    (void)hash_.Final();
    length_ = 0;
    tail_.clear();
    lost_ = false;
}

bool PackageDigest::PrepareWriteAt(const platform::File& file, int64_t position,
                                   const std::function<bool()>& keepGoing) {
    const auto kept = static_cast<int64_t>(tail_.size());
    // What was hashed must still be on disk, and the rewritten part must lie within the kept tail.
    if (lost_ || length_ > file.Size() || position < length_ - kept)
        Reset();
    if (position <= length_)
        return true;
    // Reads the file from the covered end up to the resume point.
    return HashFileRange(
        file, length_, position, [this](const char* data, std::size_t n) { Take(data, n); }, keepGoing);
}

void PackageDigest::Written(int64_t position, const char* data, std::size_t n) {
    if (lost_ || n == 0)
        return;
    if (position > length_) {
        lost_ = true;  // a gap: bytes the digest never saw
        return;
    }
    // Overlapping bytes must equal the kept tail. Covering 10000 bytes, 5000 written at 8000
    // compare the tail's last 2000 bytes and hash the other 3000.
    const auto behind = static_cast<std::size_t>(length_ - position);
    const std::size_t again = std::min(n, behind);
    if (again > 0) {
        if (behind > tail_.size() || std::memcmp(tail_.data() + (tail_.size() - behind), data, again) != 0) {
            lost_ = true;
            return;
        }
    }
    Take(data + again, n - again);
}

void PackageDigest::Resized(int64_t size) {
    if (size >= length_)
        return;
    // Cutting to zero starts over, cutting into the covered bytes gives up, and growing changes
    // nothing.
    if (size == 0) {
        Reset();
    } else {
        lost_ = true;
    }
}

std::optional<Sha256::Digest> PackageDigest::Finish(int64_t length) {
    std::optional<Sha256::Digest> digest;
    if (!lost_ && length_ == length)
        digest = hash_.Final();
    Reset();
    return digest;
}

void PackageDigest::Take(const char* data, std::size_t n) {
    if (n == 0)
        return;
    hash_.Update(data, n);
    length_ += static_cast<int64_t>(n);
    // Only the last kTail bytes are kept.
    if (n >= kTail) {
        tail_.assign(data + (n - kTail), kTail);
    } else {
        tail_.append(data, n);
        if (tail_.size() > kTail)
            tail_.erase(0, tail_.size() - kTail);
    }
}

}  // namespace keplo::download
