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
    /// The package is complete and checked: the page turns its spinner on, opens the installing page and
    /// starts its two-second timer, which hands the package to the installation.
    virtual void DownloadComplete() = 0;

    /// The line under the progress text, refreshed once a second while bytes arrive: the received speed
    /// and the time left, smoothed over a few seconds ("۵٫۲ مگابایت در ثانیه — حدود ۴ دقیقه مانده").
    /// Empty when no transfer runs.
    virtual void SetSpeedText(const std::string& /*text*/) {}
    /// While a broken-off transfer waits to be tried again, the page says so with the attempt's number
    /// ("در حال اتصال دوباره ... (تلاش ۲)"); empty when the next attempt starts or the download
    /// ends. It may share the speed line's place: the two are never shown at once.
    virtual void SetRetryText(const std::string& /*text*/) {}
};

}  // namespace keplo::download
