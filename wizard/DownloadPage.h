#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "download/DownloadController.h"
#include "download/DownloadView.h"
#include "install/InstallStep.h"

namespace keplo::wizard {

class TMainFrm;

/// The database-engine download page: the status line, the progress text and bar and the start/stop
/// button, showing what the download controller reports. The controller is made at the first start, for
/// the installation root fixed by then.
class DownloadPage final : public download::DownloadView {
  public:
    using SettingsMaker =
        std::function<download::TDownloadController::Settings(std::string_view installRoot, bool windows64)>;

    explicit DownloadPage(TMainFrm& form);
    ~DownloadPage() override;

    /// The start/stop button: starts or stops the download of the engine package into `installRoot` +
    /// "\KeploSystem\". A transfer that breaks off returns the button to its stopped state with the
    /// connection error, so that the next press resumes.
    void StartStop(std::string_view installRoot);

    /// Makes the download's settings: the package from the build's download server unless replaced.
    SettingsMaker MakeSettings = &download::TDownloadController::ForPackage;
    /// Fetches the package from `url` instead of the built-in address (an office's own mirror); the
    /// file it is stored as stays the same.
    void SetPackageUrl(std::string url);
    /// The download behind the page; null before the first start.
    download::TDownloadController* Controller() const { return controller_.get(); }

    // DownloadView
    void SetStartStopEnabled(bool enabled) override;
    void SetStartStopCaption(const std::string& caption) override;
    void SetProgressMax(float maximum) override;
    void SetProgressValue(float value) override;
    void SetProgressText(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void DownloadComplete() override;
    void SetSpeedText(const std::string& text) override;
    void SetRetryText(const std::string& text) override;
    /// The installation refused the engine package (it was deleted): the page offers to fetch it again.
    void OfferDownloadAgain();

  private:
    /// The log's line of a transfer that ended; one that did not complete sets the exit code.
    void LogTransfer();

    TMainFrm& form_;
    install::StepClock clock_;
    std::unique_ptr<download::TDownloadController> controller_;
};

}  // namespace keplo::wizard
