#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Starting and finding programs on Windows.
namespace keplo::platform::win {

/// ShellExecuteExW with SEE_MASK_NOCLOSEPROCESS, no verb, SW_HIDE; then passes of message processing
/// until the program ended or the application is terminating. False when it could not be started.
bool RunHiddenAndWait(std::string_view file, std::string_view parameters);

/// ShellExecuteExW with the verb "runas", SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI, SW_HIDE; no waiting.
bool RunElevatedHidden(void* window, std::string_view file, std::string_view parameters);

/// WinExec with SW_HIDE; the command line is handed over in the system ANSI code page.
bool WinExecHidden(std::string_view commandLine);

/// A Toolhelp snapshot holds a process whose executable name (the part after the last "\" or ":", or
/// the whole entry) equals `name`, ASCII letters compared without regard to case.
bool AnyProcessNamed(std::string_view name);

/// The executables (full paths from QueryFullProcessImageNameW) of the processes other than this one whose
/// executable lies in `folder` or below it; the folder is made absolute and normalised first (doubled
/// separators collapse), and paths are compared without regard to case. Processes this one may not
/// query are not seen.
std::vector<std::string> ProgramsRunningFrom(std::string_view folder);

/// A process with this id has not ended (one this process may not open counts as running).
bool ProcessIdRunning(uint32_t pid);

/// IsWow64Process for this process, looked up in kernel32 at run time; false when it cannot be asked.
bool RunsUnderWow64();

/// The full path of the regsvr32 whose bitness matches this process (System32, or SysWOW64 for a 32-bit
/// process on 64-bit Windows), so that a control this process could load is registered by its own kind.
std::string Regsvr32Path();

/// The full path of the 64-bit regsvr32 as a 32-bit process on 64-bit Windows reaches it: through the
/// Windows folder's "Sysnative", since its System32 is redirected to SysWOW64.
std::string NativeRegsvr32Path();

}  // namespace keplo::platform::win
