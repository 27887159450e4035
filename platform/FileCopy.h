#pragma once

#include <cstdint>

#include "platform/File.h"

namespace keplo::platform {

/// Copies `length` bytes starting at `srcOffset` of `src` to the position of `dst`, advancing it. Uses the
/// host's in-kernel copy where available and a bounded buffer otherwise, so memory use does not depend on
/// the length. Throws keplo::Error when the source is shorter than asked or a write fails.
void CopyFileRange(const File& src, uint64_t srcOffset, File& dst, uint64_t length);

/// The portable buffered copy behind CopyFileRange (1 MiB buffer).
void CopyFileRangeBuffered(const File& src, uint64_t srcOffset, File& dst, uint64_t length);

}  // namespace keplo::platform
