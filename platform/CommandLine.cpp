/*
 * Splits and builds Windows command lines by the C runtime's quoting rules. SplitCommandLine reads
 * the program token with quote toggling only, then SplitArguments alternates SkipBlanks and
 * ReadArgument until the text ends. QuoteArgument builds text that ReadArgument reads back
 * unchanged.
 */
#include "platform/CommandLine.h"

namespace keplo::platform {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads one argument starting at `i` (not on a blank) by the runtime's rules; leaves `i` after it.
std::string ReadArgument(std::string_view s, std::size_t& i) {
    std::string arg;
    bool quoted = false;
    while (i < s.size() && (quoted || !IsBlank(s[i]))) {
        if (s[i] == '\\') {
            // The whole backslash run is counted first because its meaning depends on what
            // follows: three backslashes and a quote give one backslash and a literal quote, while
            // two give one backslash and leave the quote to toggle grouping on the next pass.
            std::size_t n = 0;
            while (i < s.size() && s[i] == '\\')
                ++n, ++i;
            if (i < s.size() && s[i] == '"') {
                arg.append(n / 2, '\\');
                if (n % 2 == 1) {
                    arg += '"';
                    ++i;
                }
            } else {
                arg.append(n, '\\');
            }
        } else if (s[i] == '"') {
            // Inside a group, "" gives one literal quote and the group stays open; outside a group
            // the pair toggles twice and adds nothing.
            if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
                arg += '"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else {
            arg += s[i++];
        }
    }
    return arg;
}

void SkipBlanks(std::string_view s, std::size_t& i) {
    while (i < s.size() && IsBlank(s[i]))
        ++i;
}

}  // namespace

std::vector<std::string> SplitArguments(std::string_view commandLine) {
    std::vector<std::string> out;
    std::size_t i = 0;
    SkipBlanks(commandLine, i);
    while (i < commandLine.size()) {
        out.push_back(ReadArgument(commandLine, i));
        SkipBlanks(commandLine, i);
    }
    return out;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::size_t i = 0;
    SkipBlanks(commandLine, i);
    if (i == commandLine.size())
        return {};
    std::string program;
    bool quoted = false;
    for (; i < commandLine.size() && (quoted || !IsBlank(commandLine[i])); ++i) {
        if (commandLine[i] == '"')
            quoted = !quoted;
        else
            program += commandLine[i];
    }
    std::vector<std::string> out{program};
    for (auto& arg : SplitArguments(commandLine.substr(i)))
        out.push_back(std::move(arg));
    return out;
}

std::string QuoteArgument(std::string_view argument) {
    // An empty argument falls through and becomes "" so that it still counts as one argument.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(argument);
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote (ours or the closing one) are doubled; others stay literal.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

}  // namespace keplo::platform
