#pragma once

#include "install/InstallHost.h"

namespace keplo::wizard {

class TMainFrm;

/// The installation's view of the window: the installing page's status line, the finish page's texts and
/// page change, and the window's error report. Calls from a worker reach the UI thread through the
/// installed message pump's blocking call.
class WizardInstallHost final : public install::InstallHost {
  public:
    explicit WizardInstallHost(TMainFrm& form) : form_(form) {}

    void SetStatusText(std::string_view text) override;
    void SetFinishTexts(std::string_view first, std::string_view second) override;
    void ShowFinishPage() override;
    void ReportError(std::string_view message) override;
    /// Asks in a box, naming the programs, with Retry and Cancel.
    install::ProgramsAnswer ProgramsRunning(const std::vector<std::string>& names) override;
    void StepChanged(const install::StepEvent& event) override;
    /// Lets a running page slide end (a page change is ignored while one runs).
    void WaitForSlide();

  private:
    TMainFrm& form_;
};

}  // namespace keplo::wizard
