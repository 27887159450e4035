#pragma once

#include "install/InstallHost.h"

namespace keplo::app {

class TMainFrm;

/// The installation's view of the main window: the installing page's status line, the finish page's texts
/// and page change, and the window's error report. Calls from a worker reach the GUI thread by a blocking
/// queued call.
class InstallHostQt final : public install::InstallHost {
  public:
    explicit InstallHostQt(TMainFrm& window) : window_(window) {}

    void SetStatusText(std::string_view text) override;
    void RunOnUiThread(const std::function<void()>& fn) override;
    void SetFinishTexts(std::string_view first, std::string_view second) override;
    void ShowFinishPage() override;
    void ReportError(std::string_view message) override;

  private:
    TMainFrm& window_;
};

}  // namespace keplo::app
