// The Windows setup program.
#include "app/win32/UiThreadSetup.h"
#include "app/win32/WinFrontEnd.h"
#include "wizard/SetupProgram.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const keplo::win32::UiThreadSetup thread;
    keplo::win32::WinFrontEnd frontEnd;
    return keplo::wizard::RunSetupProgram(frontEnd);
}
