#pragma once

#include <string_view>

namespace keplo::wizard {

/// The setup's exit codes, the same for the window and for a silent run.
enum class SetupExit : int {
    Installed = 0,         ///< installed and verified
    Failed = 1,            ///< the installation failed, or none was made
    BadCommandLine = 2,    ///< the command line was refused
    NotAdministrator = 3,  ///< started without administrator rights
    AlreadyRunning = 4,    ///< another setup is running
    PayloadDamaged = 5,    ///< the payload is missing or could not be extracted
    EnginePackage = 6,     ///< the engine package could not be had, or not extracted
    TargetUnusable = 7,    ///< the root is missing, has Persian letters, or lacks space
    SystemNotReady = 8,    ///< the system cannot take the engine now (sector size, restart, temporary space)
    // The remover's own: 0 then means removed, 1 that not everything could be removed.
    NotInstalled = 9,      ///< no list of installed files beside the remover: nothing was touched
    ProgramsRunning = 10,  ///< programs still run from the application folder: nothing was touched
    Cancelled = 11,        ///< the user did not confirm the removal
};

inline constexpr int ExitCode(SetupExit e) {
    return static_cast<int>(e);
}

/// What the code means, for the log ("installed and verified").
inline constexpr std::string_view ExitMeaning(SetupExit e) {
    switch (e) {
        case SetupExit::Installed:
            return "installed and verified";
        case SetupExit::Failed:
            return "the installation failed";
        case SetupExit::BadCommandLine:
            return "invalid command line";
        case SetupExit::NotAdministrator:
            return "not administrator";
        case SetupExit::AlreadyRunning:
            return "another setup is running";
        case SetupExit::PayloadDamaged:
            return "payload missing or damaged";
        case SetupExit::EnginePackage:
            return "engine package unavailable or damaged";
        case SetupExit::TargetUnusable:
            return "target not usable";
        case SetupExit::SystemNotReady:
            return "system not ready";
        case SetupExit::NotInstalled:
            return "nothing installed here";
        case SetupExit::ProgramsRunning:
            return "programs of the application still run";
        case SetupExit::Cancelled:
            return "cancelled";
    }
    return "unknown";
}

/// What the remover's code means: 0 and 1 say removed or not, the others as for the setup.
inline constexpr std::string_view RemoverExitMeaning(SetupExit e) {
    if (e == SetupExit::Installed)
        return "removed";
    if (e == SetupExit::Failed)
        return "not everything could be removed";
    return ExitMeaning(e);
}

}  // namespace keplo::wizard
