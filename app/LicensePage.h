#pragma once

#include <QTextEdit>

#include "app/WizardButton.h"
#include "app/WizardPage.h"

namespace keplo::app {

/// The agreement page: the heading, the agreement text, and the back and accept buttons.
class LicensePage : public WizardPage {
    Q_OBJECT
  public:
    explicit LicensePage(QWidget* parent = nullptr);

    PageText* Label8;
    QTextEdit* Memo2;         ///< read-only, right-aligned paragraphs
    ButtonFrame* Rectangle1;  ///< back "< صفحه قبل"
    ButtonLabel* Label6;
    ButtonFrame* Rectangle2;  ///< accept "قبول دارم و ادامه >"
    ButtonLabel* Label7;

    /// The agreement supplied with the product: its paragraphs, one per line.
    static QString AgreementText();
};

}  // namespace keplo::app
