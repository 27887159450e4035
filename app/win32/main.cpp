// The Windows setup program.
#include "app/win32/ParentConsole.h"
#include "app/win32/UiThreadSetup.h"
#include "app/win32/WinFrontEnd.h"
#include "wizard/SetupProgram.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // COM serves the shortcut of a silent run as much as the window's folder chooser.
    const keplo::win32::UiThreadSetup thread;
    keplo::win32::ParentConsole console;
    return keplo::wizard::RunSetup(
        keplo::win32::CommandLineArguments(),
        [](const keplo::wizard::SetupOptions& options) {
            keplo::win32::WinFrontEnd frontEnd;
            return keplo::wizard::RunSetupProgram(frontEnd, options);
        },
        console.Streams());
}
