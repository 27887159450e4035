#include "wizard/PathRules.h"

#include "platform/Text.h"

namespace keplo::wizard {
namespace {

constexpr std::string_view kApplicationFolder = "KeploSystem";

}  // namespace

bool HasPersianLetters(std::string_view path) {
    // Every letter of the set is in the Basic Multilingual Plane, so UTF-16 units compare as characters.
    for (const char16_t c : text::Utf8ToUtf16(path))
        if (kPersianLetters.find(c) != std::u16string_view::npos)
            return true;
    return false;
}

std::string InstallRootFromPath(std::string_view path) {
    // Only a whole last folder name counts, so the cut never reaches into a longer name.
    const std::size_t n = kApplicationFolder.size();
    if (path.size() <= n || !text::AsciiIEquals(path.substr(path.size() - n), kApplicationFolder))
        return std::string(path);
    const char separator = path[path.size() - n - 1];
    if (separator != '\\' && separator != '/')
        return std::string(path);
    return std::string(path.substr(0, path.size() - n - 1));
}

}  // namespace keplo::wizard
