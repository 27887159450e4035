/*
 * Converts file modification times to and from the packed DOS date-time format, reading and
 * writing them in local time. It also maps the read-only attribute and a stored Unix mode onto
 * POSIX permission bits. DosToLocalTm checks a packed value before mktime turns it into a
 * timestamp.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/FileSystem.h"
#include "platform/FileTimes.h"

namespace keplo::platform {
namespace {

bool DosToLocalTm(uint32_t dos, std::tm& tm) {
    // The high 16 bits hold the date (day in bits 16-20, month in 21-24, years since 1980 in
    // 25-31). The low 16 bits hold the time, with seconds halved. For example, 0x5A216000 is
    // 2025-01-01 12:00:00.
    const unsigned day = dos >> 16 & 0x1F, month = dos >> 21 & 0x0F, year = 1980 + (dos >> 25);
    const unsigned sec = (dos & 0x1F) * 2, min = dos >> 5 & 0x3F, hour = dos >> 11 & 0x1F;
    // A zero day or month is rejected. A day such as 31 in a 30-day month passes here, and mktime
    // then moves it into the next month.
    if (day < 1 || month < 1 || month > 12 || hour > 23 || min > 59 || sec > 59)
        return false;
    tm = {};
    tm.tm_year = static_cast<int>(year) - 1900;
    tm.tm_mon = static_cast<int>(month) - 1;
    tm.tm_mday = static_cast<int>(day);
    tm.tm_hour = static_cast<int>(hour);
    tm.tm_min = static_cast<int>(min);
    tm.tm_sec = static_cast<int>(sec);
    tm.tm_isdst = -1;  // let the zone rules decide, as the local clock would have shown it
    return true;
}

}  // namespace

int64_t GetFileDosDateTime(std::string_view path) {
    struct stat st {};
    if (::stat(NativePath(path).c_str(), &st) != 0)
        return -1;
    std::tm tm{};
    const time_t t = st.st_mtim.tv_sec;
    if (!::localtime_r(&t, &tm))
        return -1;
    const int year = tm.tm_year + 1900;
    // Seven bits of years above 1980 cover 1980 to 2107; other years cannot be packed.
    if (year < 1980 || year > 2107)
        return -1;
    const uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    // Seconds keep two-second resolution, so 13:45:59 stores 29 in the low five bits and reads
    // back as 13:45:58.
    const uint32_t time = static_cast<uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    // The value is packed in uint32_t and then widened, so a valid result is never negative and
    // cannot be mistaken for the -1 failure.
    return static_cast<int64_t>(date << 16 | time);
}

bool SetFileDosDateTime(std::string_view path, uint32_t dosDateTime) {
    std::tm tm{};
    if (!DosToLocalTm(dosDateTime, tm))
        return false;
    const time_t t = ::mktime(&tm);
    if (t == static_cast<time_t>(-1))
        return false;
    struct timespec times[2]{};
    // UTIME_OMIT leaves the access time as it is; only the modification time is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = t;
    return ::utimensat(AT_FDCWD, NativePath(path).c_str(), times, 0) == 0;
}

bool SetFileArchiveAttributes(std::string_view path, uint32_t attributes, uint32_t unixMode) {
    const auto native = NativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0)
        return false;
    // A nonzero stored Unix mode replaces the permission bits, and zero keeps the file's own.
    // Read-only then clears every write bit, so 0644 with kAttrReadOnly becomes 0444.
    mode_t mode = unixMode != 0 ? static_cast<mode_t>(unixMode & 0777) : (st.st_mode & 0777);
    if (attributes & kAttrReadOnly)
        mode &= static_cast<mode_t>(~0222);
    return ::chmod(native.c_str(), mode) == 0;
}

bool IsFileReadOnly(std::string_view path) {
    struct stat st {};
    // Only the owner's write bit decides, whatever the group and other bits say.
    return ::stat(NativePath(path).c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool ClearFileAttributes(std::string_view path) {
    const auto native = NativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0)
        return false;
    return ::chmod(native.c_str(), (st.st_mode & 0777) | S_IWUSR) == 0;
}

}  // namespace keplo::platform
