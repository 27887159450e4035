/*
 * Positional reads over an archive held in a file or in memory. ReadAt clips a read to the size
 * and returns fewer bytes, or 0 at or past the end, rather than failing. ReadExactAt turns any
 * short read into an error naming the stream. For example, size 100, offset 90 and n = 20 return
 * 10 bytes.
 */
#include "archive/TZAInputStream.h"

#include <algorithm>
#include <cstring>

#include "platform/Error.h"

namespace keplo::archive {

void TZAInputStream::ReadExactAt(uint64_t offset, void* buf, std::size_t n) const {
    if (ReadAt(offset, buf, n) != n)
        throw Error("Read past the end of file", Name(), "");
}

TZAFileStream::TZAFileStream(std::string_view path, platform::FileShare share)
    : file_(platform::File::Open(path, platform::FileMode::OpenRead, share)), size_(file_.Size()) {}

std::size_t TZAFileStream::ReadAt(uint64_t offset, void* buf, std::size_t n) const {
    // The archive is opened without write sharing: its size cannot change while it is open.
    if (offset >= static_cast<uint64_t>(size_))
        return 0;
    // The size is taken once when the file is opened and is reused for every clip.
    n = static_cast<std::size_t>(std::min<uint64_t>(n, static_cast<uint64_t>(size_) - offset));
    return file_.ReadAt(offset, buf, n);
}

TZAMemoryStream::TZAMemoryStream(std::vector<uint8_t> data, std::string name)
    : data_(std::move(data)), name_(std::move(name)) {}

std::size_t TZAMemoryStream::ReadAt(uint64_t offset, void* buf, std::size_t n) const {
    if (offset >= data_.size())
        return 0;
    n = static_cast<std::size_t>(std::min<uint64_t>(n, data_.size() - offset));
    if (n != 0)
        std::memcpy(buf, data_.data() + offset, n);
    return n;
}

}  // namespace keplo::archive
