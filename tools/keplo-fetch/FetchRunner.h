#pragma once

#include <iosfwd>
#include <string>

#include "download/DownloadController.h"
#include "download/DownloadView.h"

namespace keplo::tools {

/// Runs the package download the way the download page does, without a window: one press of the
/// start button, after which the download retries by itself; progress, speed and retry lines go to
/// `out`.
class FetchRunner final : public download::DownloadView {
  public:
    FetchRunner(download::TDownloadController::Settings settings, std::ostream& out);

    /// True when the file is complete (and, when a digest was expected, verified); otherwise
    /// LastError() says why.
    [[nodiscard]] bool Run();
    const std::string& LastError() const;

    void SetStartStopEnabled(bool) override {}
    void SetStartStopCaption(const std::string&) override {}
    void SetProgressMax(float) override {}
    void SetProgressValue(float) override {}
    void SetProgressText(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void DownloadComplete() override { complete_ = true; }
    void SetSpeedText(const std::string& text) override;
    void SetRetryText(const std::string& text) override;

  private:
    download::TDownloadController controller_;
    std::ostream& out_;
    bool complete_ = false;
};

}  // namespace keplo::tools
