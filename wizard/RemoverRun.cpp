/*
 * Runs the remover from start to exit code. RunRemover opens the run log and refuses when another
 * setup holds the single-instance lock or the user is not an administrator. Otherwise Remove finds
 * the target, asks the view to confirm and carries out the uninstall. FindRemoval and
 * CarryOutRemoval are exposed alongside Remove, which joins them with the view's confirmation.
 * RemovalSummary collects the folder, log path, failures and exit code that the result page reads
 * through RemovalResultLines. RunSilentRemover takes the same path with a view that shows nothing
 * and confirms by itself.
 */
#include "wizard/RemoverRun.h"

#include "install/InstalledFiles.h"
#include "install/SetupLog.h"
#include "install/UninstallEntry.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"
#include "wizard/HeadlessDispatcher.h"
#include "wizard/RemoverHandOff.h"
#include "wizard/RunLog.h"
#include "wizard/Texts.h"

namespace keplo::wizard {
namespace {

// Adapts a RemoverView to the UninstallHost that the uninstaller calls back when programs from the
// folder are running.
class ViewHost final : public install::UninstallHost {
  public:
    explicit ViewHost(RemoverView& view) : view_(view) {}
    install::ProgramsAnswer ProgramsRunning(const std::vector<std::string>& names) override {
        return view_.ProgramsRunning(names);
    }

