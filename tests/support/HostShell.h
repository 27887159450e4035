#pragma once

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <fstream>

#include "platform/CommandLine.h"
#include "platform/Text.h"
#include "platform/win/WinApi.h"
#endif

namespace keplo::test {

#ifdef _WIN32
/// Wine's mapping of a DOS path to the host's, or nullptr when not running under Wine.
inline auto WineUnixFileName() {
    using UnixName = char*(__cdecl*)(const wchar_t*);
    return reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}
#endif

/// The host's shell can be reached: always on POSIX, under Wine from a Windows build.
inline bool HostShellAvailable() {
#ifdef _WIN32
    return WineUnixFileName() && ::GetFileAttributesW(L"Z:\\bin\\sh") != INVALID_FILE_ATTRIBUTES;
#else
    return true;
#endif
}

/// Runs a shell command line (POSIX sh syntax, as fixture writers such as 7zz, bsdtar and zip are called)
/// in `dir` with its output discarded, and returns its exit status (-1 when it cannot be run). A Windows
/// test process runs it with the host's /bin/sh, which is there only under Wine: the fixture writers are
/// the host's own programs.
inline int RunHostShell(const std::string& dir, const std::string& command) {
#ifndef _WIN32
    const std::string quotedDir = "'" + [&] {
        std::string q;
        for (char c : dir)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q;
    }() + "'";
    const int status = std::system(("cd " + quotedDir + " && " + command + " >/dev/null 2>&1").c_str());
    return status == -1 ? -1 : (status >> 8) & 0xFF;
#else
    // Wine maps a DOS path to the host's and starts a host program natively, but neither waits for it nor
    // reports its exit status: the shell leaves its status in a file, renamed into place when complete.
    // The script itself goes in a file too, since a command line reaches the host in its locale and would
    // mangle non-ASCII names. Both live in the temporary folder, not in `dir`, which a writer may archive.
    const auto unixName = WineUnixFileName();
    const auto hostPath = [&](const std::string& dosPath) {
        char* p = unixName ? unixName(text::Utf8ToWide(dosPath).c_str()) : nullptr;
        std::string out = p ? p : "";
        if (p)
            ::HeapFree(::GetProcessHeap(), 0, p);
        return out;
    };
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, temp);
    static int calls = 0;
    const std::string base = text::WideToUtf8(temp) + "keplo-host-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(++calls);
    const std::string hostDir = hostPath(dir), hostScript = hostPath(base + ".sh"), hostStatus = hostPath(base + ".st");
    if (hostDir.empty() || hostScript.empty() || hostStatus.empty())
        return -1;
    {
        std::ofstream script(text::Utf8ToWide(base + ".sh").c_str(), std::ios::binary);
        script << "cd '" << hostDir << "' || exit\n(" << command << ") >/dev/null 2>&1\necho $? >'" << hostStatus
               << ".tmp' && mv '" << hostStatus << ".tmp' '" << hostStatus << "'\n";
    }
    std::wstring line = text::Utf8ToWide("/bin/sh " + platform::QuoteArgument(hostScript));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return -1;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    const std::wstring statusFile = text::Utf8ToWide(base + ".st");
    for (int waited = 0; ::GetFileAttributesW(statusFile.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 10) {
        if (waited > 600000)
            return -1;
        ::Sleep(10);
    }
    int result = -1;
    std::ifstream(statusFile.c_str()) >> result;
    ::DeleteFileW(statusFile.c_str());
    ::DeleteFileW(text::Utf8ToWide(base + ".sh").c_str());
    return result;
#endif
}

}  // namespace keplo::test
