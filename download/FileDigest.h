#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "download/crypto/Sha256.h"
#include "platform/File.h"

/// Streaming reads of a file for its SHA-256: the whole file (a package beside the setup or one whose
/// digest was not kept), or a range of it (the prefix a resumed download inherits).
namespace keplo::download {

/// Read size of the streaming reads.
inline constexpr std::size_t kDigestReadBlock = std::size_t{1} << 20;

/// Hands the bytes [from, to) of `file` to `take` in blocks, calling `keepGoing` (when given) after each;
/// false when it said stop. A file shorter than `to` throws keplo::Error.
[[nodiscard]] bool HashFileRange(const platform::File& file, int64_t from, int64_t to,
                                 const std::function<void(const char*, std::size_t)>& take,
                                 const std::function<bool()>& keepGoing);

/// The SHA-256 of the whole file; none when `keepGoing` said stop. Throws keplo::Error when the file
/// cannot be read.
std::optional<Sha256::Digest> Sha256OfFile(std::string_view path, const std::function<bool()>& keepGoing = {});

}  // namespace keplo::download
