#include "app/DownloadPage.h"

#include "app/ProductArt.h"
#include "app/Theme.h"

namespace keplo::app {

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

}  // namespace keplo::app
