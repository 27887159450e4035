#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "wizard/SetupCommandLine.h"

namespace keplo::wizard {

/// The setup without a window: the same start-up checks (single instance, administrator, staging, pack),
/// the command line's choices on the options page, the install button's checks and the installation,
/// all by the window's own rules through a window that shows nothing (SilentView) and boxes that answer
/// their safe choice (SafeAnswers). The engine package
/// of the automatic mode is downloaded to its end or failure. Returns the exit code (SetupExit); the
/// log says what happened.
int RunSilentSetup(const SetupOptions& options);

/// Where the program prints: the usage and the reasons a command line is refused.
struct SetupConsole {
    std::function<void(std::string_view)> out;  ///< standard output unless replaced
    std::function<void(std::string_view)> err;  ///< standard error unless replaced
};

/// The program from its arguments (after the program's name, UTF-8). /? prints the usage and returns 0;
/// a refused command line prints why and the usage and returns 2; /silent runs RunSilentSetup; anything
/// else calls `runWindow` with the options, which starts the front-end's toolkit and RunSetupProgram.
int RunSetup(const std::vector<std::string>& args, const std::function<int(const SetupOptions&)>& runWindow,
             const SetupConsole& console = {});

}  // namespace keplo::wizard
