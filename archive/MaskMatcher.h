#pragma once

#include <string_view>

/// File-mask matching as the engine selects entries: "*" and "?" wildcards, ASCII letters compared
/// case-insensitively. "*.*" matches every name, with or without a dot; a mask ending in "." matches
/// only names without an extension.
namespace keplo::archive {

/// The wildcard comparison of a name against a prepared mask.
bool WildcardMatch(std::string_view name, std::string_view mask);

/// Full mask test: an empty mask matches nothing; the first "*.*" counts as "*"; a trailing "." of the
/// mask demands a name without extension; a trailing "." of the name is ignored.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace keplo::archive
