/*
 * Parses a semicolon-separated list of key=value pairs into connection fragments. NextPair reads
 * one pair at a time and moves a position that the caller's loop shares. FragmentsFromWindowsText
 * maps the keys it knows onto the fragments and skips all others. Parsing fails when a braced
 * value is never closed or when no server is given.
 */
#include "WindowsConnectionText.h"

#include "platform/Text.h"

namespace keplo::winetest {
namespace {

// One "key=value" at `pos`, which is moved past the ";" that ends it; false when a brace is not closed.
bool NextPair(std::string_view text, std::size_t& pos, std::string& key, std::string& value) {
    // The key runs from `pos` to the next '='. With no '=', the rest of the text is the key, the
    // value is empty and parsing stops at the end.
    const std::size_t eq = text.find('=', pos);
    key = text::Trim(text.substr(pos, eq == std::string_view::npos ? std::string_view::npos : eq - pos));
    value.clear();
    if (eq == std::string_view::npos) {
        pos = text.size();
        return true;
    }
    std::size_t at = eq + 1;
    // A braced value keeps everything up to the lone closing brace, including ';' and '='. For
    // "{a}}b;c}", 'a' is copied, then "}}" gives one '}' and skips the second, then "b;c" is
    // copied, and the final '}' ends it, giving "a}b;c".
    if (at < text.size() && text[at] == '{') {
        for (++at;; ++at) {
            // The text ended inside the braces, so the whole parse fails.
            if (at >= text.size())
                return false;
            if (text[at] == '}' && (at + 1 >= text.size() || text[at + 1] != '}'))
                break;
            value += text[at];
            if (text[at] == '}')
                ++at;
        }
        // Anything between the closing brace and the next ';' is dropped. Braced values are not
        // trimmed; plain values are.
        pos = text.find(';', at);
    } else {
        pos = text.find(';', at);
        value = text::Trim(text.substr(at, pos == std::string_view::npos ? std::string_view::npos : pos - at));
    }
    // Move past the ';' so the next pair starts after it, or to the end so the caller's loop
    // stops.
    pos = pos == std::string_view::npos ? text.size() : pos + 1;
    return true;
}

bool IsYes(std::string_view value) {
    // Compared without regard to case; anything else, including an empty value, counts as no.
    return text::AsciiIEquals(value, "yes") || text::AsciiIEquals(value, "true") || text::AsciiIEquals(value, "sspi");
}

}  // namespace

std::optional<sqlprov::ConnectionFragments> FragmentsFromWindowsText(std::string_view text) {
    sqlprov::ConnectionFragments f;
    // Without a Trusted_Connection key the fragments say no integrated security.
    f.integratedSecurity = false;
    std::string key, value;
    // A key given twice keeps its last value.
    for (std::size_t pos = 0; pos < text.size();) {
        if (!NextPair(text, pos, key, value))
            return std::nullopt;
        if (text::AsciiIEquals(key, "Server"))
            f.dataSource = value;
        else if (text::AsciiIEquals(key, "Database"))
            f.database = value;
        else if (text::AsciiIEquals(key, "UID"))
            f.user = value;
        else if (text::AsciiIEquals(key, "PWD"))
            f.password = value;
        else if (text::AsciiIEquals(key, "Trusted_Connection"))
            f.integratedSecurity = IsYes(value);
    }
    // A text without a server is rejected even when every pair parsed.
    if (f.dataSource.empty())
        return std::nullopt;
    return f;
}

}  // namespace keplo::winetest
