#include "app/DownloadPage.h"

#include "app/Notifications.h"
#include "app/ProductArt.h"
#include "app/Theme.h"
#include "platform/Platform.h"

namespace keplo::app {
namespace {

const char* const kConnectionError = "خطای ارتباط به سرور";

}  // namespace

DownloadPage::DownloadPage(QWidget* parent) : WizardPage("TabItemDownload", parent) {
    Image4 = new ImageBox(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(185, 20, 264, 159);
    Image4->SetPicture(art::Logo());
    Label18 = AddStatusLine("Label18", 203, 24,
                            QStringLiteral("در حال دانلود پایگاه داده، لطفا تا پایان یافتن مراحل منتظر بمانید"));
    LabelProgress = AddText("LabelProgress", QRect(68, 256, 228, 17), QString(), theme::kDefaultFontSize, QFont::Normal,
                            Qt::AlignLeft | Qt::AlignVCenter);
    LabelProgress->setLayoutDirection(Qt::LeftToRight);  // figures: "12.5 MB / 2560 MB"
    ProgressBar1 = new ProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(66, 277, 372, 25);
    const QSize buttonSize(101, 25);
    WizardButton::Make(this, {452, 277}, QStringLiteral("شروع"), theme::kButtonColor, buttonSize)
        .WithLabelRect(QRect(QPoint(0, 0), buttonSize))
        .Named("RectangleDownload", "Label17")
        .Into(RectangleDownload, Label17);
}

DownloadPage::~DownloadPage() = default;

void DownloadPage::StartStop(std::string_view installRoot) {
    // The root cannot change once this page is open: there is no way back to the options page.
    if (!controller_)
        controller_ = std::make_unique<download::TDownloadController>(
            *this, MakeSettings(installRoot, platform::Current().IsWindows64()));
    const bool starting = controller_->Tag() != 1;
    controller_->Label17Click();
    // A start returns when the transfer has ended. Neither complete nor stopped, it broke off: the button
    // must not go on offering to stop a download that no longer runs. Stopping it keeps the partial file,
    // so the next press resumes.
    if (starting && controller_->Tag() == 1 && !controller_->Complete()) {
        controller_->Label17Click();
        if (!controller_->LastError().empty())
            ShowMessage(std::string(kConnectionError) + "\r" + controller_->LastError());
    }
}

void DownloadPage::SetStartStopEnabled(bool enabled) {
    RectangleDownload->setEnabled(enabled);
    Label17->setEnabled(enabled);
}

void DownloadPage::SetStartStopCaption(const std::string& caption) {
    Label17->setText(QString::fromStdString(caption));
}

void DownloadPage::SetProgressMax(float maximum) {
    ProgressBar1->SetMax(maximum);
}

void DownloadPage::SetProgressValue(float value) {
    ProgressBar1->SetValue(value);
}

void DownloadPage::SetProgressText(const std::string& text) {
    LabelProgress->setText(QString::fromStdString(text));
}

void DownloadPage::ShowMessage(const std::string& text) {
    app::ShowMessage(QString::fromStdString(text));
}

void DownloadPage::DownloadComplete() {
    // The package is handed to the installation shortly: a click while the page slides away must not
    // fetch it again underneath.
    SetStartStopEnabled(false);
    emit downloadComplete();
}

}  // namespace keplo::app
