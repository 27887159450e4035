/*
 * Finds and deletes temporary files left behind by processes that have ended. ParseTempName splits
 * a name of the form "<target>.~<pid>-<n><extension>" at its last ".~" and its last '-' and checks
 * that both numbers are digits. RemoveStaleTempFiles hands the folder to RemoveIn, which walks it,
 * recursing into subfolders up to a fixed depth when asked. It deletes each file whose name
 * parses, whose target matches when one is given, and whose pid belongs to no running process.
 */
#include "platform/TempFiles.h"

#include <charconv>

#include "platform/FileSystem.h"
#include "platform/FileTimes.h"
#include "platform/Platform.h"

namespace keplo::platform {
namespace {

// Deep enough for any installation tree; a folder link that loops ends here.
constexpr int kMaxDepth = 32;

// An empty part is rejected, so "a.~-1.tmp" does not parse.
bool AllDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

int RemoveIn(const std::string& folder, bool recursive, std::string_view target, int depth) {
    int removed = 0;
    for (const DirEntry& e : ListDirectory(folder)) {
        const std::string path = folder + "\\" + e.name;
        if (e.isDirectory) {
            // Depth starts at 0, so folders down to depth kMaxDepth are still listed; deeper ones
            // are skipped silently.
            if (recursive && depth < kMaxDepth)
                removed += RemoveIn(path, recursive, target, depth + 1);
            continue;
        }
        const std::optional<TempNameParts> parts = ParseTempName(e.name);
        // A pid that is still running may still be writing the file, so only files of ended
        // processes are touched.
        if (!parts || (!target.empty() && parts->target != target) || Current().ProcessIdRunning(parts->pid))
            continue;
        // A partly extracted file may already carry the read-only attribute of its entry.
        (void)ClearFileAttributes(path);
        // A file that cannot be deleted is neither counted nor reported.
        if (DeleteFile(path))
            ++removed;
    }
    return removed;
}

}  // namespace

std::optional<TempNameParts> ParseTempName(std::string_view fileName, std::string_view extension) {
    if (!fileName.ends_with(extension))
        return std::nullopt;
    const std::string_view rest = fileName.substr(0, fileName.size() - extension.size());
    // Example "app.exe.~1234-7.tmp": the extension is cut off, ".~" is found at 7 and '-' at 13,
    // giving pid "1234", counter "7" and target "app.exe".
    const std::size_t mark = rest.rfind(".~");
    const std::size_t dash = rest.rfind('-');
    // A mark at 0 would leave an empty target. A last '-' before ".~", as in "a-b.~12.tmp", has no
    // counter part.
    if (mark == std::string_view::npos || mark == 0 || dash == std::string_view::npos || dash < mark)
        return std::nullopt;
    const std::string_view pid = rest.substr(mark + 2, dash - mark - 2);
    if (!AllDigits(pid) || !AllDigits(rest.substr(dash + 1)))
        return std::nullopt;
    TempNameParts parts{std::string(rest.substr(0, mark)), 0};
    // from_chars refuses a pid too large for uint32_t, so such a name is not treated as a
    // temporary file.
    if (std::from_chars(pid.data(), pid.data() + pid.size(), parts.pid).ec != std::errc())
        return std::nullopt;
    return parts;
}

int RemoveStaleTempFiles(std::string_view folder, bool recursive, std::string_view target) {
    return RemoveIn(std::string(folder), recursive, target, 0);
}

}  // namespace keplo::platform
