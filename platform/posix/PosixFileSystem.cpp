/*
 * Implements the path, existence, create, delete, rename, size and listing helpers on POSIX calls.
 * Every incoming path first goes through NativePath, which turns backslashes into slashes. These
 * helpers report failure as false, -1 or an empty result rather than by throwing.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/FileSystem.h"

namespace keplo::platform {

// Every backslash becomes a slash, so "a\b\c.txt" yields "a/b/c.txt"; no other character changes.
std::filesystem::path NativePath(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return std::filesystem::path(s);
}

std::string FromNativePath(const std::filesystem::path& path) {
    return path.string();
}

// stat follows symbolic links, so a link to a regular file counts as an existing file, while a
// link to a folder does not.
bool FileExists(std::string_view path) {
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(std::string_view path) {
    return ::mkdir(NativePath(path).c_str(), 0777) == 0;
}

bool ForceDirectories(std::string_view path) {
    std::error_code ec;
    const auto native = NativePath(path);
    std::filesystem::create_directories(native, ec);
    // Success is judged by the folder existing afterwards, so a path that already was a folder
    // returns true even though nothing was created.
    return std::filesystem::is_directory(native, ec);
}

bool DeleteFile(std::string_view path) {
    // The FileExists check makes a missing path or a folder return false without calling unlink.
    if (!FileExists(path))
        return false;
    return ::unlink(NativePath(path).c_str()) == 0;
}

bool RemoveEmptyDirectory(std::string_view path) {
    // rmdir refuses a folder that holds anything, and a symbolic link is no folder to it.
    return DirectoryExists(path) && ::rmdir(NativePath(path).c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
    return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

int64_t FileSize(std::string_view path) {
    struct stat st {};
    if (::stat(NativePath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return st.st_size;
}

std::vector<DirEntry> ListDirectory(std::string_view folder) {
    std::vector<DirEntry> out;
    const auto native = NativePath(folder);
    DIR* dir = ::opendir(native.c_str());
    if (!dir)
        return out;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        DirEntry entry;
        entry.name = name;
        // A name starting with a dot counts as hidden, as for dot-files.
        entry.hidden = name[0] == '.';
        struct stat st {};
        // stat follows links, so a link to a folder is listed as a directory, and a dangling link
        // is listed as not a directory.
        entry.isDirectory = ::stat((native / name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        out.push_back(std::move(entry));
    }
    ::closedir(dir);
    return out;
}

std::string TempNameBeside(std::string_view target, std::string_view extension) {
    // The process id and a per-process counter keep names distinct across processes and threads.
    // For example, the third call in process 4711 for "a.ini" gives "a.ini.~4711-2" followed by
    // the extension.
    static std::atomic<unsigned> counter{0};
    return std::string(target) + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
           std::string(extension);
}

}  // namespace keplo::platform
