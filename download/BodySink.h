#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "download/OutputStream.h"

namespace keplo::download {

/// Where body bytes go on their way to the target: straight through, or (markup) held in memory up
/// to a limit and written at the end; a markup body larger than the limit is written through from
/// then on, so memory stays bounded.
class BodySink {
  public:
    BodySink(OutputStream& target, std::size_t holdLimit) : target_(target), holdLimit_(holdLimit) {}

    void Put(std::string_view bytes) {
        if (holdLimit_ > 0) {
            if (held_.size() + bytes.size() <= holdLimit_) {
                held_.append(bytes);
                return;
            }
            Finish();
            holdLimit_ = 0;
        }
        target_.Write(bytes.data(), bytes.size());
    }
    /// Writes what is held.
    void Finish() {
        if (!held_.empty())
            target_.Write(held_.data(), held_.size());
        held_.clear();
    }

  private:
    OutputStream& target_;
    std::size_t holdLimit_;
    std::string held_;
};

/// A memory stream that keeps only its first `limit` bytes (the text of a refused answer).
class BoundedText final : public OutputStream {
  public:
    explicit BoundedText(std::size_t limit) : limit_(limit) {}
    int64_t Position() const override { return position_; }
    void Seek(int64_t position) override { position_ = position; }
    int64_t Size() const override { return position_; }
    void SetSize(int64_t) override {}
    void Write(const char* data, std::size_t n) override {
        if (text_.size() < limit_)
            text_.append(data, std::min(n, limit_ - text_.size()));
        position_ += static_cast<int64_t>(n);
    }
    std::string Take() { return std::move(text_); }

  private:
    std::size_t limit_;
    std::string text_;
    int64_t position_ = 0;
};

}  // namespace keplo::download
