#pragma once

#include <cstdint>
#include <vector>

#include "archive/TZAInputStream.h"

namespace keplo::archive {

/// Finds a 4-byte little-endian signature in a stream, reading fixed-size buffers that overlap by the
/// signature's length. The buffer is kept between calls, so walking a file hit by hit reads it once.
class TZASignatureScanner {
  public:
    TZASignatureScanner(const TZAInputStream& stream, uint32_t signature, std::size_t bufferSize);

    /// Offset of the first occurrence at or after `from`, or -1.
    int64_t Next(int64_t from);

  private:
    bool Load(int64_t start);

    const TZAInputStream& stream_;
    uint8_t sig_[4];
    std::vector<uint8_t> buf_;
    int64_t bufStart_ = 0;
    std::size_t bufLen_ = 0;
    // Memo of the last answer: no hit in [lastFrom_, lastHit_) (lastHit_ -1: none up to the end).
    int64_t lastFrom_ = -1;
    int64_t lastHit_ = -1;
};

}  // namespace keplo::archive
