#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "download/HttpError.h"
#include "download/OutputStream.h"

namespace keplo::download {

/// Where body bytes go on their way to the target: straight through, or (markup) held in memory up
/// to a limit and written at the end; a markup body larger than the limit is written through from
/// then on, so memory stays bounded. A body is never allowed past its expected length, so a hostile
/// server cannot fill the disk. A whole-file answer to a range request cuts the file at the target's
/// position only when its first byte arrives, so an answer that breaks off before it leaves the file
/// as it was.
class BodySink {
  public:
    struct Options {
        std::size_t holdLimit = 0;  ///< markup held in memory up to this many bytes; 0: none
        int64_t expected = -1;      ///< the body's length when known; more bytes are refused
        bool cutAtFirstByte = false;
    };

    BodySink(OutputStream& target, const Options& options) : target_(target), options_(options) {}

    /// Takes the next bytes of the body. Throws HttpError (BadResponse) for bytes past the expected
    /// length, after writing those up to it.
    void Put(std::string_view bytes) {
        if (options_.cutAtFirstByte && !bytes.empty()) {
            target_.SetSize(target_.Position());
            options_.cutAtFirstByte = false;
        }
        bool tooLong = false;
        if (options_.expected >= 0 && static_cast<int64_t>(bytes.size()) > options_.expected - received_) {
            bytes = bytes.substr(0, static_cast<std::size_t>(options_.expected - received_));
            tooLong = true;
        }
        received_ += static_cast<int64_t>(bytes.size());
        Pass(bytes);
        if (tooLong) {
            Finish();
            throw HttpError(HttpError::Kind::BadResponse, "Response body longer than expected.");
        }
    }
    /// Writes what is held.
    void Finish() {
        if (!held_.empty())
            target_.Write(held_.data(), held_.size());
        held_.clear();
    }
    /// Body bytes taken so far.
    int64_t Received() const { return received_; }

  private:
    void Pass(std::string_view bytes) {
        if (options_.holdLimit > 0) {
            if (held_.size() + bytes.size() <= options_.holdLimit) {
                held_.append(bytes);
                return;
            }
            Finish();
            options_.holdLimit = 0;
        }
        target_.Write(bytes.data(), bytes.size());
    }

    OutputStream& target_;
    Options options_;
    std::string held_;
    int64_t received_ = 0;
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