  private:
    RemoverView& view_;
};

// Removed maps to the Installed success code; ProgramsRunning, and any value outside the enum,
// fall through to ProgramsRunning.
SetupExit ExitOf(install::UninstallOutcome outcome) {
    switch (outcome) {
        case install::UninstallOutcome::Removed:
            return SetupExit::Installed;
        case install::UninstallOutcome::Incomplete:
            return SetupExit::Failed;
        case install::UninstallOutcome::NotInstalled:
            return SetupExit::NotInstalled;
        case install::UninstallOutcome::ProgramsRunning:
            break;
    }
    return SetupExit::ProgramsRunning;
}

// Said in the log as on the result page: the customer's data and the engine stay.
void LogWhatStays(const std::string& appFolder) {
    install::SetupLog::Current().Note("kept", appFolder + "\\Data and " + appFolder +
                                                  "\\ConStr.ini stay; the database engine, its instance and the "
                                                  "attached databases stay installed");
}

// Order matters: nothing is asked of the user before the installed-files list is found, and
// view.Removing runs only after confirmation.
SetupExit Remove(const SetupOptions& options, RemoverView& view, RemovalSummary& summary) {
    const std::optional<RemovalTarget> target = FindRemoval(options, summary);
    if (!target)
        return SetupExit::NotInstalled;
    if (!view.Confirm(summary.appFolder)) {
        LogNotConfirmed();
        return SetupExit::Cancelled;
    }
    view.Removing();
    ViewHost host(view);
    return CarryOutRemoval(*target, host, summary);
}

class SilentRemoverView final : public RemoverView {
  public:
    void Refuse(std::string_view) override {}
    bool Confirm(const std::string&) override { return true; }
    // With no user to ask, running programs always cancel the removal, and the log names them,
    // e.g. "Programs run from the application folder: A.exe, B.exe. Close them...".
    install::ProgramsAnswer ProgramsRunning(const std::vector<std::string>& names) override {
        std::string line = "Programs run from the application folder: ";
        for (std::size_t i = 0; i < names.size(); ++i)
            line += (i ? ", " : "") + names[i];
        install::SetupLog::Current().Note("running programs", line +
                                                                  ". Close them and run the remover again; "
                                                                  "nothing was removed.");
        return install::ProgramsAnswer::Cancel;
    }
    void ShowResult(const RemovalSummary&) override {}
};

}  // namespace

std::optional<RemovalTarget> FindRemoval(const SetupOptions& options, RemovalSummary& summary) {
    RemovalTarget t;
    t.remover = platform::Current().OwnExecutablePath();
    summary.appFolder = install::RemoverFolder(t.remover);
    // A copy that took the removal over removes the folder of the remover that started it, which runs
    // until this one ends.
    t.handOff = options.handoff ? ParseHandOff(*options.handoff) : std::nullopt;
    if (t.handOff) {
        install::SetupLog::Current().Note("hand-off",
                                          t.remover + " removes for the remover of " + t.handOff->appFolder);
        // Both the folder and the remover to delete become the original remover's, so the
        // uninstaller treats that file, not this temporary copy, as the remover.
        summary.appFolder = t.handOff->appFolder;
        t.remover = t.handOff->appFolder + "\\" + std::string(install::kRemoverName);
    }
    t.appFolder = summary.appFolder;
    install::SetupLog::Current().Note("remover", t.remover + ", application folder " + t.appFolder);
    // An installed-files list that is absent or cannot be read stops the run here, before anything
    // is removed.
    if (!install::InstalledFiles::Read(install::InstalledFiles::ListPath(t.appFolder))) {
        install::SetupLog::Current().Step("installed-files list", "refused", std::nullopt,
                                          "none in " + t.appFolder + ": nothing was removed");
        return std::nullopt;
    }
    return t;
}

SetupExit CarryOutRemoval(const RemovalTarget& target, install::UninstallHost& host, RemovalSummary& summary) {
    const install::UninstallResult result = install::RunUninstall(target.appFolder, target.remover, host);
    summary.notRemoved = result.failed;
    // Only a copy that took over starts the cleanup, and only when the uninstaller reports that
    // the remover was left in place.
    if (target.handOff && result.removerLeft)
        StartCleanup(*target.handOff);
    // What stays is logged only when something was removed, fully or partly.
    if (result.outcome == install::UninstallOutcome::Removed || result.outcome == install::UninstallOutcome::Incomplete)
        LogWhatStays(summary.appFolder);
    return ExitOf(result.outcome);
}

void LogNotConfirmed() {
    install::SetupLog::Current().Step("confirmation", "refused", std::nullopt, "the user kept the application");
}

// Picks the result page's lines by exit code. Failed adds the log path, NotInstalled names the
// folder that was looked in, and every other code, ProgramsRunning included, gives the stopped
// text.
std::vector<std::string> RemovalResultLines(const RemovalSummary& s) {
    switch (s.exit) {
        case SetupExit::Installed:
            return {std::string(texts::kRemoved), std::string(texts::kDataStays), s.appFolder,
                    std::string(texts::kEngineStays)};
        case SetupExit::Failed:
            return {std::string(texts::kRemoveIncomplete), s.logPath, std::string(texts::kDataStays), s.appFolder,
                    std::string(texts::kEngineStays)};
        case SetupExit::NotInstalled:
            return {std::string(texts::kNothingInstalled), s.appFolder};
        default:
            break;
    }
    return {std::string(texts::kRemoveStopped)};
}

int RunRemover(const SetupOptions& options, RemoverView& view, std::string_view how) {
    RunLog log(options, std::string("uninstall, ") + std::string(how));
    // A /log file that cannot be opened ends the run as a bad command line, before any check.
    if (options.log && !log.Opened())
        return log.EndRemoval(SetupExit::BadCommandLine);
    platform::Platform& os = platform::Current();
    // A setup that runs meanwhile would install into the folder being removed.
    if (!os.AcquireSingleInstance("KeploSetupApp")) {
        install::SetupLog::Current().Step("single instance", "refused", std::nullopt, "another setup is running");
        view.Refuse(texts::kAlreadyRunning);
        return log.EndRemoval(SetupExit::AlreadyRunning);
    }
    if (!os.IsUserAnAdmin()) {
        install::SetupLog::Current().Step("administrator", "refused", std::nullopt, "not an administrator");
        view.Refuse(texts::kRunAsAdministrator);
        return log.EndRemoval(SetupExit::NotAdministrator);
    }
    RemovalSummary summary;
    // The log path is taken before removal so the result page can cite it when removal fails.
    summary.logPath = install::SetupLog::Current().Path();
    summary.exit = Remove(options, view, summary);
    // A cancelled confirmation ends without a result page.
    if (summary.exit != SetupExit::Cancelled)
        view.ShowResult(summary);
    return log.EndRemoval(summary.exit);
}

int RunSilentRemover(const SetupOptions& options) {
    HeadlessDispatcher pump;
    // pump handles UI dispatching for the whole silent run.
    platform::ScopedUiDispatcher installedPump(pump);
    SilentRemoverView view;
    return RunRemover(options, view, "silent");
}

}  // namespace keplo::wizard
