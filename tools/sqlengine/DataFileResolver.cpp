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

}  // namespace

std::optional<std::string> DataFileResolver::Resolve(std::string_view clientPath) {
    const std::filesystem::path native = platform::NativePath(clientPath).lexically_normal();
    if (!native.is_absolute())
        return std::nullopt;
    std::string current = platform::FromNativePath(native.root_path());
    for (const auto& part : native.relative_path()) {
        const std::string name = platform::FromNativePath(part);
        if (name.empty())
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

}  // namespace keplo::sqlengine
