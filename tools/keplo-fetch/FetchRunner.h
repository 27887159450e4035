#pragma once

#include <iosfwd>
#include <string>

#include "download/DownloadController.h"
#include "download/DownloadView.h"

namespace keplo::tools {

/// Runs the package download the way the download page does, without a window: progress lines go to
/// `out`; after a failed start or transfer it presses the button again (stop, then start), as a user
/// would, up to a number of starts.
class FetchRunner final : public download::DownloadView {
  public:
    static constexpr int kMaxStarts = 100;

    FetchRunner(download::TDownloadController::Settings settings, std::ostream& out);

    /// True when the file is complete; otherwise LastError() says why.
    [[nodiscard]] bool Run(int maxStarts = kMaxStarts);
    const std::string& LastError() const;
    int Starts() const { return starts_; }

    void SetStartStopEnabled(bool) override {}
    void SetStartStopCaption(const std::string&) override {}
    void SetProgressMax(float) override {}
    void SetProgressValue(float) override {}
    void SetProgressText(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void DownloadComplete() override { complete_ = true; }

  private:
    download::TDownloadController controller_;
    std::ostream& out_;
    bool complete_ = false;
    int starts_ = 0;
};

}  // namespace keplo::tools
