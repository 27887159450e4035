#include "wizard/WizardInstallHost.h"

#include "platform/MessagePump.h"
#include "wizard/MainForm.h"
#include "wizard/Notifications.h"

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

void WizardInstallHost::ShowFinishPage() {
    // A page change is ignored while a slide runs, and a short installation can end before the slide to
    // the installing page has: let that slide finish so the finish page is never left out.
    while (form_.IsSliding()) {
        platform::Ui().ProcessMessages(kSlidePollMs);
        form_.Tick();
    }
    form_.ChangeTabActionFinish.Execute();
}

void WizardInstallHost::ReportError(std::string_view message) {
    ReportUncaughtError(form_.Boxes(), message);
}

}  // namespace keplo::wizard
