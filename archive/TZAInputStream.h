#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"

namespace keplo::archive {

/// Random-access, read-only view of an archive. ReadAt never moves shared state, so one stream can be
/// read from several threads at once (the extraction pipeline reads ahead on a helper thread).
class TZAInputStream {
  public:
    virtual ~TZAInputStream() = default;

    virtual int64_t Size() const = 0;
    /// Reads up to n bytes at offset; fewer only at the end of the stream.
    virtual std::size_t ReadAt(uint64_t offset, void* buf, std::size_t n) const = 0;
    /// Name used in messages (the file's path).
    virtual const std::string& Name() const = 0;

    /// Reads exactly n bytes or throws keplo::Error ("Read past the end of file").
    void ReadExactAt(uint64_t offset, void* buf, std::size_t n) const;
};

/// An archive file opened for reading.
class TZAFileStream final : public TZAInputStream {
  public:
    TZAFileStream(std::string_view path, platform::FileShare share);

    int64_t Size() const override { return size_; }
    std::size_t ReadAt(uint64_t offset, void* buf, std::size_t n) const override;
    const std::string& Name() const override { return file_.Path(); }

  private:
    platform::File file_;
    int64_t size_;
};

/// An archive held in memory (tests and fuzzing).
class TZAMemoryStream final : public TZAInputStream {
  public:
    explicit TZAMemoryStream(std::vector<uint8_t> data, std::string name = "memory");

    int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
    std::size_t ReadAt(uint64_t offset, void* buf, std::size_t n) const override;
    const std::string& Name() const override { return name_; }

  private:
    std::vector<uint8_t> data_;
    std::string name_;
};

}  // namespace keplo::archive
