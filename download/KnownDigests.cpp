/*
 * Keeps a process-wide map from path to the size, last-write time and digest seen when Remember
 * ran, guarded by one mutex. Recall reads the file's size and time afresh and returns the stored
 * digest only while both still match.
 */
#include "download/KnownDigests.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/FileSystem.h"
#include "platform/FileTimes.h"

namespace keplo::download {
namespace {

struct Known {
    int64_t size;
    int64_t time;
    Sha256::Digest digest;
};

std::mutex g_mutex;
std::map<std::string, Known, std::less<>> g_known;

}  // namespace

void KnownDigests::Remember(std::string_view path, const Sha256::Digest& digest) {
    // The file's size and time are read before the lock is taken, so no disk call runs under it; a
    // later Remember for the same path replaces the entry.
    const Known k{platform::FileSize(path), platform::GetFileDosDateTime(path), digest};
    std::lock_guard lock(g_mutex);
    g_known.insert_or_assign(std::string(path), k);
}

std::optional<Sha256::Digest> KnownDigests::Recall(std::string_view path) {
    const int64_t size = platform::FileSize(path);
    const int64_t time = platform::GetFileDosDateTime(path);
    std::lock_guard lock(g_mutex);
    const auto it = g_known.find(path);
    // A negative size refuses the entry.
    if (it == g_known.end() || size < 0 || it->second.size != size || it->second.time != time)
        return std::nullopt;
    return it->second.digest;
}

void KnownDigests::Forget(std::string_view path) {
    std::lock_guard lock(g_mutex);
    const auto it = g_known.find(path);
    if (it != g_known.end())
        g_known.erase(it);
}

}  // namespace keplo::download
