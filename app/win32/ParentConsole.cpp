/*
 * Sends a window program's text to standard output or error, or to the console of the process that
 * started it. Streams wraps Write in two callbacks, one for each handle; they hold this object,
 * which must outlive them. Write tries to attach to the parent's console once, at the first text,
 * then writes to a handle the caller passed or, failing that, to that console.
 * CommandLineArguments splits the command line and converts each argument to UTF-8.
 */
#include "app/win32/ParentConsole.h"

#include "platform/win/WinApi.h"  // before the other system headers

#include <shellapi.h>

#include <utility>

#include "platform/Text.h"

namespace keplo::win32 {
namespace {

void WriteConsoleText(HANDLE h, std::string_view text) {
    const std::wstring wide = text::Utf8ToWide(text);
    DWORD written = 0;
    ::WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

}  // namespace

wizard::SetupConsole ParentConsole::Streams() {
    return {[this](std::string_view t) { Write(STD_OUTPUT_HANDLE, t); },
            [this](std::string_view t) { Write(STD_ERROR_HANDLE, t); }};
}

void ParentConsole::Write(unsigned long which, std::string_view text) {
    // tried_ is set by the first call, so the attachment is attempted only once, whether or not it
    // succeeds.
    if (!std::exchange(tried_, true))
        attached_ = ::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
    // A handle the caller redirected is inherited even by a window program; it takes the UTF-8 bytes.
    const HANDLE given = ::GetStdHandle(which);
    DWORD mode = 0;
    if (given != nullptr && given != INVALID_HANDLE_VALUE) {
        // A console handle takes wide text; a file or pipe gets the UTF-8 bytes as they are.
        if (::GetConsoleMode(given, &mode)) {
            WriteConsoleText(given, text);
        } else {
            DWORD written = 0;
            ::WriteFile(given, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        }
        return;
    }
    if (!attached_)
        return;
    // CONOUT$ opens the attached console; the handle is opened for each text and closed again.
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    WriteConsoleText(console, text);
    ::CloseHandle(console);
}

std::vector<std::string> CommandLineArguments() {
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    // Index 0, the program's own name, is skipped; a failed split gives an empty list.
    for (int i = 1; argv != nullptr && i < count; ++i)
        args.push_back(text::WideToUtf8(argv[i]));
    if (argv != nullptr)
        ::LocalFree(argv);
    return args;
}

}  // namespace keplo::win32
