#pragma once

#include "wizard/SetupCommandLine.h"

namespace keplo::wizard {

class Dialogs;
class TMainFrm;

/// What a front-end provides for the program's life: boxes before any window exists, the main window
/// (which makes its TMainFrm), and the main loop.
class SetupFrontEnd {
  public:
    virtual ~SetupFrontEnd() = default;
    /// Boxes shown before the main window exists.
    virtual Dialogs& BoxesWithoutWindow() = 0;
    /// Creates the main window and the TMainFrm it shows; both live until the program ends.
    virtual TMainFrm& CreateMainWindow() = 0;
    virtual void ShowMainWindow() = 0;
    /// Runs the main loop until the end requested through the window takes effect; returns the exit code.
    virtual int RunMainLoop() = 0;
};

/// The program with its window: the log opened, the single-instance guard "KeploSetupApp" (a second copy
/// shows the start-up error box and ends), the main window and its creation step, the command line's
/// choices on the options page, and the main loop unless the creation step asked to end. The archive
/// engine's questions are asked in the window meanwhile. With /uninstall the window is the remover's
/// (RunRemoverProgram). Returns the exit code (SetupExit).
int RunSetupProgram(SetupFrontEnd& frontEnd, const SetupOptions& options = {});

}  // namespace keplo::wizard
