// setup.exe of the Windows demo's engine packages (SQL32E.zip, SQL64E.zip). It runs under Wine only: the
// stand-in engine is a program of the host, and so is the demo setup that installs and starts it, both
// shipped beside this program. It hands its arguments to that setup, the configuration file's path
// translated to the host's, through the host's shell, and waits for it:
//
//   setup.exe /Q /SAPWD="password" /ConfigurationFile="C:\...\rtmp.ini"
//
// Wine starts host programs but gives no handle to wait on or exit status to read, so the shell writes the
// status into a file, renamed into place when complete. The extraction kept no permission bits: the shell
// makes the two host programs executable first. Exit status: the host setup's, or 1.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/Text.h"

namespace {

using keplo::text::Utf8ToWide;
using keplo::text::WideToUtf8;

// The host's path for a Windows one, through Wine's own mapping; empty outside Wine.
std::string HostPath(const std::wstring& path) {
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* p = unixName ? unixName(path.c_str()) : nullptr;
    std::string out = p ? p : "";
    if (p)
        HeapFree(GetProcessHeap(), 0, p);
    return out;
}

std::string ShellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The host setup's command: the same arguments, the configuration file named by its host path.
std::string HostCommand(const std::string& folder, int argc, wchar_t** argv) {
    std::string command = ShellQuoted(folder + "/keplo-demo-engine-setup");
    const std::wstring key = L"/ConfigurationFile=";
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (CompareStringOrdinal(arg.c_str(), int(key.size()), key.c_str(), int(key.size()), TRUE) == CSTR_EQUAL)
            arg = key + Utf8ToWide(HostPath(arg.substr(key.size())));
        command += " " + ShellQuoted(WideToUtf8(arg));
    }
    return command;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder = exe;
    folder.erase(folder.find_last_of(L'\\'));
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"keplo-engine-setup-" + std::to_wstring(GetCurrentProcessId());
    const std::string hostFolder = HostPath(folder), hostStatus = HostPath(base + L".st");
    if (hostFolder.empty() || hostStatus.empty())
        return 1;  // not under Wine: there is no host engine to start
    {
        std::ofstream script((base + L".sh").c_str(), std::ios::binary);
        script << "chmod +x " << ShellQuoted(hostFolder + "/keplo-demo-engine-setup") << " "
               << ShellQuoted(hostFolder + "/keplo-sqlengine") << "\n"
               << HostCommand(hostFolder, argc, argv) << " </dev/null >/dev/null 2>&1\n"
               << "echo $? >" << ShellQuoted(hostStatus + ".tmp") << " && mv " << ShellQuoted(hostStatus + ".tmp")
               << " " << ShellQuoted(hostStatus) << "\n";
    }
    std::wstring line = Utf8ToWide("/bin/sh " + keplo::platform::QuoteArgument(HostPath(base + L".sh")));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::wstring status = base + L".st";
    for (int waited = 0; GetFileAttributesW(status.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 50) {
        if (waited > 120000)
            return 1;
        Sleep(50);
    }
    int result = 1;
    std::ifstream(status.c_str()) >> result;
    DeleteFileW(status.c_str());
    DeleteFileW((base + L".sh").c_str());
    return result;
}
