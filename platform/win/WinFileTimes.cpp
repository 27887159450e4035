/*
 * Moves a file's last-write time between the file system's UTC value and the packed DOS form,
 * which is in local time with the date in the high 16 bits and the time in the low 16. It also
 * sets and tests the file attributes. Every function reports failure as -1 or false rather than
 * throwing.
 */
#include "platform/FileTimes.h"
#include "platform/win/WinHandles.h"

namespace keplo::platform {

// Any failed step gives -1. A success packs date << 16 | time into at most 32 bits, so the result
// is never negative.
int64_t GetFileDosDateTime(std::string_view path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FILETIME local{};
    WORD date = 0, time = 0;
    if (!::GetFileAttributesExW(win::FilePath(path).c_str(), GetFileExInfoStandard, &data) ||
        !::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !::FileTimeToDosDateTime(&local, &date, &time))
        return -1;
    return static_cast<int64_t>(static_cast<uint32_t>(date) << 16 | time);
}

// Unpacks the two halves, turns local time into UTC, and then sets only the last-write time: the
// creation and access arguments stay null.
bool SetFileDosDateTime(std::string_view path, uint32_t dosDateTime) {
    FILETIME local{}, utc{};
    if (!::DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16), static_cast<WORD>(dosDateTime & 0xFFFF),
                                 &local) ||
        !::LocalFileTimeToFileTime(&local, &utc))
        return false;
    // Write access to the attributes only: the file may be open elsewhere or read-only.
    const win::Handle file(::CreateFileW(win::FilePath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // Handle turns INVALID_HANDLE_VALUE into null, so this test catches a failed open.
    // FILE_FLAG_BACKUP_SEMANTICS above lets a directory be opened as well.
    return file && ::SetFileTime(file.get(), nullptr, nullptr, &utc);
}

// The attribute bits are handed to the system as they come.
bool SetFileArchiveAttributes(std::string_view path, uint32_t attributes, uint32_t /*unixMode: no meaning here*/) {
    return ::SetFileAttributesW(win::FilePath(path).c_str(), attributes) != FALSE;
}

bool IsFileReadOnly(std::string_view path) {
    const DWORD a = ::GetFileAttributesW(win::FilePath(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

// FILE_ATTRIBUTE_NORMAL replaces every other bit, which clears read-only, hidden, system and
// archive in one call.
bool ClearFileAttributes(std::string_view path) {
    return ::SetFileAttributesW(win::FilePath(path).c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
}

}  // namespace keplo::platform
