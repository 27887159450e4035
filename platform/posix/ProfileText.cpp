/*
 * Applies one key=value change to INI text and keeps every untouched line byte for byte. The text
 * is split into lines that remember their own endings, and the first section whose name matches is
 * located. The value is then rewritten in place or inserted as a new line, and the lines are
 * joined back. SetValue first decodes a UTF-16LE file to UTF-8, edits it the same way, and encodes
 * it back behind the byte-order mark.
 */
#include "platform/posix/ProfileText.h"

#include <optional>
#include <vector>

#include "platform/Text.h"

namespace keplo::platform {
namespace {

struct Line {
    std::string body;  // without its line ending
    std::string eol;   // "\r\n", "\n" or "" for a last line without one
};

// Empty text gives no lines, and a final "\n" does not create an empty last line: "a\r\nb" splits
// into {"a", "\r\n"} and {"b", ""}.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.push_back({std::string(text.substr(start)), ""});
            break;
        }
        const bool cr = nl > start && text[nl - 1] == '\r';
        lines.push_back({std::string(text.substr(start, nl - start - (cr ? 1 : 0))), cr ? "\r\n" : "\n"});
        start = nl + 1;
    }
    return lines;
}

// The name of a section header line, or nothing when the line is not one.
std::optional<std::string> SectionName(const std::string& body) {
    const std::string t = text::Trim(body);
    const std::size_t close = t.find(']');
    if (t.empty() || t.front() != '[' || close == std::string::npos)
        return std::nullopt;
    // Anything after the first ']' is ignored, so "[ Main ] ; note" names "Main".
    return text::Trim(std::string_view(t).substr(1, close - 1));
}

// The key of a "key=value" line, or nothing.
std::optional<std::string> KeyName(const std::string& body) {
    const std::size_t eq = body.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    return text::Trim(std::string_view(body).substr(0, eq));
}

std::string Join(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& l : lines)
        out += l.body + l.eol;
    return out;
}

constexpr std::string_view kUtf16Bom = "\xFF\xFE";

}  // namespace

std::string ProfileText::NewFile(std::string_view section, std::string_view key, std::string_view value) {
    return SetValueUtf8("", section, key, value);
}

std::string ProfileText::SetValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                                  std::string_view value) {
    if (!fileBytes.starts_with(kUtf16Bom))
        return SetValueUtf8(fileBytes, section, key, value);
    std::u16string wide;
    // The bytes after the mark pair up little-endian, so FF FE 41 00 decodes to "A".
    for (std::size_t i = 2; i + 1 < fileBytes.size(); i += 2)
        wide += static_cast<char16_t>(static_cast<unsigned char>(fileBytes[i]) |
                                      static_cast<unsigned char>(fileBytes[i + 1]) << 8);
    const std::u16string edited = text::Utf8ToUtf16(SetValueUtf8(text::Utf16ToUtf8(wide), section, key, value));
    std::string out(kUtf16Bom);
    for (char16_t c : edited) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

std::string ProfileText::SetValueUtf8(std::string_view text, std::string_view section, std::string_view key,
                                      std::string_view value) {
    std::vector<Line> lines = SplitLines(text);
    // New lines reuse the first line ending found in the file. Text with no ending, including a
    // new file, gets "\r\n".
    std::string eol = "\r\n";
    for (const Line& l : lines)
        if (!l.eol.empty()) {
            eol = l.eol;
            break;
        }
    const std::string entry = std::string(key) + "=" + std::string(value);

    std::size_t s = 0;
    while (s < lines.size() &&
           !(SectionName(lines[s].body) && text::AsciiIEquals(*SectionName(lines[s].body), section)))
        ++s;
    if (s == lines.size()) {
        // A last line without an ending gets one, so the new header starts on its own line.
        if (!lines.empty() && lines.back().eol.empty())
            lines.back().eol = eol;
        lines.push_back({"[" + std::string(section) + "]", eol});
        lines.push_back({entry, eol});
        return Join(lines);
    }
    std::size_t last = s;  // the section's last non-blank line
    for (std::size_t i = s + 1; i < lines.size() && !SectionName(lines[i].body); ++i) {
        if (const auto k = KeyName(lines[i].body); k && text::AsciiIEquals(*k, key)) {
            // The key is rewritten in its trimmed form, so " Size = 1" set to 2 becomes "Size=2",
            // keeping the file's own spelling of the key.
            lines[i].body = *k + "=" + std::string(value);
            return Join(lines);
        }
        if (!text::Trim(lines[i].body).empty())
            last = i;
    }
    // Inserting after the last non-blank line keeps the blank lines before the next section:
    // setting y=2 in "[A]\nx=1\n\n[B]" gives "[A]\nx=1\ny=2\n\n[B]".
    if (lines[last].eol.empty())
        lines[last].eol = eol;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last) + 1, Line{entry, eol});
    return Join(lines);
}

}  // namespace keplo::platform
