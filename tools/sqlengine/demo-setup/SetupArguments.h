#pragma once

#include <optional>
#include <string>
#include <vector>

namespace keplo::demosetup {

/// The switches the installer passes to the engine package's setup program:
///   /Q /SAPWD="password" /ConfigurationFile="path"
/// Switch names ignore case. A value may still carry its double quotes (when the caller passed the
/// whole text as one argument, or did not split it), which are removed.
struct SetupArguments {
    bool quiet = false;
    std::string saPassword;
    std::string configurationFile;

    /// nullopt when the configuration file is missing from the arguments or a switch is unknown.
    static std::optional<SetupArguments> Parse(const std::vector<std::string>& args);
};

/// Splits one command-line text the way the target system's programs split theirs: blanks separate
/// arguments except inside double quotes, and the quotes themselves are dropped.
std::vector<std::string> SplitCommandText(const std::string& text);

}  // namespace keplo::demosetup
