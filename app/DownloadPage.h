#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/ImageBox.h"
#include "app/ProgressBar.h"
#include "app/WizardButton.h"
#include "app/WizardPage.h"
#include "download/DownloadController.h"
#include "download/DownloadView.h"

namespace keplo::app {

/// The database-engine download page: the logo, the status line, the progress and the start/stop button.
/// It shows what the download controller reports; the controller is made at the first start, for the
/// installation root fixed by then.
class DownloadPage : public WizardPage, public download::DownloadView {
    Q_OBJECT
  public:
    using SettingsMaker =
        std::function<download::TDownloadController::Settings(std::string_view installRoot, bool windows64)>;

    explicit DownloadPage(QWidget* parent = nullptr);
    ~DownloadPage() override;

    /// The start/stop button (Label17Click of the window): starts or stops the download of the engine
    /// package into `installRoot` + "\KeploSystem\". A transfer that breaks off returns the button to its
    /// stopped state with the connection error, so that the next press resumes.
    void StartStop(std::string_view installRoot);

    /// Makes the download's settings: the package from the build's download server unless replaced.
    SettingsMaker MakeSettings = &download::TDownloadController::ForPackage;
    /// The download behind the page; null before the first start.
    download::TDownloadController* Controller() const { return controller_.get(); }

    ImageBox* Image4;
    PageText* Label18;
    PageText* LabelProgress;  ///< "received / total", empty at first
    ProgressBar* ProgressBar1;
    ButtonFrame* RectangleDownload;  ///< start/stop; its label has no side strips
    ButtonLabel* Label17;

    // DownloadView
    void SetStartStopEnabled(bool enabled) override;
    void SetStartStopCaption(const std::string& caption) override;
    void SetProgressMax(float maximum) override;
    void SetProgressValue(float value) override;
    void SetProgressText(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void DownloadComplete() override;

  signals:
    /// The package is complete on disk.
    void downloadComplete();

  private:
    std::unique_ptr<download::TDownloadController> controller_;
};

}  // namespace keplo::app
