/*
 * Builds the installing page at fixed coordinates: the logo, the status line and a coloured busy
 * spinner. The spinner is not switched on here.
 */
#include "app/InstallPage.h"

#include "app/ProductArt.h"
#include "app/Theme.h"

namespace keplo::app {

InstallPage::InstallPage(QWidget* parent) : WizardPage("TabItemInstall", parent) {
    Image3 = new ImageBox(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(185, 20, 264, 159);
    Image3->SetPicture(art::Logo());
    // The installation later replaces this text through the install host's SetStatusText.
    LabelInstall = AddStatusLine("LabelInstall", 203, 24,
                                 QStringLiteral("در حال نصب برنامه، لطفا تا پایان یافتن مراحل منتظر بمانید"));
    LoadingIndicatorInstall = new BusyIndicator(this);
    LoadingIndicatorInstall->setObjectName(QStringLiteral("LoadingIndicatorInstall"));
    LoadingIndicatorInstall->setGeometry(282, 261, 70, 57);
    LoadingIndicatorInstall->SetColor(theme::Argb(theme::kSpinnerColor));
}

}  // namespace keplo::app
