/*
 * Builds the finish page at fixed coordinates and fills its second status line from a text
 * resource read during construction.
 */
#include "app/FinishPage.h"

#include <QFile>

#include "app/ProductArt.h"

namespace keplo::app {

QString FinishPage::DefaultAccountText() {
    QFile file(QStringLiteral(":/wizard/default-account.txt"));
    // If the resource cannot be opened, the result is an empty string and the two-line status line
    // stays blank.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Trimming drops surrounding whitespace, such as a final newline, so no empty line follows the
    // account lines.
    return QString::fromUtf8(file.readAll()).trimmed();
}

FinishPage::FinishPage(QWidget* parent) : WizardPage("TabItemFinish", parent) {
    Image5 = new ImageBox(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setGeometry(185, 20, 264, 159);
    Image5->SetPicture(art::Logo());
    LabelFinish = AddStatusLine("LabelFinish", 203, 24, QStringLiteral("نصب با موفقیت انجام شد"));
    LabelFinish2 = AddStatusLine("LabelFinish2", 231, 48, DefaultAccountText());
    WizardButton::Make(this, {237, 304}, QStringLiteral("بستن"))
        .Named("Rectangle9", "Label19")
        .Into(Rectangle9, Label19);
}

}  // namespace keplo::app
