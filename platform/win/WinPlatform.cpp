/*
 * WinPlatform implements the platform interface on Win32, and HostPlatform hands out a single
 * static instance of it. Most members convert UTF-8 to UTF-16, make one system call, and map the
 * outcome to a bool, an optional or an empty string. Process, security, shell-link and program
 * helpers are delegated to the win namespace. Registry members pick their root with Root and add
 * the 64-bit view flag with ViewFlag. WinApi.h must precede the shell headers so its macro
 * settings apply to them.
 */
#include "platform/win/WinPlatform.h"

#include "platform/win/WinApi.h"  // before the other system headers

#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <vector>

#include "platform/ControlRegistration.h"
#include "platform/win/WinHandles.h"
#include "platform/win/WinPrograms.h"
#include "platform/win/WinSecurity.h"
#include "platform/win/WinShellLink.h"

namespace keplo::platform {
namespace {

// Any hive other than CurrentUser maps to HKEY_LOCAL_MACHINE.
HKEY Root(RegistryHive hive) {
    return hive == RegistryHive::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// Only Force64 adds a flag; other views get the process's own view, so a 32-bit build sees the
// redirected 32-bit branch.
REGSAM ViewFlag(RegistryView view) {
    return view == RegistryView::Force64 ? KEY_WOW64_64KEY : 0;
}

}  // namespace

// The instance is built on the first call, and the language makes that construction thread-safe.
Platform& HostPlatform() {
    static WinPlatform instance;
    return instance;
}

bool WinPlatform::AcquireSingleInstance(std::string_view name) {
    // Never closed: the system releases the guard with the process, also when it crashes.
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, win::Wide(name).c_str());
    // Acquired, abandoned by a copy that died, or not creatable at all: this copy runs.
    return ::WaitForSingleObject(mutex, 0) != WAIT_TIMEOUT;
}

bool WinPlatform::IsUserAnAdmin() {
    return ::IsUserAnAdmin() != FALSE;
}

// Passing 260 to a 262-character buffer leaves room for the terminator. On failure the buffer
// stays zeroed and the result is empty.
std::string WinPlatform::GetTempDirectory() {
    wchar_t buffer[262] = {};
    ::GetTempPathW(260, buffer);
    return win::Narrow(buffer);
}

// The first call reports the size including the NUL, and one more character is added as margin.
std::string WinPlatform::GetCurrentDir() {
    std::vector<wchar_t> buffer(::GetCurrentDirectoryW(0, nullptr) + 1, L'\0');
    ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    return win::Narrow(buffer.data());
}

bool WinPlatform::SetCurrentDir(std::string_view path) {
    return ::SetCurrentDirectoryW(win::Wide(path).c_str()) != FALSE;
}

// A truncated name comes back as a count equal to the buffer size, so the buffer doubles (260,
// 520, ...) until the count is smaller.
std::string WinPlatform::OwnExecutablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n < buffer.size())
            return win::Narrow(buffer.data());
        buffer.resize(buffer.size() * 2);
    }
}

// On success the call does not return. _Exit is the fallback and skips destructors and atexit
// handlers, like the kill itself.
void WinPlatform::TerminateProcess(int exitCode) {
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(exitCode));
    std::_Exit(exitCode);
}

// Milliseconds since boot in 32 bits: the value wraps after about 49.7 days, so only unsigned
// differences between two readings are meaningful.
uint32_t WinPlatform::TickCount() {
    return ::GetTickCount();
}

std::string WinPlatform::DefaultInstallRoot() {
    // "d:" is the current folder of drive D: it exists only when the drive is present and readable.
    const DWORD a = ::GetFileAttributesW(L"d:");
    // The root is returned with its trailing backslash.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) ? "D:\\" : "C:\\";
}

// An empty path fails without a system call. freeBytes is the space available to this user, which
// quotas can make smaller than the volume's free space. The outputs are left untouched on failure.
bool WinPlatform::GetDiskSpace(std::string_view path, int64_t& freeBytes, int64_t& totalBytes) {
    ULARGE_INTEGER available{}, total{};
    if (path.empty() || !::GetDiskFreeSpaceExW(win::Wide(path).c_str(), &available, &total, nullptr))
        return false;
    freeBytes = static_cast<int64_t>(available.QuadPart);
    totalBytes = static_cast<int64_t>(total.QuadPart);
    return true;
}

// Only drive-letter paths count: "E:\setup" is tested as "E:\", while UNC and relative paths give
// false.
bool WinPlatform::IsRemovableDrive(std::string_view path) {
    if (path.size() < 2 || path[1] != ':')
        return false;
    const std::string root = std::string(path.substr(0, 2)) + "\\";
    return ::GetDriveTypeW(win::Wide(root).c_str()) == DRIVE_REMOVABLE;
}

