#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/Uninstallation.h"
#include "wizard/RemoverHandOff.h"
#include "wizard/SetupCommandLine.h"
#include "wizard/SetupExit.h"

namespace keplo::wizard {

/// How a removal ended, as the result page and the log tell it.
struct RemovalSummary {
    SetupExit exit = SetupExit::Failed;
    std::string appFolder;
    std::string logPath;  ///< the run's log; empty when none is written
    std::vector<std::string> notRemoved;
};

/// The installation a remover is for: its folder, the remover that runs from it (this program, or the one
/// that handed the removal over) and the hand-over.
struct RemovalTarget {
    std::string appFolder;
    std::string remover;
    std::optional<HandOff> handOff;
};

/// Finds the installation of this remover (its own folder, or the one /handoff names) and its list of
/// installed files; nothing when there is no usable list (logged; the exit code is NotInstalled).
std::optional<RemovalTarget> FindRemoval(const SetupOptions& options, RemovalSummary& summary);

/// Removes it, asking `host` about programs that run from the folder; starts the hand-over's clean-up and
/// logs what stays. Returns the removal's exit code.
SetupExit CarryOutRemoval(const RemovalTarget& target, install::UninstallHost& host, RemovalSummary& summary);

/// The log's line for a removal the user did not confirm.
void LogNotConfirmed();

/// The result page's lines, in Persian: the verdict, and after a removal what stays and where.
std::vector<std::string> RemovalResultLines(const RemovalSummary& summary);

/// What the remover shows and asks. The window shows its two pages; a silent run answers for itself.
class RemoverView {
  public:
    virtual ~RemoverView() = default;
    /// A start refused before anything was looked at (another setup, no administrator): `text` in Persian.
    virtual void Refuse(std::string_view text) = 0;
    /// The confirmation page for the installation in `appFolder`; true to remove.
    virtual bool Confirm(const std::string& appFolder) = 0;
    /// Programs run from the application folder: the user closes them (Retry) or gives up.
    virtual install::ProgramsAnswer ProgramsRunning(const std::vector<std::string>& names) = 0;
    /// The removal starts (the window shows that it works).
    virtual void Removing() {}
    /// The result page.
    virtual void ShowResult(const RemovalSummary& summary) = 0;
};

/// The remover: the log, the single-instance guard and the administrator check as for the setup, then
/// the installation of the remover's own folder removed after the view confirmed it. `how` names the run
/// in the log ("window" or "silent"). Returns the exit code (SetupExit, RemoverExitMeaning).
int RunRemover(const SetupOptions& options, RemoverView& view, std::string_view how);

/// The remover without a window: the command line is the confirmation; programs still running end the run
/// (exit code 10) after the log named them.
int RunSilentRemover(const SetupOptions& options);

}  // namespace keplo::wizard
