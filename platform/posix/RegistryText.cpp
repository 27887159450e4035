/*
 * Parses and writes the text format of .reg files as an ordered list of keys. Each key holds
 * ordered named values whose data is kept as the raw text after "=". Parse joins
 * backslash-continued lines, opens or reuses a key at each bracketed header and collects the
 * values below it; Serialize writes them back under the editor header. Key and value names match
 * without regard to ASCII case. Strings are written quoted, or as hex(1) UTF-16LE bytes when they
 * hold a line break or NUL, and ReadString decodes both forms.
 */
#include "platform/posix/RegistryText.h"

#include <cstdio>

#include "platform/Text.h"

namespace keplo::platform {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// Only '"' and '\' get a backslash in front of them. Every other character is copied as it is.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Reads a quoted string at s[i] (which is '"'); leaves i after the closing quote.
std::optional<std::string> Unquote(std::string_view s, std::size_t& i) {
    std::string out;
    for (++i; i < s.size(); ++i) {
        if (s[i] == '"') {
            ++i;
            return out;
        }
        // A backslash makes the next character literal. Text that never closes its quote gives
        // nothing.
        if (s[i] == '\\' && i + 1 < s.size())
            ++i;
        out += s[i];
    }
    return std::nullopt;
}

std::string HexString(std::string_view data) {
    std::string out = "hex(1):";
    std::u16string u = text::Utf8ToUtf16(data);
    // The terminating NUL is part of the data, so "A" becomes "hex(1):41,00,00,00".
    u += u'\0';
    char byte[4];
    for (char16_t c : u) {
        for (int b : {c & 0xFF, c >> 8}) {
            std::snprintf(byte, sizeof byte, "%02x", b);
            if (out.back() != ':')
                out += ',';
            out += byte;
        }
    }
    return out;
}

std::optional<std::string> FromHexString(std::string_view raw) {
    std::u16string u;
    std::string bytes;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Commas, spaces and backslashes are skipped, and each remaining pair of characters is one
        // byte.
        if (raw[i] == ',' || raw[i] == ' ' || raw[i] == '\\')
            continue;
        if (i + 1 >= raw.size())
            return std::nullopt;
        bytes += static_cast<char>(std::stoi(std::string(raw.substr(i, 2)), nullptr, 16));
        ++i;
    }
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        u +=
            static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    // Trailing NUL code units, the terminator among them, are dropped before converting back to
    // UTF-8.
    while (!u.empty() && u.back() == u'\0')
        u.pop_back();
    return text::Utf16ToUtf8(u);
}

bool IsHexDigits(std::string_view s) {
    return s.find_first_not_of("0123456789abcdefABCDEF, \\") == std::string_view::npos;
}

// Splits the text into logical lines: a line ending in "\" continues on the next one.
std::vector<std::string> LogicalLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    // Using <= yields one last, possibly empty, line after a final "\n"; Parse skips it.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line = text::Trim(text.substr(start, end - start));
        start = end + 1;
        // A header line is never continued, even when it ends in a backslash.
        if (!line.empty() && line.back() == '\\' && line.front() != '[') {
            current += line.substr(0, line.size() - 1);
            continue;
        }
        lines.push_back(current + line);
        current.clear();
    }
    return lines;
}

}  // namespace

RegistryText RegistryText::Parse(std::string_view text) {
    RegistryText out;
    Key* key = nullptr;
    for (const std::string& line : LogicalLines(text)) {
        if (line.empty() || line.front() == ';' || line == kHeader)
            continue;
        if (line.front() == '[' && line.back() == ']') {
            const std::string path = line.substr(1, line.size() - 2);
            // A header seen twice adds its values to the key already parsed, so duplicate sections
            // merge.
            key = out.FindKey(path);
            if (!key)
                key = &out.keys_.emplace_back(Key{path, {}});
            continue;
        }
        // Value lines before the first header are dropped.
        if (!key)
            continue;
        std::size_t i = 0;
        std::optional<std::string> name;
        // The default value "@" gets an empty name. The '=' must follow the name directly, so a
        // line like "a" = 1, with spaces around the '=', is skipped.
        if (line.front() == '@')
            name = std::string(), i = 1;
        else if (line.front() == '"')
            name = Unquote(line, i);
        if (!name || i >= line.size() || line[i] != '=')
            continue;
        key->values.push_back(Value{*name, line.substr(i + 1)});
    }
    return out;
}

