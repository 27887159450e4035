/*
 * Copies a byte range from one open file into another with copy_file_range. The bytes go to the
 * destination's current position, which each call advances. When the kernel cannot copy between
 * these two files, the rest of the range is handed to the buffered copy.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Error.h"
#include "platform/FileCopy.h"

namespace keplo::platform {

void CopyFileRange(const File& src, uint64_t srcOffset, File& dst, uint64_t length) {
    // The kernel copies page-cache to page-cache (or shares extents) without a trip through user space.
    const int in = static_cast<int>(src.NativeHandle());
    const int out = static_cast<int>(dst.NativeHandle());
    auto inOffset = static_cast<off_t>(srcOffset);
    while (length > 0) {
        // Each call asks for at most 1 GiB (1u << 30 bytes), so a 3 GiB length takes at least
        // three calls; the kernel may also copy less than asked.
        const auto want = static_cast<std::size_t>(std::min<uint64_t>(length, 1u << 30));
        const ssize_t n = ::copy_file_range(in, &inOffset, out, nullptr, want, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // These errors mean the kernel cannot copy between these files. The buffered copy
            // resumes from inOffset, which already stands past every byte copied so far, and takes
            // the remaining length.
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
                CopyFileRangeBuffered(src, static_cast<uint64_t>(inOffset), dst, length);
                return;
            }
            if (errno == ENOSPC)
                throw Error("Cannot write file", dst.Path(), "No space left on device");
            throw Error("Cannot copy file", src.Path(), std::strerror(errno));
        }
        // Zero bytes copied means the source ended before `length` bytes were read.
        if (n == 0)
            throw Error("Unexpected end of file", src.Path(), "");
        length -= static_cast<uint64_t>(n);
    }
}

}  // namespace keplo::platform
