#include "wizard/DownloadPage.h"

#include "install/SetupLog.h"
#include "platform/Platform.h"
#include "wizard/MainForm.h"
#include "wizard/Notifications.h"
#include "wizard/Texts.h"

namespace keplo::wizard {

using C = ControlId;

DownloadPage::DownloadPage(TMainFrm& form) : form_(form) {}

DownloadPage::~DownloadPage() = default;

void DownloadPage::StartStop(std::string_view installRoot) {
    // The root cannot change once this page is open: there is no way back to the options page.
    if (!controller_)
        controller_ = std::make_unique<download::TDownloadController>(
            *this, MakeSettings(installRoot, platform::Current().IsWindows64()));
    const bool starting = controller_->Tag() != 1;
    if (starting)
        clock_ = install::StepClock();
    controller_->Label17Click();
    // A start returns when the transfer has ended. Neither complete nor stopped, it broke off: the button
    // must not go on offering to stop a download that no longer runs. Stopping it keeps the partial file,
    // so the next press resumes.
    if (starting && controller_->Tag() == 1 && !controller_->Complete()) {
        controller_->Label17Click();
        if (!controller_->LastError().empty())
            ShowMessage(std::string(texts::kConnectionError) + "\r" + controller_->LastError());
    }
    if (starting)
        LogTransfer();
}

void DownloadPage::LogTransfer() {
    const download::TDownloadController::Settings& s = controller_->GetSettings();
    install::SetupLog& log = install::SetupLog::Current();
    if (controller_->Complete()) {
        log.Step("download engine package", "ok", clock_.Elapsed(), s.url + " into " + s.targetPath);
        return;
    }
    // Stopped by the user, or given up: either way there is no package yet.
    form_.SetExit(SetupExit::EnginePackage);
    const std::string why = controller_->LastError().empty() ? "stopped" : controller_->LastError();
    log.Step("download engine package", "failed", clock_.Elapsed(), s.url + ": " + why);
}

void DownloadPage::SetPackageUrl(std::string url) {
    MakeSettings = [url = std::move(url)](std::string_view installRoot, bool windows64) {
        download::TDownloadController::Settings s = download::TDownloadController::ForPackage(installRoot, windows64);
        s.url = url;
        return s;
    };
}

void DownloadPage::SetStartStopEnabled(bool enabled) {
    form_.Controls().SetEnabled(C::RectangleDownload, enabled);
    form_.Controls().SetEnabled(C::Label17, enabled);
}

void DownloadPage::SetStartStopCaption(const std::string& caption) {
    form_.Controls().SetText(C::Label17, caption);
}

void DownloadPage::SetProgressMax(float maximum) {
    form_.Controls().SetProgressMax(C::ProgressBar1, maximum);
}

void DownloadPage::SetProgressValue(float value) {
    form_.Controls().SetProgressValue(C::ProgressBar1, value);
}

void DownloadPage::SetProgressText(const std::string& text) {
    form_.Controls().SetText(C::LabelProgress, text);
}

void DownloadPage::ShowMessage(const std::string& text) {
    wizard::ShowMessage(form_.Boxes(), text);
}

// The two lines share one place: a transfer that runs has a speed, one that waits has none.
void DownloadPage::SetSpeedText(const std::string& text) {
    form_.Controls().SetText(C::LabelSpeed, text);
}

void DownloadPage::SetRetryText(const std::string& text) {
    form_.Controls().SetText(C::LabelSpeed, text);
}

void DownloadPage::OfferDownloadAgain() {
    SetStartStopEnabled(true);
    form_.Controls().SetText(C::LabelSpeed, "");
    form_.SetSpinner(C::LoadingIndicatorInstall, false);
    form_.ChangeTabActionDownload.Execute();
}

void DownloadPage::DownloadComplete() {
    // The package is handed to the installation shortly: a click while the page slides away must not
    // fetch it again underneath.
    SetStartStopEnabled(false);
    form_.OpenInstallPageAfterDownload();
}

}  // namespace keplo::wizard
