#include "platform/win/WinPrograms.h"

#include "platform/win/WinApi.h"  // before the other system headers

#include <shellapi.h>
#include <tlhelp32.h>

#include <vector>

#include "platform/MessagePump.h"
#include "platform/Text.h"
#include "platform/win/WinHandles.h"

namespace keplo::platform::win {
namespace {

// Wakes the UI thread's message wait when the process ends (a thread-pool wait on its handle).
class ExitWake {
  public:
    explicit ExitWake(HANDLE process) {
        if (!::RegisterWaitForSingleObject(&wait_, process, &ExitWake::Fired, nullptr, INFINITE, WT_EXECUTEONLYONCE))
            wait_ = nullptr;  // the message wait's time-out still notices the end
    }
    ExitWake(const ExitWake&) = delete;
    ExitWake& operator=(const ExitWake&) = delete;
    ~ExitWake() {
        if (wait_)
            ::UnregisterWaitEx(wait_, INVALID_HANDLE_VALUE);  // returns once no callback runs any more
    }

  private:
    static void CALLBACK Fired(void*, BOOLEAN) { Ui().Wake(); }
    HANDLE wait_ = nullptr;
};

std::string AnsiOf(std::string_view utf8) {
    const std::wstring wide = Wide(utf8);
    const int n = ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> out(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out.data();
}

}  // namespace

bool RunHiddenAndWait(std::string_view file, std::string_view parameters) {
    const std::wstring wideFile = Wide(file), wideParameters = Wide(parameters);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = wideFile.c_str();
    info.lpParameters = wideParameters.c_str();
    info.nShow = SW_HIDE;
    if (!::ShellExecuteExW(&info))
        return false;
    const Handle process(info.hProcess);
    if (!process)
        return true;  // handed to a running program: there is no process of our own to wait for
    const ExitWake wake(process.get());
    // The end is read from the handle's state, not from an exit code that could read STILL_ACTIVE (259).
    PumpUntilEnded([&] { return ::WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT; });
    return true;
}

bool RunElevatedHidden(void* window, std::string_view file, std::string_view parameters) {
    const std::wstring wideFile = Wide(file), wideParameters = Wide(parameters);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = static_cast<HWND>(window);
    info.lpVerb = L"runas";
    info.lpFile = wideFile.c_str();
    info.lpParameters = parameters.empty() ? nullptr : wideParameters.c_str();
    info.nShow = SW_HIDE;
    return ::ShellExecuteExW(&info) != FALSE;
}

bool WinExecHidden(std::string_view commandLine) {
    return ::WinExec(AnsiOf(commandLine).c_str(), SW_HIDE) > 31;
}

bool AnyProcessNamed(std::string_view name) {
    const Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return false;
    const std::string wanted = text::AsciiUpper(name);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        const std::string exe = text::AsciiUpper(Narrow(entry.szExeFile));
        const std::string fileName = exe.substr(exe.find_last_of("\\:") + 1);
        if (fileName == wanted || exe == wanted)
            found = true;
    }
    return found;
}

bool RunsUnderWow64() {
    const Module kernel(::LoadLibraryW(L"kernel32.dll"));
    if (!kernel)
        return false;
    using IsWow64Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    const auto isWow64 =
        reinterpret_cast<IsWow64Fn>(reinterpret_cast<void*>(::GetProcAddress(kernel.get(), "IsWow64Process")));
    BOOL flag = FALSE;
    return isWow64 && isWow64(::GetCurrentProcess(), &flag) && flag;
}

std::string Regsvr32Path() {
    wchar_t folder[MAX_PATH] = {};
    const UINT n =
        RunsUnderWow64() ? ::GetSystemWow64DirectoryW(folder, MAX_PATH) : ::GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    return Narrow(folder) + "\\regsvr32.exe";
}

std::string NativeRegsvr32Path() {
    wchar_t folder[MAX_PATH] = {};
    const UINT n = ::GetSystemWindowsDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    return Narrow(folder) + "\\Sysnative\\regsvr32.exe";
}

}  // namespace keplo::platform::win
