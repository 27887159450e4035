/*
 * Streams a file's bytes to a callback in blocks of kDigestReadBlock and builds a whole-file
 * SHA-256 on that. HashFileRange does the reading and the stop check; Sha256OfFile opens the file
 * read-only, feeds every block from 0 to its size to a PipelinedSha256 and returns the final
 * digest, or none when stopped.
 */
#include "download/FileDigest.h"

#include <algorithm>
#include <vector>

#include "download/crypto/PipelinedSha256.h"
#include "platform/Error.h"

namespace keplo::download {

bool HashFileRange(const platform::File& file, int64_t from, int64_t to,
                   const std::function<void(const char*, std::size_t)>& take, const std::function<bool()>& keepGoing) {
    std::vector<char> block(kDigestReadBlock);
    while (from < to) {
        const auto want = static_cast<std::size_t>(std::min<int64_t>(to - from, static_cast<int64_t>(block.size())));
        const std::size_t got = file.ReadAt(static_cast<uint64_t>(from), block.data(), want);
        // A zero-byte read before `to` means the file ended early; throwing keeps the loop from
        // repeating the same offset forever.
        if (got == 0)
            throw Error("Cannot read file", file.Path(), "The file is shorter than expected.");
        take(block.data(), got);
        from += static_cast<int64_t>(got);
        // Asked only after the block was handed on, so a stop never drops bytes already read.
        if (keepGoing && !keepGoing())
            return false;
    }
    return true;
}

std::optional<Sha256::Digest> Sha256OfFile(std::string_view path, const std::function<bool()>& keepGoing) {
    const platform::File file = platform::File::Open(path, platform::FileMode::OpenRead);
    PipelinedSha256 hash;  // the next block is read while the last one is hashed
    if (!HashFileRange(
            file, 0, file.Size(), [&hash](const char* data, std::size_t n) { hash.Update(data, n); }, keepGoing))
        return std::nullopt;
    return hash.Final();
}

}  // namespace keplo::download
