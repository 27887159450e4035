#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlprov/DataSource.h"

namespace keplo::wizard {

/// What the command line asks of the setup. Values are taken as given (UTF-8); whether a folder is
/// usable is for the start checks to say.
struct SetupOptions {
    bool silent = false;     ///< no window: every question gets its safe answer
    bool help = false;       ///< print the usage and do nothing else
    bool uninstall = false;  ///< remove the installation this program (KeploUninstall.exe) belongs to
    /// Internal to the remover (RemoverHandOff.h): "PID:FOLDER" of the remover that handed its removal
    /// over, and of the one whose file is deleted once it has ended.
    std::optional<std::string> handoff;
    std::optional<std::string> cleanup;
    std::optional<sqlprov::TInstallMode> mode;
    std::optional<std::string> dir;     ///< the installation root
    std::optional<std::string> server;  ///< the existing server of the manual mode
    std::optional<std::string> url;     ///< the engine package's address, replacing the built-in one
    std::optional<std::string> log;     ///< the log file
    bool operator==(const SetupOptions&) const = default;
};

/// The parse of a command line: the options, or why they are refused.
struct CommandLineParse {
    std::optional<SetupOptions> options;
    std::string error;  ///< set when options is empty
};

/// Parses the arguments after the program's name. Switches are "/name" or "--name", letters in any case,
/// a value after "=": /silent, /mode=express|auto|manual, /dir=ROOT, /server=NAME, /url=URL, /log=FILE,
/// /? (also /help), /uninstall (with /silent and /log only). Refused: an unknown switch, a bare argument, a value
/// missing or not allowed, a switch given twice, a mode not among the three, an address that is not "http://host/...",
/// and a silent manual installation without /server.
CommandLineParse ParseSetupCommandLine(const std::vector<std::string>& args);

/// The usage text, for /? and for a refused command line (LF line ends).
std::string_view SetupUsage();

/// "express", "auto" or "manual".
std::string_view ModeName(sqlprov::TInstallMode mode);

}  // namespace keplo::wizard
