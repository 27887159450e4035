#pragma once

#include <cstddef>
#include <cstdint>

namespace keplo::download {

/// Where a response body goes: a seekable byte sink with a size (a file, or memory in tests).
/// Every failure throws.
class OutputStream {
  public:
    virtual ~OutputStream() = default;
    virtual int64_t Position() const = 0;
    virtual void Seek(int64_t position) = 0;
    virtual int64_t Size() const = 0;
    /// Cuts or extends the stream; the position is kept.
    virtual void SetSize(int64_t size) = 0;
    /// Writes all n bytes at the position and advances it.
    virtual void Write(const char* data, std::size_t n) = 0;
};

}  // namespace keplo::download