// Creates the key when it is missing. An empty name sets the key's default value.
bool WinPlatform::RegistryWriteString(RegistryHive hive, std::string_view key, std::string_view name,
                                      std::string_view data, RegistryView view) {
    win::RegKey k;
    if (::RegCreateKeyExW(Root(hive), win::Wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS | ViewFlag(view), nullptr, k.out(), nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring value = win::Wide(data);  // stored with its terminating NUL
    // The size counts the terminating NUL, so "ab" is stored as (2 + 1) * 2 = 6 bytes.
    return ::RegSetValueExW(k.get(), win::Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Only REG_SZ and REG_EXPAND_SZ are read, and expandable text is returned unexpanded. A missing
// key, a missing value or another type all give nothing.
std::optional<std::string> WinPlatform::RegistryReadString(RegistryHive hive, std::string_view key,
                                                           std::string_view name, RegistryView view) {
    win::RegKey k;
    if (::RegOpenKeyExW(Root(hive), win::Wide(key).c_str(), 0, KEY_QUERY_VALUE | ViewFlag(view), k.out()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring valueName = win::Wide(name);
    DWORD type = 0, size = 0;
    if (::RegQueryValueExW(k.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // The first query gave the byte size. One extra zeroed character keeps the text terminated
    // even when the stored data lacks its NUL: 6 bytes give 3 + 1 characters. A value that grows
    // between the two queries makes the second fail, which gives nothing.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(k.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return win::Narrow(buffer.data());
}

bool WinPlatform::RegistryWriteDword(RegistryHive hive, std::string_view key, std::string_view name, uint32_t data,
                                     RegistryView view) {
    win::RegKey k;
    // Setting a value needs only KEY_SET_VALUE, unlike the string writer's full access.
    if (::RegCreateKeyExW(Root(hive), win::Wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_SET_VALUE | ViewFlag(view), nullptr, k.out(), nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD value = data;
    return ::RegSetValueExW(k.get(), win::Wide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof value) == ERROR_SUCCESS;
}

std::optional<uint32_t> WinPlatform::RegistryReadDword(RegistryHive hive, std::string_view key, std::string_view name,
                                                       RegistryView view) {
    win::RegKey k;
    if (::RegOpenKeyExW(Root(hive), win::Wide(key).c_str(), 0, KEY_QUERY_VALUE | ViewFlag(view), k.out()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof value;
    // A value of another type or size gives nothing, even when the query itself succeeds.
    if (::RegQueryValueExW(k.get(), win::Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return value;
}

bool WinPlatform::RegistryDeleteKey(RegistryHive hive, std::string_view key, RegistryView view) {
    // The key's subkeys go first, then the key itself, in the same view.
    win::RegKey k;
    const std::wstring path = win::Wide(key);
    const LONG opened = ::RegOpenKeyExW(Root(hive), path.c_str(), 0, KEY_ALL_ACCESS | ViewFlag(view), k.out());
    // A key that is not there counts as deleted.
    if (opened == ERROR_FILE_NOT_FOUND)
        return true;
    // RegDeleteTreeW with a null subkey empties the key of its subkeys and values but leaves the
    // key itself, hence the separate delete below.
    if (opened != ERROR_SUCCESS || ::RegDeleteTreeW(k.get(), nullptr) != ERROR_SUCCESS)
        return false;
    const LONG deleted = ::RegDeleteKeyExW(Root(hive), path.c_str(), ViewFlag(view), 0);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

bool WinPlatform::WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                                     std::string_view value) {
    // The system creates the file and section when they are missing.
    return ::WritePrivateProfileStringW(win::Wide(section).c_str(), win::Wide(key).c_str(), win::Wide(value).c_str(),
                                        win::Wide(file).c_str()) != FALSE;
}

std::string WinPlatform::LookupAccountNameOfSid(std::string_view sid) {
    return win::AccountNameOfSid(sid);
}

void WinPlatform::GrantFullControl(std::string_view account, std::string_view path) {
    win::GrantFullControlOnFile(account, path);
}

bool WinPlatform::IsWindows64() {
#ifdef _WIN64
    return true;  // a 64-bit program runs only on 64-bit Windows
#else
    return win::RunsUnderWow64();
#endif
}

// The folder is not created when it is missing, since no flag asks for that.
std::string WinPlatform::GetSpecialFolder(int csidl) {
    wchar_t buffer[MAX_PATH] = {};  // stays empty when the call fails
    ::SHGetFolderPathW(nullptr, csidl, nullptr, 0, buffer);
    return win::Narrow(buffer);
}

void WinPlatform::CreateShortcut(std::string_view target, std::string_view link) {
    win::CreateShellLink(target, link);
}

bool WinPlatform::DeleteShortcut(std::string_view link) {
    // A missing link counts as removed. The error code is read only after DeleteFileW failed,
    // because of the short-circuit.
    return ::DeleteFileW(win::Wide(link).c_str()) != FALSE || ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

// The shell deletes the folder with everything in it, without dialogs. With no undo flag the items
// do not go to the recycle bin. The catch turns a failed conversion or allocation into false.
bool WinPlatform::DeleteFolder(std::string_view path) {
    try {
        std::wstring source = win::Wide(path);
        // c_str adds its own NUL after the two appended ones, so the path is followed by the
        // double terminator the shell expects.
        source.append(2, L'\0');  // a list of one path, ended by an empty one
        SHFILEOPSTRUCTW operation{};
        operation.wFunc = FO_DELETE;
        operation.pFrom = source.c_str();
        operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
        return ::SHFileOperationW(&operation) == 0;
    } catch (...) {
        return false;
    }
}

bool WinPlatform::RunAndWait(std::string_view file, std::string_view parameters) {
    return win::RunHiddenAndWait(file, parameters);
}

bool WinPlatform::RunElevated(void* window, std::string_view file, std::string_view parameters) {
    return win::RunElevatedHidden(window, file, parameters);
}

bool WinPlatform::StartHidden(std::string_view commandLine) {
    return win::WinExecHidden(commandLine);
}

void WinPlatform::HideWindowByTitle(std::string_view title) {
    // Only the first top-level window whose title matches exactly is hidden. With no such window
    // nothing happens.
    if (const HWND window = ::FindWindowW(nullptr, win::Wide(title).c_str()))
        ::ShowWindow(window, SW_HIDE);
}

bool WinPlatform::ProcessExists(std::string_view name) {
    return win::AnyProcessNamed(name);
}

std::vector<std::string> WinPlatform::ProgramsRunningFrom(std::string_view folder) {
    return win::ProgramsRunningFrom(folder);
}

bool WinPlatform::ProcessIdRunning(uint32_t pid) {
    return win::ProcessIdRunning(pid);
}

uint32_t WinPlatform::CurrentProcessId() {
    return ::GetCurrentProcessId();
}

std::optional<int> WinPlatform::RunForExitCode(std::string_view commandLine) {
    // No inherited handles, default window and environment. The wait has no time limit.
    std::wstring line = win::Wide(commandLine);  // CreateProcessW may write into its command line
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return std::nullopt;
    const win::Handle process(info.hProcess);
    const win::Handle thread(info.hThread);
    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    if (!::GetExitCodeProcess(process.get(), &code))
        return std::nullopt;
    // The DWORD code is reinterpreted: 0xC0000005 comes back as a negative int.
    return static_cast<int>(code);
}

bool WinPlatform::CanDeleteRunningProgram() {
    // This platform always answers false.
    return false;
}

// A control of this process's own kind is loaded first, and only one exporting the registration entry goes
// on to regsvr32. The 32-bit setup cannot load a 64-bit control; on 64-bit Windows such a control goes to
// the 64-bit regsvr32 directly, which fails silently when the entry is missing.
void WinPlatform::RegisterOcx(std::string_view path) {
    // The own kind follows pointer size: 8 bytes means an x64 build, otherwise x86.
    constexpr PeMachine kOwnKind = sizeof(void*) == 8 ? PeMachine::Amd64 : PeMachine::I386;
    // An empty regsvr32 path skips the run. "/s" keeps regsvr32 silent, and the quotes keep a path
    // with spaces whole. The result is ignored.
    const auto runRegsvr32 = [&](const std::string& regsvr32) {
        if (!regsvr32.empty())
            (void)RunAndWait(regsvr32, "/s \"" + std::string(path) + "\"");
    };
    try {
        // Reading the file's machine type may throw, and that lands in the catch below like any
        // other failure.
        const auto route = RegistrationFor(ReadPeMachine(path), kOwnKind, win::RunsUnderWow64());
        if (route == ControlRegistration::NativeRegsvr32) {
            runRegsvr32(win::NativeRegsvr32Path());
        } else if (route == ControlRegistration::LoadAndRegister) {
            // The module stays loaded here while regsvr32 registers it; it is freed on the way out.
            const win::Module control(::LoadLibraryW(win::Wide(path).c_str()));
            // The export check on the loaded module decides whether regsvr32 runs at all.
            // RunAndWait waits, so the module is freed only after registration finishes.
            if (control && ::GetProcAddress(control.get(), "DllRegisterServer"))
                runRegsvr32(win::Regsvr32Path());
        }
    } catch (...) {
        // Registration never reports.
    }
}

}  // namespace keplo::platform
