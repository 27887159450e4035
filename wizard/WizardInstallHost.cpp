#include "wizard/WizardInstallHost.h"

#include "install/RunningPrograms.h"
#include "install/SetupLog.h"
#include "platform/MessagePump.h"
#include "wizard/MainForm.h"
#include "wizard/Notifications.h"
#include "wizard/Texts.h"

namespace keplo::wizard {
namespace {
constexpr int kSlidePollMs = 10;
}  // namespace

void WizardInstallHost::SetStatusText(std::string_view text) {
    form_.Controls().SetText(ControlId::LabelInstall, text);
}

void WizardInstallHost::SetFinishTexts(std::string_view first, std::string_view second) {
    form_.Controls().SetText(ControlId::LabelFinish, first);
    form_.Controls().SetText(ControlId::LabelFinish2, second);
}

void WizardInstallHost::WaitForSlide() {
    while (form_.IsSliding()) {
        platform::Ui().ProcessMessages(kSlidePollMs);
        form_.Tick();
    }
}

void WizardInstallHost::ShowFinishPage() {
    // A page change is ignored while a slide runs, and a short installation can end before the slide to
    // the installing page has: let that slide finish so the finish page is never left out.
    WaitForSlide();
    form_.ChangeTabActionFinish.Execute();
}

install::ProgramsAnswer WizardInstallHost::ProgramsRunning(const std::vector<std::string>& names) {
    if (!form_.Boxes().Interactive()) {
        install::SetupLog::Current().Step("running programs", "failed", std::nullopt,
                                          install::RunningProgramsLogLine(names));
        return install::ProgramsAnswer::Cancel;
    }
    return AskToClosePrograms(form_.Boxes(), names);
}

void WizardInstallHost::StepChanged(const install::StepEvent& event) {
    form_.InstallStepChanged(event);
}

void WizardInstallHost::ReportError(std::string_view message) {
    ReportUncaughtError(form_.Boxes(), message);
}

}  // namespace keplo::wizard
