#pragma once

namespace keplo::app {

/// The program: the single-instance guard, the main window with its creation step, and the main loop
/// until an end request takes effect. Needs a QApplication; returns the exit code.
int RunSetupProgram();

}  // namespace keplo::app
