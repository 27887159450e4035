#pragma once

#include <string>

namespace keplo::download {

/// What the download page shows, as the download controller drives it. The page implements it with
/// its widgets; tools and tests implement it with text.
class DownloadView {
  public:
    virtual ~DownloadView() = default;
    /// Enables or disables the start/stop button (RectangleDownload and its caption Label17).
    virtual void SetStartStopEnabled(bool enabled) = 0;
    virtual void SetStartStopCaption(const std::string& caption) = 0;
    virtual void SetProgressMax(float maximum) = 0;
    virtual void SetProgressValue(float value) = 0;
    /// The "received / total" line under the bar (LabelProgress).
    virtual void SetProgressText(const std::string& text) = 0;
    /// A modal message box.
    virtual void ShowMessage(const std::string& text) = 0;
    /// The package is complete: the page turns its spinner on, opens the installing page and starts its
    /// two-second timer, which hands the package to the installation.
    virtual void DownloadComplete() = 0;
};

}  // namespace keplo::download
