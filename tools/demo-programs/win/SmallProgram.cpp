// ReplaceApp.exe and the remote-support programs of the Windows demo payload: product content that the
// setup installs but never starts. Each is a window program that only says what it is.
#include <windows.h>

#ifndef KEPLO_PROGRAM_ROLE
#define KEPLO_PROGRAM_ROLE "program"
#endif

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    MessageBoxW(nullptr, L"Keplo demo " KEPLO_PROGRAM_ROLE, L"Keplo (demo)", MB_OK | MB_ICONINFORMATION);
    return 0;
}
