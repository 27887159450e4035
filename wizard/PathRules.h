#pragma once

#include <string>
#include <string_view>

/// Rules the wizard applies to the installation path the user chose.
namespace keplo::wizard {

/// The 35 Persian letters a folder name may not contain: the product's files are not installed into
/// folders with Persian names. The Arabic yeh (U+064A) and kaf (U+0643) are not among them.
inline constexpr std::u16string_view kPersianLetters = u"ضصثقفغعهخحجچگکمنتالبیسشظطزرذدئوآژپء";

/// True at the first character of `path` (UTF-8) that is one of kPersianLetters.
bool HasPersianLetters(std::string_view path);

/// The installation root for a chosen folder (already trimmed): an existing application folder
/// ("...\KeploSystem", any ASCII case) gives its parent without a trailing separator ("C:\KeploSystem"
/// gives "C:"); every other folder, including a drive root with its backslash and names that only end in
/// "KeploSystem" ("OldKeploSystem"), stays as it is.
std::string InstallRootFromPath(std::string_view path);

}  // namespace keplo::wizard
