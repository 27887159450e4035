#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Text helpers shared by every library. Strings are UTF-8 in std::string throughout the core;
/// UTF-16 appears only at the Windows API boundary and where a rule counts UTF-16 code units.
namespace keplo::text {

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
#ifdef _WIN32
std::wstring Utf8ToWide(std::string_view s);
std::string WideToUtf8(std::wstring_view s);
#endif

/// True when s is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view s);

/// Removes leading and trailing blanks and control characters (everything up to U+0020).
std::string Trim(std::string_view s);

/// Folds only the ASCII letters a-z / A-Z; every other byte is kept.
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
bool AsciiIEquals(std::string_view a, std::string_view b);

/// Number of UTF-16 code units the UTF-8 text needs.
std::size_t Utf16Length(std::string_view s);

}  // namespace keplo::text
