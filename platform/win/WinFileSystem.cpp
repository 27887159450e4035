/*
 * Queries and changes the file system through the wide-character Win32 calls. Paths arrive as
 * UTF-8, and most are passed through FilePath into absolute, extended-length form.
 * RemoveEmptyDirectory and NativePath convert the text only. Failures are reported through return
 * values (false, -1 or an empty list), and the callers cannot tell a missing path from a refused
 * one.
 */
#include <atomic>
#include <string>

#include "platform/FileSystem.h"
#include "platform/win/WinHandles.h"

namespace keplo::platform {
namespace {

// Yields INVALID_FILE_ATTRIBUTES both for a missing path and for a failed query, and the callers
// treat both as "absent".
DWORD Attributes(std::string_view path) {
    return ::GetFileAttributesW(win::FilePath(path).c_str());
}

// Closes a directory search at scope end.
class FindHandle {
  public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    // h_ holds INVALID_HANDLE_VALUE when FindFirstFileW failed, and that value must not reach
    // FindClose.
    ~FindHandle() {
        if (h_ != INVALID_HANDLE_VALUE)
            ::FindClose(h_);
    }
    HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

}  // namespace

// Converts the encoding only: no absolute or extended-length form, unlike the calls below.
std::filesystem::path NativePath(std::string_view path) {
    return std::filesystem::path(win::Wide(path));
}

std::string FromNativePath(const std::filesystem::path& path) {
    return win::Narrow(path.c_str());
}

bool FileExists(std::string_view path) {
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(std::string_view path) {
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes a single level only: this fails when the folder already exists or its parent is missing.
bool CreateDir(std::string_view path) {
    return ::CreateDirectoryW(win::FilePath(path).c_str(), nullptr) != FALSE;
}

bool ForceDirectories(std::string_view path) {
    // Each missing folder from the top down, in extended-length form so that deep trees work as well.
    const std::wstring full = win::FilePath(path);
    // The search starts at index 4 to skip the "\\?\" prefix. For "\\?\C:\a\b" it tries "\\?\C:",
    // then "\\?\C:\a", and the full path last. Calls on the drive root or on existing folders fail
    // harmlessly, which is why the results are ignored and only the final check counts.
    for (std::size_t cut = full.find(L'\\', 4); cut != std::wstring::npos; cut = full.find(L'\\', cut + 1))
        ::CreateDirectoryW(full.substr(0, cut).c_str(), nullptr);
    ::CreateDirectoryW(full.c_str(), nullptr);
    return DirectoryExists(path);
}

bool DeleteFile(std::string_view path) {
    return ::DeleteFileW(win::FilePath(path).c_str()) != FALSE;
}

bool RemoveEmptyDirectory(std::string_view path) {
    // RemoveDirectoryW refuses a folder that holds anything.
    return ::RemoveDirectoryW(win::Wide(path).c_str()) != FALSE;
}

// An existing target is replaced rather than causing a failure.
bool RenameFile(std::string_view from, std::string_view to) {
    return ::MoveFileExW(win::FilePath(from).c_str(), win::FilePath(to).c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// Returns -1 for a missing path and for a directory. Otherwise it joins the two 32-bit halves of
// the size.
int64_t FileSize(std::string_view path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(win::FilePath(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return static_cast<int64_t>(static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
}

// A separator is added only when the folder lacks one: "C:\data" becomes the pattern "C:\data\*".
// A missing or unreadable folder yields an empty list, the same as an empty folder. The "." and
// ".." entries are left out.
std::vector<DirEntry> ListDirectory(std::string_view folder) {
    std::vector<DirEntry> out;
    std::string pattern(folder);
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/')
        pattern += '\\';
    WIN32_FIND_DATAW data{};
    const FindHandle find(::FindFirstFileW(win::FilePath(pattern + "*").c_str(), &data));
    if (find.get() == INVALID_HANDLE_VALUE)
        return out;
    do {
        const std::string name = win::Narrow(data.cFileName);
        if (name == "." || name == "..")
            continue;
        DirEntry entry;
        entry.name = name;
        entry.isDirectory = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        entry.hidden = data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN;
        entry.system = data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM;
        out.push_back(std::move(entry));
    } while (::FindNextFileW(find.get(), &data));
    return out;
}

// Builds target + ".~" + process id + "-" + counter + extension; "a.dat" in process 412 with
// ".tmp" first gives "a.dat.~412-0.tmp". The atomic counter keeps names apart between threads and
// the process id between processes. Nothing checks whether the name is already taken.
std::string TempNameBeside(std::string_view target, std::string_view extension) {
    static std::atomic<unsigned> counter{0};
    return std::string(target) + ".~" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++) +
           std::string(extension);
}

}  // namespace keplo::platform
