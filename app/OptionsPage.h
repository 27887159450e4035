#pragma once

#include "app/WizardButton.h"
#include "app/WizardPage.h"

namespace keplo::app {

/// The installation options page. The mode, path and server controls live above the two buttons, in the
/// area from the page's top down to y = 320.
class OptionsPage : public WizardPage {
    Q_OBJECT
  public:
    explicit OptionsPage(QWidget* parent = nullptr);

    ButtonFrame* Rectangle5;  ///< back "< صفحه قبل"
    ButtonLabel* Label9;
    ButtonFrame* Rectangle6;  ///< install "نصب >"; its label is 93 wide and centred in the frame
    ButtonLabel* Label10;
};

}  // namespace keplo::app
