#pragma once

#include "app/ImageBox.h"
#include "app/ProgressBar.h"
#include "app/WizardButton.h"
#include "app/WizardPage.h"

namespace keplo::app {

/// The database-engine download page: the logo, the status line, the progress and the start/stop button.
class DownloadPage : public WizardPage {
    Q_OBJECT
  public:
    explicit DownloadPage(QWidget* parent = nullptr);

    ImageBox* Image4;
    PageText* Label18;
    PageText* LabelProgress;  ///< "received / total", empty at first
    ProgressBar* ProgressBar1;
    ButtonFrame* RectangleDownload;  ///< start/stop; its label has no side strips
    ButtonLabel* Label17;
};

}  // namespace keplo::app
