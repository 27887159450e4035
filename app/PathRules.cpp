#include "app/PathRules.h"

#include "platform/Text.h"

namespace keplo::app {
namespace {

constexpr std::string_view kApplicationFolder = "KeploSystem";

}  // namespace

bool HasPersianLetters(const QString& path) {
    const QString letters = QString::fromUtf16(kPersianLetters);
    for (const QChar c : path)
        if (letters.contains(c))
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

}  // namespace keplo::app
