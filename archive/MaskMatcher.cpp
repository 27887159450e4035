#include "archive/MaskMatcher.h"

#include <string>

namespace keplo::archive {
namespace {

char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Extension of a name: from its last "." after the last separator, or empty.
std::string_view ExtensionOf(std::string_view name) {
    const auto sep = name.find_last_of("/\\:");
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep))
        return {};
    return name.substr(dot);
}

}  // namespace

bool WildcardMatch(std::string_view name, std::string_view mask) {
    if (mask == "*.*")
        return true;
    std::size_t i = 0, j = 0;
    for (;;) {
        if (mask.substr(j) == "*")
            return true;
        if (i == name.size())
            return j == mask.size();
        if (j == mask.size())
            return false;
        if (mask[j] == '*') {
            const std::string_view rest = mask.substr(j + 1);
            for (std::size_t k = i; k < name.size(); ++k)
                if (WildcardMatch(name.substr(k), rest))
                    return true;
            return false;
        }
        if (mask[j] != '?' && Fold(mask[j]) != Fold(name[i]))
            return false;
        ++i, ++j;
    }
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask.empty())
        return false;
    const bool noExtension = mask.back() == '.';
    std::string m;
    if (const auto star = mask.find("*.*"); star != std::string_view::npos) {
        m.append(mask.substr(0, star)).append("*").append(mask.substr(star + 3));
    } else {
        m.assign(mask);
    }
    if (noExtension && !m.empty())
        m.pop_back();
    std::string_view n = name;
    if (!n.empty() && n.back() == '.')
        n.remove_suffix(1);
    if (!WildcardMatch(n, m))
        return false;
    if (!noExtension)
        return true;
    const auto ext = ExtensionOf(name);
    return ext.empty() || ext == ".";
}

}  // namespace keplo::archive
