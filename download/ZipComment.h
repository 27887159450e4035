#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/File.h"

namespace keplo::download {

/// The comment of a ZIP archive, as the payload carries its package manifest there: the comment of
/// the end-of-central-directory record whose comment runs exactly to the end of the file. Stricter than
/// an archive reader needs to be, so that bytes after the archive are never taken for a comment.
struct ZipComment {
    static constexpr int64_t kRecordSize = 22;
    static constexpr int64_t kMaxComment = 65535;

    int64_t recordOffset = 0;  ///< where the end-of-central-directory record starts
    std::string text;          ///< the comment's bytes (possibly empty)

    /// The archive's end record and comment; none when the file ends in no such record.
    static std::optional<ZipComment> Find(const platform::File& file);
};

}  // namespace keplo::download
