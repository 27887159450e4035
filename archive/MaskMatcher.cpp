#include "archive/MaskMatcher.h"

#include <algorithm>
#include <string>
#include <vector>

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

// The comparison walks the mask once, keeping the set of name positions the mask prefix can reach, so
// that masks with many "*" stay polynomial. Rules, in order, for each state (name position, mask position):
// the rest of the mask is exactly "*": match; the name is exhausted: match only with the mask exhausted too;
// "*": the rest of the mask is compared from the current name position or any later one that leaves a
// non-empty remainder, and such a comparison matches at once when that rest is exactly "*.*"; "?" or an
// equal character (ASCII letters folded): advance both.
bool WildcardMatch(std::string_view name, std::string_view mask) {
    if (mask == "*.*")
        return true;
    const std::size_t n = name.size();
    std::vector<char> reach(n + 1, 0), next(n + 1, 0);
    reach[0] = 1;
    for (std::size_t j = 0;; ++j) {
        const std::string_view rest = mask.substr(j);
        bool any = false;
        for (std::size_t i = 0; i <= n; ++i)
            any |= reach[i] != 0;
        if (!any)
            return false;
        if (rest == "*")
            return true;
        if (rest.empty())
            return reach[n] != 0;
        reach[n] = 0;  // name exhausted before the mask
        std::fill(next.begin(), next.end(), 0);
        if (rest[0] == '*') {
            std::size_t first = n;
            for (std::size_t i = 0; i < n && first == n; ++i)
                if (reach[i])
                    first = i;
            for (std::size_t k = first; k < n; ++k)
                next[k] = 1;
            if (first < n && rest.substr(1) == "*.*")
                return true;
        } else {
            for (std::size_t i = 0; i < n; ++i)
                if (reach[i] && (rest[0] == '?' || Fold(rest[0]) == Fold(name[i])))
                    next[i + 1] = 1;
        }
        reach.swap(next);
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
