#pragma once

#include <string>
#include <string_view>

namespace keplo::platform {

/// The editing rules of the profile-string writer on the text of a settings (INI) file:
/// - the section is the first line "[name]" whose name matches (ASCII letters without regard to case);
/// - inside it, the first line "key=..." whose key matches has its value replaced in place;
/// - a missing key is added after the section's last non-blank line, a missing section at the end;
/// - every other line is kept byte for byte; new lines use the file's own line ending ("\r\n" in a new
///   file). A file that starts with a UTF-16LE byte-order mark is edited as UTF-16 and stays UTF-16.
class ProfileText {
  public:
    /// The text of a file that does not exist yet, holding just this entry.
    static std::string NewFile(std::string_view section, std::string_view key, std::string_view value);
    /// The file's bytes after setting the value.
    static std::string SetValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                                std::string_view value);

  private:
    static std::string SetValueUtf8(std::string_view text, std::string_view section, std::string_view key,
                                    std::string_view value);
};

}  // namespace keplo::platform
