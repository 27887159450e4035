#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace keplo::platform {

/// One hive of the file-backed registry in .reg text form:
///
///     Windows Registry Editor Version 5.00
///
///     [HKEY_LOCAL_MACHINE\SOFTWARE\Example]
///     "Name"="text with \"quotes\" and \\ backslashes"
///
/// Key paths and value names compare without regard to ASCII case, as the registry does. Values that are
/// not plain strings (dword:, hex(...):) are kept verbatim when the text is written back. A string holding
/// a line break or NUL is stored as hex(1): (UTF-16LE bytes) so that it cannot break the line structure.
class RegistryText {
  public:
    /// Parses the text; lines that are not understood are dropped.
    static RegistryText Parse(std::string_view text);
    std::string Serialize() const;

    /// `key` is the full path including the hive name ("HKEY_CURRENT_USER\Control Panel\International").
    std::optional<std::string> ReadString(std::string_view key, std::string_view name) const;
    void WriteString(std::string_view key, std::string_view name, std::string_view data);
    /// A REG_DWORD value ("dword:0000002a"); nothing for a value of another type.
    std::optional<uint32_t> ReadDword(std::string_view key, std::string_view name) const;
    void WriteDword(std::string_view key, std::string_view name, uint32_t data);
    /// Removes the key with its values and every key below it; false when there was none.
    bool DeleteKey(std::string_view key);
    /// The key exists (it may hold no value).
    bool HasKey(std::string_view key) const;
    /// A value as the text writes it right of "=" ("\"text\"", "hex(7):41,00,..."), whatever its type.
    std::optional<std::string> RawValue(std::string_view key, std::string_view name) const;

  private:
    struct Value {
        std::string name;  // empty for the default value ("@")
        std::string raw;   // everything right of "=", continuation lines joined
    };
    struct Key {
        std::string path;
        std::vector<Value> values;
    };
    Key* FindKey(std::string_view path);
    void SetRaw(std::string_view key, std::string_view name, std::string raw);
    const Key* FindKey(std::string_view path) const;

    std::vector<Key> keys_;
};

}  // namespace keplo::platform
