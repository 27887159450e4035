#pragma once

#include <memory>

#include "wizard/SetupProgram.h"

namespace keplo::app {

class ApplicationEnd;
class QtMainWindow;

/// The Qt front-end of the setup program: boxes before the window, the window, and the application's event
/// loop, which ends once an end request takes effect.
class QtProgram final : public wizard::SetupFrontEnd {
  public:
    QtProgram(ApplicationEnd& end, wizard::Dialogs& dialogs);
    ~QtProgram() override;

    wizard::Dialogs& BoxesWithoutWindow() override { return dialogs_; }
    wizard::TMainFrm& CreateMainWindow() override;
    void ShowMainWindow() override;
    int RunMainLoop() override;

    QtMainWindow* Window() const { return window_.get(); }

  private:
    ApplicationEnd& end_;
    wizard::Dialogs& dialogs_;
    std::unique_ptr<QtMainWindow> window_;
};

/// The whole program on Qt (a QApplication must exist): the core's waits pump the window's events, only
/// end requests end the program, and the boxes are the toolkit's unless `dialogs` is given. Returns the
/// exit code.
int RunQtSetupProgram(const wizard::SetupOptions& options = {}, wizard::Dialogs* dialogs = nullptr);

}  // namespace keplo::app
