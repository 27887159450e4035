#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "install/InstallHost.h"

/// Programs of an earlier installation that still run: the extraction cannot replace a running program's
/// file on Windows, and a run that failed half-way would leave the installation in pieces. So they are
/// found before anything of the earlier installation is touched, and the user is asked to close them.
namespace keplo::install {

/// The file names of the programs running from the application folder or below it, each once, in the
/// order the platform found them.
std::vector<std::string> ProgramsRunningFrom(std::string_view appFolder);

/// Looks for running programs and, while there are any, hands their names to the host, which asks the
/// user to close them (Retry looks again) or gives up. True once none runs; false when the host gave up.
[[nodiscard]] bool CloseRunningPrograms(std::string_view appFolder, InstallHost& host);

/// The line a run that cannot ask writes to its log when programs are in the way, naming them.
std::string RunningProgramsLogLine(const std::vector<std::string>& names);

}  // namespace keplo::install
