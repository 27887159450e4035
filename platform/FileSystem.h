#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// File-system operations on project paths. Inside the core, paths are Windows paths built by plain
/// concatenation of backslash fragments; these functions map them to the host's form (on POSIX every
/// "\" becomes "/", a doubled separator is harmless) before any system call.
namespace keplo::platform {

/// The host's form of a project path.
std::filesystem::path NativePath(std::string_view path);

/// The project form of a host path (UTF-8, host separators kept).
std::string FromNativePath(const std::filesystem::path& path);

/// A regular file (not a folder) exists at the path.
[[nodiscard]] bool FileExists(std::string_view path);
/// A folder exists at the path.
[[nodiscard]] bool DirectoryExists(std::string_view path);
/// Creates one folder; false when it exists already or cannot be made.
[[nodiscard]] bool CreateDir(std::string_view path);
/// Creates the folder and every missing parent; true when the folder exists afterwards.
[[nodiscard]] bool ForceDirectories(std::string_view path);
/// Deletes one file; false when it is missing or cannot be deleted.
[[nodiscard]] bool DeleteFile(std::string_view path);
/// Removes a folder only when it is empty; false when it is missing, not empty or cannot be removed.
[[nodiscard]] bool RemoveEmptyDirectory(std::string_view path);
/// Renames a file, replacing an existing target in one step where the host allows it.
[[nodiscard]] bool RenameFile(std::string_view from, std::string_view to);
/// Size in bytes, or -1 when the file cannot be queried.
[[nodiscard]] int64_t FileSize(std::string_view path);

struct DirEntry {
    std::string name;  ///< name without folder
    bool isDirectory = false;
    bool hidden = false;  ///< hidden attribute; on POSIX a name starting with "."
    bool system = false;  ///< system attribute; never set on POSIX
};

/// Entries of a folder in the order the host enumerates them ("." and ".." left out); empty on failure.
std::vector<DirEntry> ListDirectory(std::string_view folder);

/// A name for a temporary file in the same folder as `target`, unique within this process and unlikely
/// to exist: "<target>.~<pid>-<n>" and the extension; used to write a file completely before renaming it
/// over its real name (platform/TempFiles.h finds those a killed process left).
std::string TempNameBeside(std::string_view target, std::string_view extension = ".tmp");

}  // namespace keplo::platform
