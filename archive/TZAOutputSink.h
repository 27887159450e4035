#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/File.h"

namespace keplo::archive {

/// Where the bytes of an entry go. Write returns how many bytes were stored; fewer than asked means the
/// medium is full.
class TZAOutputSink {
  public:
    virtual ~TZAOutputSink() = default;
    virtual std::size_t Write(const uint8_t* data, std::size_t n) = 0;
};

/// Writes straight through an open file's handle, in pieces small enough that the copy into the system's
/// file cache reads data still in the processor's cache (one large write per megabyte is much slower).
class TZAFileSink final : public TZAOutputSink {
  public:
    explicit TZAFileSink(platform::File& file) : file_(file) {}
    std::size_t Write(const uint8_t* data, std::size_t n) override {
        std::size_t done = 0;
        while (done < n) {
            const std::size_t piece = std::min<std::size_t>(n - done, 32768);
            const std::size_t w = file_.Write(data + done, piece);
            done += w;
            if (w < piece)
                break;
        }
        return done;
    }

  private:
    platform::File& file_;
};

/// Collects the bytes in memory, storing at most `capacity` of them in total.
class TZAMemorySink final : public TZAOutputSink {
  public:
    explicit TZAMemorySink(std::size_t capacity = SIZE_MAX) : capacity_(capacity) {}
    std::size_t Write(const uint8_t* data, std::size_t n) override {
        const std::size_t room = capacity_ - bytes_.size();
        const std::size_t take = n < room ? n : room;
        bytes_.insert(bytes_.end(), data, data + take);
        return take;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    void Clear() { bytes_.clear(); }

  private:
    std::size_t capacity_;
    std::vector<uint8_t> bytes_;
};

}  // namespace keplo::archive
