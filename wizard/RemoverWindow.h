#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install/Uninstallation.h"
#include "wizard/RemoverRun.h"
#include "wizard/SetupCommandLine.h"

namespace keplo::wizard {

class SetupFrontEnd;
class TMainFrm;

/// The remover in the setup's own window, as a mode of it: the welcome page asks (the heading, the question
/// and where the data stays in LabelRemove; "حذف" and "انصراف"), the finish page tells how the removal
/// ended (LabelFinish and LabelRemoved). Without a list of installed files the finish page opens at once.
/// Programs running from the folder are asked about in a box, as during an installation.
class RemoverWindow final : public install::UninstallHost {
  public:
    RemoverWindow(TMainFrm& form, const SetupOptions& options, std::string logPath);
    RemoverWindow(const RemoverWindow&) = delete;
    RemoverWindow& operator=(const RemoverWindow&) = delete;
    ~RemoverWindow() override;

    /// The exit code as things stand: Cancelled until a removal ran.
    SetupExit Exit() const { return summary_.exit; }
    install::ProgramsAnswer ProgramsRunning(const std::vector<std::string>& names) override;

  private:
    void ShowQuestion();
    void Remove();
    void ShowResult();

    TMainFrm& form_;
    RemovalSummary summary_;
    std::optional<RemovalTarget> target_;
};

/// The remover with its window: the log, the single-instance guard and the administrator check (each
/// refusal in the start-up error box), the window in its remover mode and the main loop. Returns the exit
/// code (SetupExit, RemoverExitMeaning).
int RunRemoverProgram(SetupFrontEnd& frontEnd, const SetupOptions& options);

}  // namespace keplo::wizard
