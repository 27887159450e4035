#pragma once

#include "app/ImageBox.h"
#include "app/WizardButton.h"
#include "app/WizardPage.h"

namespace keplo::app {

/// The welcome page: the product box, the greeting, and the continue and cancel buttons.
class WelcomePage : public WizardPage {
    Q_OBJECT
  public:
    explicit WelcomePage(QWidget* parent = nullptr);

    ImageBox* Image2;
    PageText* Label4;
    PageText* Label5;
    ButtonFrame* Rectangle3;  ///< continue "ادامه نصب"
    ButtonLabel* Label1;
    ButtonFrame* Rectangle4;  ///< cancel "انصراف"
    ButtonLabel* Label2;
};

}  // namespace keplo::app
