#pragma once

#include "app/ImageBox.h"
#include "app/WizardButton.h"
#include "app/WizardPage.h"

namespace keplo::app {

/// The finish page: the logo, the outcome, the default account of the application, and the close button.
class FinishPage : public WizardPage {
    Q_OBJECT
  public:
    explicit FinishPage(QWidget* parent = nullptr);

    ImageBox* Image5;
    PageText* LabelFinish;
    PageText* LabelFinish2;   ///< two lines: default user name and password
    ButtonFrame* Rectangle9;  ///< close "بستن"
    ButtonLabel* Label19;

    /// The default-account lines supplied with the product.
    static QString DefaultAccountText();
};

}  // namespace keplo::app
