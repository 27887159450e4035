#include "platform/posix/DesktopEntry.h"

#include "platform/Text.h"

namespace keplo::platform {

// "Game.LNK" becomes "Game.desktop"; "Game" becomes "Game.desktop" too.
std::string DesktopEntry::FileFor(std::string_view link) {
    constexpr std::string_view kLnk = ".lnk";
    if (link.size() >= kLnk.size() && text::AsciiIEquals(link.substr(link.size() - kLnk.size()), kLnk))
        link.remove_suffix(kLnk.size());
    return std::string(link) + ".desktop";
}

// String values of a desktop file escape backslashes and control characters.
std::string DesktopEntry::EscapeValue(std::string_view value) {
    std::string out;
    // Every byte not listed is copied as is, including other control characters and non-ASCII
    // bytes.
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Exec arguments are double-quoted with ", `, $ and \ escaped; a literal % is written %%.
std::string DesktopEntry::QuoteExecArgument(std::string_view argument) {
    std::string out = "\"";
    for (char c : argument) {
        // Example: /opt/a$b becomes "/opt/a\$b".
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

// Builds the launcher text. Exec holds the quoted target and Path holds the target's folder, so
// the program starts in its own directory.
std::string DesktopEntry::Text(std::string_view target, std::string_view name) {
    const std::size_t slash = target.rfind('/');
    // The folder keeps its trailing slash: "/opt/app/run" gives Path=/opt/app/. A target without a
    // slash gets an empty Path.
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : target.substr(0, slash + 1);
    std::string out = "[Desktop Entry]\n";
    out += "Type=Application\n";
    out += "Name=" + EscapeValue(name) + "\n";
    // Quoting runs first and value escaping second, so each backslash the quoting adds is doubled
    // again: "/opt/a\$b" is written as "/opt/a\\$b".
    out += "Exec=" + EscapeValue(QuoteExecArgument(target)) + "\n";
    out += "Path=" + EscapeValue(folder) + "\n";
    out += "Terminal=false\n";
    return out;
}

}  // namespace keplo::platform
