#pragma once

#include <memory>
#include <optional>

#include "app/win32/MainWindow.h"
#include "app/win32/WinDialogs.h"
#include "app/win32/WindowUiDispatcher.h"
#include "wizard/SetupProgram.h"

namespace keplo::win32 {

/// The Windows front-end for the program's life: boxes before the window exists, the main window with the
/// message pump the core waits through, and the main loop, which ends once an end was requested and
/// control is back in it (nested waits run to their end first).
class WinFrontEnd final : public wizard::SetupFrontEnd {
  public:
    WinFrontEnd() = default;
    ~WinFrontEnd() override;

    wizard::Dialogs& BoxesWithoutWindow() override { return boxes_; }
    wizard::TMainFrm& CreateMainWindow() override;
    void ShowMainWindow() override;
    int RunMainLoop() override;

    /// The main window once made (null before).
    MainWindow* Window() { return window_.get(); }

  private:
    WinDialogs boxes_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<WindowUiDispatcher> dispatcher_;
    std::optional<platform::ScopedUiDispatcher> installed_;
};

}  // namespace keplo::win32
