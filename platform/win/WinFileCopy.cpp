/*
 * Copies a byte range between two open files; on Windows this always goes through the buffered
 * copy.
 */
#include "platform/FileCopy.h"

namespace keplo::platform {

void CopyFileRange(const File& src, uint64_t srcOffset, File& dst, uint64_t length) {
    CopyFileRangeBuffered(src, srcOffset, dst, length);
}

}  // namespace keplo::platform
