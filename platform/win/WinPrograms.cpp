/*
 * Starts programs in several ways and inspects the processes running on Windows. RunHiddenAndWait
 * launches through ShellExecuteExW and keeps the UI message loop running until the child's handle
 * is signalled, with ExitWake waking the loop's wait as soon as the process ends. The process
 * queries walk a Toolhelp snapshot: AnyProcessNamed matches executable names, while
 * ProgramsRunningFrom opens each process to read its full image path and compares it with a
 * normalised folder prefix. The regsvr32 helpers choose the System32, SysWOW64 or Sysnative copy
 * by asking IsWow64Process at run time.
 */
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
    // WT_EXECUTEONLYONCE makes the callback run a single time, and INFINITE means it runs only
    // when the handle is signalled, never on a time-out. The process handle must stay open for as
    // long as the registration exists.
    explicit ExitWake(HANDLE process) {
        if (!::RegisterWaitForSingleObject(&wait_, process, &ExitWake::Fired, nullptr, INFINITE, WT_EXECUTEONLYONCE))
            wait_ = nullptr;  // the message wait's time-out still notices the end
    }
    ExitWake(const ExitWake&) = delete;
    ExitWake& operator=(const ExitWake&) = delete;
    // In RunHiddenAndWait the wake is declared after the process handle, so this runs first and
    // the registration is gone before that handle closes.
    ~ExitWake() {
        if (wait_)
            ::UnregisterWaitEx(wait_, INVALID_HANDLE_VALUE);  // returns once no callback runs any more
    }

  private:
    // Runs on a thread-pool thread, not the UI thread; it only makes the UI's wait return, so the
    // pump checks its predicate again.
    static void CALLBACK Fired(void*, BOOLEAN) { Ui().Wake(); }
    HANDLE wait_ = nullptr;
};

// Converts UTF-8 to the system ANSI code page by way of UTF-16. With -1 as the length, n counts
// the terminating NUL and the result is read up to it. If the size query fails, n is 0 and the
// one-character buffer yields an empty string.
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
    // Asks for hProcess so the call can wait on it; the Handle below takes ownership and closes it
    // on return.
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
    // NOASYNC makes ShellExecuteExW finish the launch before it returns, and FLAG_NO_UI suppresses
    // error dialogs. No process handle is requested, so nothing needs closing.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = static_cast<HWND>(window);
    info.lpVerb = L"runas";
    info.lpFile = wideFile.c_str();
    info.lpParameters = parameters.empty() ? nullptr : wideParameters.c_str();
    info.nShow = SW_HIDE;
    return ::ShellExecuteExW(&info) != FALSE;
}

bool WinExecHidden(std::string_view commandLine) {
    // WinExec returns a value above 31 on success; 31 and below are error codes.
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
    // The whole snapshot is walked even after a match; found only records that one occurred.
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        const std::string exe = text::AsciiUpper(Narrow(entry.szExeFile));
        // find_last_of gives npos when there is no separator, and npos + 1 wraps to 0, so the
        // whole name is kept. "C:\APP\SETUP.EXE" gives "SETUP.EXE", and "SETUP.EXE" stays as it
        // is.
        const std::string fileName = exe.substr(exe.find_last_of("\\:") + 1);
        if (fileName == wanted || exe == wanted)
            found = true;
    }
    return found;
}

