#pragma once

#include "app/BusyIndicator.h"
#include "app/ImageBox.h"
#include "app/WizardPage.h"

namespace keplo::app {

/// The installing page: the logo, the status line and the busy spinner (switched on by whoever opens it).
class InstallPage : public WizardPage {
    Q_OBJECT
  public:
    explicit InstallPage(QWidget* parent = nullptr);

    ImageBox* Image3;
    PageText* LabelInstall;
    BusyIndicator* LoadingIndicatorInstall;
};

}  // namespace keplo::app
