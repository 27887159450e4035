#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "install/InstallHost.h"

/// Removing the application: exactly what the installation listed, the desktop shortcut and the
/// installed-programs entry. The customer's records are never touched: the "Data" folder (databases and
/// their logs), the settings file "ConStr.ini", files the user added, the database engine and its instance
/// stay; no database is detached.
namespace keplo::install {

/// What the remover needs from whoever runs it.
class UninstallHost {
  public:
    virtual ~UninstallHost() = default;
    /// Programs named by file name run from the application folder. A window asks the user to close them
    /// (Retry: look again); a run that cannot ask gives up (Cancel).
    virtual ProgramsAnswer ProgramsRunning(const std::vector<std::string>& names) = 0;
};

enum class UninstallOutcome {
    Removed,          ///< everything listed was removed or kept on purpose
    Incomplete,       ///< some of it could not be removed (named in `failed`)
    NotInstalled,     ///< no valid installed-files list in the folder: nothing was touched
    ProgramsRunning,  ///< programs of the folder still run and the user gave up: nothing was touched
};

struct UninstallResult {
    UninstallOutcome outcome = UninstallOutcome::NotInstalled;
    int filesRemoved = 0;
    int foldersRemoved = 0;
    std::vector<std::string> kept;     ///< listed items kept on purpose (relative paths)
    std::vector<std::string> left;     ///< listed folders left because something else is in them
    std::vector<std::string> failed;   ///< what could not be removed (full paths, or the entry's key)
    std::vector<std::string> running;  ///< the programs that were in the way (ProgramsRunning)
    /// The application folder's remover is the running program and the host cannot delete a running
    /// program (Windows): the caller removes it once this process has ended.
    bool removerLeft = false;
};

/// A listed path (relative to the application folder) that removal keeps whatever the list says: the
/// "Data" folder and everything in it, and "ConStr.ini" (letters in any case).
bool IsKeptOnRemoval(std::string_view relativePath);

/// Removes the installation in `appFolder` as its list names it, logging each step. `removerPath` is the
/// running remover's own file: when it is the application folder's remover it goes last (a host that
/// cannot delete a running program leaves it for the caller, see UninstallResult::failed).
UninstallResult RunUninstall(std::string_view appFolder, std::string_view removerPath, UninstallHost& host);

/// The application folder of a remover at `removerPath` (its folder).
std::string RemoverFolder(std::string_view removerPath);

}  // namespace keplo::install
