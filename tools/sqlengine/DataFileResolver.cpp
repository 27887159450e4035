#include "DataFileResolver.h"

#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace keplo::sqlengine {
namespace {

// The entry of `folder` named `name`: the exact name when present, else the first that matches
// without regard to letter case.
std::optional<std::string> FindEntry(const std::string& folder, const std::string& name) {
    const std::string exact = folder + (folder.ends_with('/') ? "" : "/") + name;
    if (platform::FileExists(exact) || platform::DirectoryExists(exact))
        return exact;
    for (const auto& entry : platform::ListDirectory(folder)) {
        if (text::AsciiIEquals(entry.name, name))
            return folder + (folder.ends_with('/') ? "" : "/") + entry.name;
    }
    return std::nullopt;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Each component of `relative` below `current`, matched as FindEntry matches; the file must exist. A
// normal path has ".." only at its start, where it would climb above the root: it is dropped.
std::optional<std::string> Walk(std::string current, const std::filesystem::path& relative) {
    for (const auto& part : relative) {
        const std::string name = platform::FromNativePath(part);
        if (name.empty() || name == "..")
            continue;
        const auto next = FindEntry(current, name);
        if (!next)
            return std::nullopt;
        current = *next;
    }
    if (!platform::FileExists(current))
        return std::nullopt;
    return current;
}

}  // namespace

std::optional<std::string> DataFileResolver::Resolve(std::string_view clientPath) const {
    // "C:\..." or "C:/...": a drive; "C:name" would be relative to that drive's current folder.
    if (clientPath.size() >= 3 && IsAsciiLetter(clientPath[0]) && clientPath[1] == ':' &&
        (clientPath[2] == '\\' || clientPath[2] == '/')) {
        if (winePrefix_.empty())
            return std::nullopt;
        const std::string drive = winePrefix_ + "/dosdevices/" + text::AsciiLower(clientPath.substr(0, 2));
        if (!platform::DirectoryExists(drive))
            return std::nullopt;
        // A doubled separator after the drive ("C:\\KeploSystem") is one; ".." at the root stays there.
        return Walk(drive, platform::NativePath(clientPath.substr(3)).lexically_normal().relative_path());
    }
    const std::filesystem::path native = platform::NativePath(clientPath).lexically_normal();
    if (!native.is_absolute())
        return std::nullopt;
    return Walk(platform::FromNativePath(native.root_path()), native.relative_path());
}

}  // namespace keplo::sqlengine