namespace {

// A folder named through short (8.3) names still matches the long names the process list reports.
std::wstring LongName(const std::wstring& path) {
    // With a null buffer GetLongPathNameW returns the size needed including the NUL. The second
    // call returns the length without it, so only a result below n counts as success. Any failure,
    // such as a path that does not exist, leaves full empty, and the input is returned unchanged.
    const DWORD n = ::GetLongPathNameW(path.c_str(), nullptr, 0);
    std::wstring full(n > 0 ? n : 1, L'\0');
    const DWORD written = n > 0 ? ::GetLongPathNameW(path.c_str(), full.data(), n) : 0;
    full.resize(written > 0 && written < n ? written : 0);
    return full.empty() ? path : full;
}

std::wstring FullPathWithSeparator(std::string_view folder) {
    const std::wstring wide = Wide(folder);
    const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(n > 0 ? n : 1, L'\0');
    const DWORD written = n > 0 ? ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr) : 0;
    full.resize(written > 0 && written < n ? written : 0);
    full = LongName(full.empty() ? wide : full);
    // The separator keeps a sibling from matching: the prefix "C:\App\" does not match
    // "C:\AppData\x.exe", whereas "C:\App" would.
    if (full.back() != L'\\')
        full += L'\\';
    return full;
}

// 32768 wide characters is the longest extended-length path, so the buffer always suffices. On
// success, size holds the length without the NUL. Processes that refuse even limited query rights
// yield an empty path.
std::wstring ImagePath(DWORD pid) {
    const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process)
        return {};
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!::QueryFullProcessImageNameW(process.get(), 0, path.data(), &size))
        return {};
    path.resize(size);
    return path;
}

// Compares only the first prefix.size() characters of s, ordinally and ignoring case, so the
// result does not depend on the user's locale.
bool StartsWithIgnoringCase(const std::wstring& s, const std::wstring& prefix) {
    return s.size() >= prefix.size() &&
           ::CompareStringOrdinal(s.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                  static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::vector<std::string> ProgramsRunningFrom(std::string_view folder) {
    std::vector<std::string> found;
    const Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return found;
    const std::wstring prefix = FullPathWithSeparator(folder);
    const DWORD self = ::GetCurrentProcessId();
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        // Id 0 is the idle process, which has no image. This process is skipped so that it never
        // reports itself.
        if (entry.th32ProcessID == self || entry.th32ProcessID == 0)
            continue;
        const std::wstring image = ImagePath(entry.th32ProcessID);
        if (!image.empty() && StartsWithIgnoringCase(image, prefix))
            found.push_back(Narrow(image.c_str()));
    }
    return found;
}

bool ProcessIdRunning(uint32_t pid) {
    const Handle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    // Access denied means a process with that id exists but refuses SYNCHRONIZE, so it counts as
    // running; any other failure counts as ended.
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    // A signalled handle means the process has exited, even though its object can still be opened.
    return ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

bool RunsUnderWow64() {
    // IsWow64Process is looked up at run time rather than linked, so a kernel32 without it only
    // yields false. LoadLibraryW adds a reference that Module releases.
    const Module kernel(::LoadLibraryW(L"kernel32.dll"));
    if (!kernel)
        return false;
    using IsWow64Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    const auto isWow64 =
        reinterpret_cast<IsWow64Fn>(reinterpret_cast<void*>(::GetProcAddress(kernel.get(), "IsWow64Process")));
    BOOL flag = FALSE;
    // flag is TRUE only for a 32-bit process on 64-bit Windows; a 64-bit process or a 32-bit
    // system gives FALSE.
    return isWow64 && isWow64(::GetCurrentProcess(), &flag) && flag;
}

std::string Regsvr32Path() {
    wchar_t folder[MAX_PATH] = {};
    const UINT n =
        RunsUnderWow64() ? ::GetSystemWow64DirectoryW(folder, MAX_PATH) : ::GetSystemDirectoryW(folder, MAX_PATH);
    // On success n is the length without the NUL; when the buffer is too small it is the size
    // needed, so n >= MAX_PATH rejects a truncated folder.
    if (n == 0 || n >= MAX_PATH)
        return {};
    return Narrow(folder) + "\\regsvr32.exe";
}

std::string NativeRegsvr32Path() {
    wchar_t folder[MAX_PATH] = {};
    const UINT n = ::GetSystemWindowsDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    // The path is built whether or not Sysnative resolves; it exists only as seen from a 32-bit
    // process under WOW64.
    return Narrow(folder) + "\\Sysnative\\regsvr32.exe";
}

}  // namespace keplo::platform::win
