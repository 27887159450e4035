#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "archive/TZAOutputSink.h"

namespace keplo::archive {

/// The last stage of an entry: refuses output beyond the declared size (before it reaches the sink),
/// keeps the CRC-32, writes to the sink with the disk-full rule, and reports progress.
class TZAEntryWriter {
  public:
    struct Hooks {
        /// A write stored fewer bytes than asked: true to repeat it from where it stopped, false to cancel.
        std::function<bool()> diskFull;
        /// After each write, with the bytes written so far: false to cancel.
        std::function<bool(uint64_t produced)> progress;
    };

    TZAEntryWriter(TZAOutputSink& sink, uint64_t declaredSize, bool computeCrc, Hooks hooks);

    /// Writes n bytes; false when the run was cancelled. Throws TZAEntryDataError when the entry would grow
    /// beyond its declared size; the bytes up to that size are written first.
    [[nodiscard]] bool Write(const uint8_t* data, std::size_t n);

    uint64_t Produced() const { return produced_; }
    uint32_t Crc() const { return crc_; }

  private:
    [[nodiscard]] bool Store(const uint8_t* data, std::size_t n);

    TZAOutputSink& sink_;
    uint64_t declared_;
    bool computeCrc_;
    Hooks hooks_;
    uint64_t produced_ = 0;
    uint32_t crc_ = 0;
};

}  // namespace keplo::archive
