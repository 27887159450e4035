#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "install/InstallStep.h"
#include "sqlprov/ProvisioningHost.h"

namespace keplo::install {

/// What to do about programs that run from the application folder: look again, or give up the run.
enum class ProgramsAnswer { Retry, Cancel };

/// What the installation needs from the window that runs it: the installing page's status line (through
/// ProvisioningHost, shared with the database steps), the finish page's texts and the page change to it,
/// and the window's report of an error that stopped the installation. Called on the UI thread.
class InstallHost : public sqlprov::ProvisioningHost {
  public:
    /// Replaces the finish page's outcome line and its second (default-account) line.
    virtual void SetFinishTexts(std::string_view first, std::string_view second) = 0;
    /// Opens the finish page.
    virtual void ShowFinishPage() = 0;
    /// Reports an error nothing caught, as the window reports any such error: a box with its text. The
    /// installing page stays as it is.
    virtual void ReportError(std::string_view message) = 0;
    /// Programs named by file name run from the application folder, which the installation would replace.
    /// A window asks the user to close them (Retry: look again). The default gives up without asking, as a
    /// run that cannot ask must; such a run's host logs RunningProgramsLogLine(names) before it answers.
    virtual ProgramsAnswer ProgramsRunning(const std::vector<std::string>& names) {
        (void)names;
        return ProgramsAnswer::Cancel;
    }
    /// A step started or ended (see InstallStep). The log has its line already when an end arrives.
    virtual void StepChanged(const StepEvent& /*event*/) {}
};

}  // namespace keplo::install