std::string RegistryText::Serialize() const {
    std::string out = std::string(kHeader) + "\n";
    for (const Key& key : keys_) {
        out += "\n[" + key.path + "]\n";
        // An empty name is written as "@", which Parse reads back as the empty name.
        for (const Value& v : key.values)
            out += (v.name.empty() ? std::string("@") : Quote(v.name)) + "=" + v.raw + "\n";
    }
    return out;
}

RegistryText::Key* RegistryText::FindKey(std::string_view path) {
    for (Key& k : keys_)
        if (text::AsciiIEquals(k.path, path))
            return &k;
    return nullptr;
}

const RegistryText::Key* RegistryText::FindKey(std::string_view path) const {
    return const_cast<RegistryText*>(this)->FindKey(path);
}

std::optional<std::string> RegistryText::ReadString(std::string_view key, std::string_view name) const {
    const Key* k = FindKey(key);
    if (!k)
        return std::nullopt;
    for (const Value& v : k->values) {
        if (!text::AsciiIEquals(v.name, name))
            continue;
        std::size_t i = 0;
        // A quoted value counts only when its closing quote ends the data. Dword and other types
        // give nothing.
        if (!v.raw.empty() && v.raw.front() == '"') {
            auto s = Unquote(v.raw, i);
            return s && i == v.raw.size() ? s : std::nullopt;
        }
        for (std::string_view prefix : {"hex(1):", "hex(2):"})
            if (v.raw.starts_with(prefix) && IsHexDigits(std::string_view(v.raw).substr(prefix.size())))
                return FromHexString(std::string_view(v.raw).substr(prefix.size()));
        return std::nullopt;  // not a string value
    }
    return std::nullopt;
}

void RegistryText::WriteString(std::string_view key, std::string_view name, std::string_view data) {
    // A line break or NUL cannot stay on one quoted line, so such data is written as hex(1).
    const bool plain = data.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
    SetRaw(key, name, plain ? Quote(data) : HexString(data));
}

void RegistryText::WriteDword(std::string_view key, std::string_view name, uint32_t data) {
    char raw[16];
    // The value is written as eight lowercase hex digits: 255 is stored as "dword:000000ff", which
    // is the only length ReadDword accepts.
    std::snprintf(raw, sizeof raw, "dword:%08x", static_cast<unsigned>(data));
    SetRaw(key, name, raw);
}

std::optional<uint32_t> RegistryText::ReadDword(std::string_view key, std::string_view name) const {
    constexpr std::string_view kPrefix = "dword:";
    const std::optional<std::string> raw = RawValue(key, name);
    if (!raw || !raw->starts_with(kPrefix) || raw->size() != kPrefix.size() + 8)
        return std::nullopt;
    const std::string digits = raw->substr(kPrefix.size());
    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}

bool RegistryText::DeleteKey(std::string_view key) {
    // Subkeys match on the path plus a backslash, so deleting "A\B" removes "A\B\C" but not
    // "A\BC".
    const std::string below = std::string(key) + "\\";
    const auto gone = [&](const Key& k) {
        return text::AsciiIEquals(k.path, key) ||
               (k.path.size() > below.size() &&
                text::AsciiIEquals(std::string_view(k.path).substr(0, below.size()), below));
    };
    const std::size_t before = keys_.size();
    std::erase_if(keys_, gone);
    return keys_.size() != before;
}

void RegistryText::SetRaw(std::string_view key, std::string_view name, std::string raw) {
    Key* k = FindKey(key);
    // A missing key is added at the end. A new value keeps the caller's spelling of its name,
    // while an existing value keeps its own.
    if (!k)
        k = &keys_.emplace_back(Key{std::string(key), {}});
    for (Value& v : k->values) {
        if (text::AsciiIEquals(v.name, name)) {
            v.raw = std::move(raw);
            return;
        }
    }
    k->values.push_back(Value{std::string(name), std::move(raw)});
}

bool RegistryText::HasKey(std::string_view key) const {
    return FindKey(key) != nullptr;
}

std::optional<std::string> RegistryText::RawValue(std::string_view key, std::string_view name) const {
    // When names repeat, the first value wins, as in ReadString.
    if (const Key* k = FindKey(key))
        for (const Value& v : k->values)
            if (text::AsciiIEquals(v.name, name))
                return v.raw;
    return std::nullopt;
}

}  // namespace keplo::platform
