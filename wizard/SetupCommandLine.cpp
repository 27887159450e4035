/*
 * Turns the arguments after the program's name into SetupOptions. Parser::Take handles one
 * argument at a time: it strips the "/" or "--", looks the name up in kSwitches, checks whether a
 * value is allowed or needed, and records it through Set, refusing a repeat. Finish then checks
 * the rules that span several switches. The first refusal stops the parse, and its message becomes
 * CommandLineParse::error.
 */
#include "wizard/SetupCommandLine.h"

#include <utility>

#include "platform/Text.h"

namespace keplo::wizard {
namespace {

using sqlprov::TInstallMode;

// The exit codes listed here match the values of SetupExit and change together with them.
constexpr std::string_view kUsage =
    "Usage: KeploSetup [/silent] [/mode=express|auto|manual] [/dir=ROOT] [/server=NAME] [/url=URL]\n"
    "                  [/log=FILE] [/?]\n"
    "       KeploUninstall /uninstall [/silent] [/log=FILE]\n"
    "\n"
    "  /silent        install without a window; every question gets its safe answer\n"
    "  /mode=MODE     express: the database engine shipped with the setup (default)\n"
    "                 auto:    the database engine downloaded first\n"
    "                 manual:  an existing database server, named by /server\n"
    "  /dir=ROOT      the folder in which KeploSystem is made (default: the options page's)\n"
    "  /server=NAME   the server of the manual mode (HOST or HOST\\INSTANCE); required with /silent\n"
    "  /url=URL       the engine package's full address (http://...), for example a local mirror\n"
    "  /log=FILE      the log file (default: KeploSetup-YYYYMMDD-HHMMSS.log in the temporary folder)\n"
    "  /uninstall     remove the application this KeploUninstall.exe belongs to; its Data folder, ConStr.ini,\n"
    "                 the database engine and the databases stay\n"
    "  /?             this text\n"
    "\n"
    "Switches are also written --name; letters may be in any case. Without /silent the wizard opens with\n"
    "the given values chosen.\n"
    "\n"
    "Exit codes: 0 installed and verified, 1 the installation failed, 2 invalid command line,\n"
    "3 not administrator, 4 another setup is running, 5 payload missing or damaged, 6 engine package\n"
    "unavailable or damaged, 7 target not usable, 8 system not ready. The remover: 0 removed, 1 not all\n"
    "removed, 9 nothing installed here, 10 programs of the application still run, 11 cancelled.\n";

// Unknown has no entry in kSwitches, so Find never returns it; Set answers it with the generic
// refusal.
enum class Switch { Silent, Help, Uninstall, HandOff, Cleanup, Mode, Dir, Server, Url, Log, Unknown };

struct Named {
    std::string_view name;
    Switch which;
    bool takesValue;
};
// Names are matched without the prefix and in any ASCII case; "?" and "help" both mean Help.
// handoff and cleanup are absent from the usage text, and Finish refuses them outside /uninstall.
constexpr Named kSwitches[] = {
    {"silent", Switch::Silent, false},  {"?", Switch::Help, false},         {"help", Switch::Help, false},
    {"mode", Switch::Mode, true},       {"dir", Switch::Dir, true},         {"server", Switch::Server, true},
    {"url", Switch::Url, true},         {"log", Switch::Log, true},         {"uninstall", Switch::Uninstall, false},
    {"handoff", Switch::HandOff, true}, {"cleanup", Switch::Cleanup, true},
};

// Linear search; an empty name, as from a lone "/", matches nothing and yields nullptr.
const Named* Find(std::string_view name) {
    for (const Named& n : kSwitches)
        if (text::AsciiIEquals(n.name, name))
            return &n;
    return nullptr;
}

// Matches against ModeName, so the accepted spellings follow it: "AUTO" gives imAuto, "default"
// gives nothing.
std::optional<TInstallMode> ParseMode(std::string_view value) {
    for (TInstallMode m : {TInstallMode::imExpress, TInstallMode::imAuto, TInstallMode::imManual})
        if (text::AsciiIEquals(value, ModeName(m)))
            return m;
    return std::nullopt;
}

// The downloader speaks plain HTTP: "http://" and a host before the path.
bool UsableUrl(std::string_view url) {
    constexpr std::string_view kScheme = "http://";
    if (url.size() <= kScheme.size() || !text::AsciiIEquals(url.substr(0, kScheme.size()), kScheme))
        return false;
    const std::string_view rest = url.substr(kScheme.size());
    return rest.front() != '/' && rest.find_first_of(" \t") == std::string_view::npos;
}

class Parser {
  public:
    std::string error;
    SetupOptions options;

