#pragma once

#include "download/OutputStream.h"
#include "download/PackageDigest.h"

namespace keplo::download {

/// The download's target stream: writes go to the file, and the digest follows every byte written and
/// every change of size.
class HashingStream final : public OutputStream {
  public:
    HashingStream(OutputStream& target, PackageDigest& digest) : target_(target), digest_(digest) {}

    int64_t Position() const override { return target_.Position(); }
    void Seek(int64_t position) override { target_.Seek(position); }
    int64_t Size() const override { return target_.Size(); }
    void SetSize(int64_t size) override {
        target_.SetSize(size);
        digest_.Resized(size);
    }
    /// A write that fails is not hashed; what it left on disk is read again before the next resume.
    void Write(const char* data, std::size_t n) override {
        const int64_t at = target_.Position();
        target_.Write(data, n);
        digest_.Written(at, data, n);
    }

  private:
    OutputStream& target_;
    PackageDigest& digest_;
};

}  // namespace keplo::download
