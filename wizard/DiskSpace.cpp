#include "wizard/DiskSpace.h"

#include <string>

#include "platform/Platform.h"

namespace keplo::wizard {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool Unknown(int64_t& freeBytes, int64_t& totalBytes) {
    freeBytes = -1;
    totalBytes = -1;
    return false;
}

}  // namespace

int64_t ToMegabytes(int64_t bytes) {
    // Floor division first, so that negative counts round like positive ones.
    int64_t quotient = bytes / kBytesPerMegabyte;
    int64_t remainder = bytes % kBytesPerMegabyte;
    if (remainder < 0) {
        remainder += kBytesPerMegabyte;
        --quotient;
    }
    const int64_t twice = 2 * remainder;
    if (twice > kBytesPerMegabyte || (twice == kBytesPerMegabyte && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

bool GetDriveSpace(std::string_view path, int64_t& freeBytes, int64_t& totalBytes) {
    platform::Platform& os = platform::Current();
    if (!path.empty() && path.front() == '/') {
        if (os.GetDiskSpace(path, freeBytes, totalBytes))
            return true;
        return Unknown(freeBytes, totalBytes);
    }
    // Only the first character names the drive; anything but a letter (a network path "\\server\share")
    // is no drive at all.
    if (path.empty() || !IsAsciiLetter(path.front()))
        return Unknown(freeBytes, totalBytes);
    const std::string root = std::string(1, path.front()) + ":\\";
    const std::string previous = os.GetCurrentDir();
    if (!os.SetCurrentDir(root))
        return Unknown(freeBytes, totalBytes);
    // A drive that answers the folder change but not the query shows as unknown, never with the figures
    // of the drive chosen before.
    const bool known = os.GetDiskSpace(root, freeBytes, totalBytes);
    (void)os.SetCurrentDir(previous);
    return known || Unknown(freeBytes, totalBytes);
}

}  // namespace keplo::wizard