    // A single dash, as in "-silent", is not a prefix and is refused as a bare argument.
    bool Take(std::string_view arg) {
        std::string_view body;
        if (arg.starts_with("--"))
            body = arg.substr(2);
        else if (arg.starts_with("/"))
            body = arg.substr(1);
        else
            return Fail("unexpected argument \"" + std::string(arg) + "\"");
        // Split at the first "=", so "/log=a=b.log" names the file "a=b.log"; without "=", substr
        // with npos takes the whole body as the name.
        const std::size_t eq = body.find('=');
        const std::string_view name = body.substr(0, eq);
        const Named* s = Find(name);
        if (s == nullptr)
            return Fail("unknown switch \"" + std::string(arg) + "\"");
        if (!s->takesValue && eq != std::string_view::npos)
            return Fail("\"" + std::string(name) + "\" takes no value");
        // An "=" with nothing after it, as in "/dir=", counts as a missing value.
        if (s->takesValue && (eq == std::string_view::npos || eq + 1 == body.size()))
            return Fail("\"" + std::string(name) + "\" needs a value after \"=\"");
        return Set(*s, eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1));
    }

    // Runs once all arguments are in, so these checks do not depend on order: "/mode=manual
    // /silent" is judged the same as "/silent /mode=manual".
    bool Finish() {
        // The remover removes what its own folder holds: the installation's choices mean nothing to it.
        if (options.uninstall && (options.mode || options.dir || options.server || options.url))
            return Fail("/uninstall takes only /silent and /log");
        if (!options.uninstall && (options.handoff || options.cleanup))
            return Fail("unknown switch");
        if (options.silent && options.mode == TInstallMode::imManual && !options.server)
            return Fail("a silent manual installation needs /server");
        return true;
    }

  private:
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    // True when the switch was not given before; otherwise it records the refusal. With
    // std::exchange the flag is set and its old value tested in one step, so a second /silent sees
    // true.
    bool Once(bool given, std::string_view name) {
        return !given || Fail("\"" + std::string(name) + "\" is given twice");
    }

    bool SetText(std::optional<std::string>& field, std::string_view name, std::string_view value) {
        if (!Once(field.has_value(), name))
            return false;
        field = std::string(value);
        return true;
    }

    bool Set(const Named& s, std::string_view value) {
        switch (s.which) {
            case Switch::Silent:
                return Once(std::exchange(options.silent, true), s.name);
            case Switch::Help:
                options.help = true;
                return true;
            case Switch::Uninstall:
                return Once(std::exchange(options.uninstall, true), s.name);
            case Switch::HandOff:
                return SetText(options.handoff, s.name, value);
            case Switch::Cleanup:
                return SetText(options.cleanup, s.name, value);
            case Switch::Mode:
                if (!Once(options.mode.has_value(), s.name))
                    return false;
                // Assigned before it is checked; a refused mode ends the parse, so the empty value
                // is never used.
                options.mode = ParseMode(value);
                return options.mode || Fail("unknown mode \"" + std::string(value) + "\"");
            case Switch::Dir:
                return SetText(options.dir, s.name, value);
            case Switch::Server:
                return SetText(options.server, s.name, value);
            case Switch::Url:
                // The duplicate check and the storing come first, the address check second; either
                // refusal fails the switch.
                return SetText(options.url, s.name, value) &&
                       (UsableUrl(value) || Fail("the address \"" + std::string(value) + "\" is not http://HOST/..."));
            case Switch::Log:
                return SetText(options.log, s.name, value);
            case Switch::Unknown:
                break;
        }
        return Fail("unknown switch");
    }
};

}  // namespace

// imExpress and any value outside the three listed cases both give "express".
std::string_view ModeName(TInstallMode mode) {
    switch (mode) {
        case TInstallMode::imAuto:
            return "auto";
        case TInstallMode::imManual:
            return "manual";
        case TInstallMode::imExpress:
            break;
    }
    return "express";
}

// Stops at the first refused argument; an empty list yields default SetupOptions with no error.
CommandLineParse ParseSetupCommandLine(const std::vector<std::string>& args) {
    Parser parser;
    for (const std::string& arg : args)
        if (!parser.Take(arg))
            return {std::nullopt, parser.error};
    if (!parser.Finish())
        return {std::nullopt, parser.error};
    return {parser.options, {}};
}

std::string_view SetupUsage() {
    return kUsage;
}

}  // namespace keplo::wizard
