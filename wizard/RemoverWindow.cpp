/*
 * Runs the remover inside the setup's main form. The constructor looks up the installation and
 * opens either the confirmation page or, when FindRemoval finds nothing, the finish page with
 * NotInstalled. The form's OnRemove callback calls Remove, which runs CarryOutRemoval with this
 * object as the host that asks about running programs, then fills the finish page and slides to
 * it. summary_.exit doubles as state: Cancelled means no removal has run yet.
 */
#include "wizard/RemoverWindow.h"

#include "install/SetupLog.h"
#include "install/UninstallEntry.h"
#include "platform/Platform.h"
#include "wizard/MainForm.h"
#include "wizard/Notifications.h"
#include "wizard/RunLog.h"
#include "wizard/SetupProgram.h"
#include "wizard/Texts.h"

namespace keplo::wizard {
namespace {

using C = ControlId;

// Joins the lines from index `from` on, separated by newlines with none at the end: {"a","b","c"}
// from 1 gives "a\nb"; a `from` at or past the end gives an empty string.
std::string Lines(const std::vector<std::string>& lines, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < lines.size(); ++i)
        out += (out.empty() ? "" : "\n") + lines[i];
    return out;
}

}  // namespace

RemoverWindow::RemoverWindow(TMainFrm& form, const SetupOptions& options, std::string logPath) : form_(form) {
    summary_.logPath = std::move(logPath);
    summary_.exit = SetupExit::Cancelled;
    target_ = FindRemoval(options, summary_);
    // The callback captures this, so the destructor clears it again before the object goes away.
    form_.OnRemove = [this] { Remove(); };
    if (target_) {
        ShowQuestion();
        form_.SetActivePage(PageId::Main);
    } else {
        summary_.exit = SetupExit::NotInstalled;
        ShowResult();
        form_.SetActivePage(PageId::Finish);
    }
}

RemoverWindow::~RemoverWindow() {
    form_.OnRemove = nullptr;
}

void RemoverWindow::ShowQuestion() {
    WindowState& s = form_.Controls();
    s.SetText(C::Label4, texts::kRemoveHeading);
    s.SetVisible(C::Label5, false);
    s.SetText(C::LabelRemove, std::string(texts::kRemoveQuestion) + "\n" + std::string(texts::kDataStays) + "\n" +
                                  install::DisplayPath(summary_.appFolder));
    s.SetVisible(C::LabelRemove, true);
    s.SetText(C::Label1, texts::kRemove);
}

void RemoverWindow::Remove() {
    // Once: the page has no way back, and a second click while the question box shows does nothing.
    if (!target_ || summary_.exit != SetupExit::Cancelled)
        return;
    summary_.exit = CarryOutRemoval(*target_, *this, summary_);
    ShowResult();
    form_.SlideTo(PageId::Finish);
}

void RemoverWindow::ShowResult() {
    // A copy, so only the shown text uses the display form of the folder while summary_ keeps the
    // path as found.
    RemovalSummary shown = summary_;
    shown.appFolder = install::DisplayPath(shown.appFolder);
    const std::vector<std::string> lines = RemovalResultLines(shown);
    WindowState& s = form_.Controls();
    s.SetText(C::LabelFinish, lines.front());
    s.SetText(C::LabelFinish2, "");
    s.SetVisible(C::LabelLog, false);
    s.SetText(C::LabelRemoved, Lines(lines, 1));
    // The lines after the first (the verdict) go to LabelRemoved, which is hidden when the verdict
    // stands alone.
    s.SetVisible(C::LabelRemoved, lines.size() > 1);
}

install::ProgramsAnswer RemoverWindow::ProgramsRunning(const std::vector<std::string>& names) {
    return AskToClosePrograms(form_.Boxes(), names);
}

int RunRemoverProgram(SetupFrontEnd& frontEnd, const SetupOptions& options) {
    RunLog log(options, "uninstall, window");
    if (!platform::Current().AcquireSingleInstance("KeploSetupApp")) {
        ShowStartupError(frontEnd.BoxesWithoutWindow(), texts::kAlreadyRunning);
        return log.EndRemoval(SetupExit::AlreadyRunning);
    }
    if (!platform::Current().IsUserAnAdmin()) {
        ShowStartupError(frontEnd.BoxesWithoutWindow(), texts::kRunAsAdministrator);
        return log.EndRemoval(SetupExit::NotAdministrator);
    }
    TMainFrm& form = frontEnd.CreateMainWindow();
    RemoverWindow remover(form, options, install::SetupLog::Current().Path());
    frontEnd.ShowMainWindow();
    (void)frontEnd.RunMainLoop();
    // Still Cancelled after the loop means the window closed with no removal run; NotInstalled is
    // not logged as unconfirmed.
    if (remover.Exit() == SetupExit::Cancelled)
        LogNotConfirmed();
    return log.EndRemoval(remover.Exit());
}

}  // namespace keplo::wizard
