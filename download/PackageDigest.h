#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "download/crypto/PipelinedSha256.h"
#include "download/crypto/Sha256.h"
#include "platform/File.h"

namespace keplo::download {

/// The SHA-256 of a package file's leading bytes, computed while the download writes them, so that a
/// complete download is never read again to be checked.
///
/// A hash cannot step back, yet every attempt rewrites the last 4096 bytes before it goes on. The
/// digest therefore covers the bytes in the order they were first written and keeps a copy of the last
/// 4096 of them: bytes written again must equal that copy, or the file is no longer what was hashed and
/// the digest gives up (the caller then reads the finished file once). A partial file left by an earlier
/// run has no digest in memory: before the transfer resumes, the digest reads that prefix from disk,
/// once, up to the resume point; the rewound tail is not trusted and is hashed as it arrives again.
class PackageDigest {
  public:
    /// How much of the covered end is kept to compare against bytes written again.
    static constexpr std::size_t kTail = 4096;

    void Reset();
    /// Makes the digest cover exactly the first `position` bytes of `file` before writing resumes there:
    /// starts afresh when it cannot, and reads what it lacks from the file in blocks, calling
    /// `keepGoing` between them. False when `keepGoing` said stop (the digest stays consistent).
    [[nodiscard]] bool PrepareWriteAt(const platform::File& file, int64_t position,
                                      const std::function<bool()>& keepGoing);
    /// `n` bytes were written at `position`.
    void Written(int64_t position, const char* data, std::size_t n);
    /// The file was cut (or extended) to `size`.
    void Resized(int64_t size);

    /// The bytes covered so far.
    int64_t Length() const { return length_; }
    /// False once the file was written in a way the digest cannot follow.
    bool Intact() const { return !lost_; }
    /// The digest of exactly the first `length` bytes, or none when the digest covers anything else or
    /// gave up. Starts afresh afterwards.
    std::optional<Sha256::Digest> Finish(int64_t length);

  private:
    void Take(const char* data, std::size_t n);

    PipelinedSha256 hash_;
    int64_t length_ = 0;
    std::string tail_;
    bool lost_ = false;
};

}  // namespace keplo::download
