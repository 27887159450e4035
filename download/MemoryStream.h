/*
 * Holds the bytes in a std::string with a separate position, which may lie past the end; a write
 * there grows the string and fills any gap with zero bytes.
 */
#pragma once

#include <algorithm>
#include <string>

#include "download/OutputStream.h"

namespace keplo::download {

/// An OutputStream kept in memory (error bodies, tests).
class MemoryStream final : public OutputStream {
  public:
    int64_t Position() const override { return position_; }
    // Negative positions clamp to 0.
    void Seek(int64_t position) override { position_ = std::max<int64_t>(position, 0); }
    int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
    // The position is left alone, even when it now lies past the new size.
    void SetSize(int64_t size) override { data_.resize(static_cast<std::size_t>(std::max<int64_t>(size, 0))); }
    void Write(const char* data, std::size_t n) override {
        const auto at = static_cast<std::size_t>(position_);
        // At position 10 on empty data, writing 3 bytes gives size 13, with bytes 0 to 9 zero.
        if (data_.size() < at + n)
            data_.resize(at + n);
        std::copy(data, data + n, data_.begin() + static_cast<std::ptrdiff_t>(at));
        position_ += static_cast<int64_t>(n);
    }

    const std::string& Data() const { return data_; }
    std::string& Data() { return data_; }

  private:
    std::string data_;
    int64_t position_ = 0;
};

}  // namespace keplo::download
