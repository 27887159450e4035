/*
 * Turns the setup program's switches into SetupArguments. A lone argument that starts with a slash
 * and holds a blank is first split like a command line. Each argument is then cut at its first '='
 * into an upper-cased key and a value, with one pair of surrounding quotes removed.
 */
#include "SetupArguments.h"

#include "platform/Text.h"

namespace keplo::demosetup {
namespace {

std::string Unquote(std::string v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::vector<std::string> SplitCommandText(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    bool any = false;
    // Example: /SAPWD="a b" /Q gives "/SAPWD=a b" and "/Q". An empty pair of quotes still yields
    // an empty argument, because a quote sets `any`.
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any)
                out.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        out.push_back(current);
    return out;
}

std::optional<SetupArguments> SetupArguments::Parse(const std::vector<std::string>& rawArgs) {
    std::vector<std::string> args = rawArgs;
    // The whole text in one argument: split it here.
    if (args.size() == 1 && args[0].find(' ') != std::string::npos && args[0].front() == '/') {
        args = SplitCommandText(args[0]);
    }
    SetupArguments out;
    for (const auto& a : args) {
        const auto eq = a.find('=');
        const std::string key = text::AsciiUpper(a.substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : Unquote(a.substr(eq + 1));
        if (key == "/Q" || key == "/QS") {
            out.quiet = true;
        } else if (key == "/SAPWD") {
            out.saPassword = value;
        } else if (key == "/CONFIGURATIONFILE") {
            out.configurationFile = value;
        } else if (key != "/IACCEPTSQLSERVERLICENSETERMS" && key != "/ACTION") {
            return std::nullopt;
        }
    }
    if (out.configurationFile.empty())
        return std::nullopt;
    return out;
}

}  // namespace keplo::demosetup
