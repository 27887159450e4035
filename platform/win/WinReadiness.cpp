// The readiness checks of WinPlatform: physical sector sizes, the restart indicators and the system's
// description.
#include "platform/win/WinApi.h"  // before the other system headers

#include <winioctl.h>

#include <string>

#include "platform/RestartIndicators.h"
#include "platform/win/WinHandles.h"
#include "platform/win/WinPlatform.h"

namespace keplo::platform {
namespace {

// The 64-bit view: this 32-bit program would otherwise read the redirected software hive.
constexpr REGSAM kReadMachine = KEY_READ | KEY_WOW64_64KEY;

bool MachineKeyExists(std::string_view key) {
    win::RegKey k;
    return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, win::Wide(key).c_str(), 0, kReadMachine, k.out()) == ERROR_SUCCESS;
}

// A multi-string value holds at least one character besides its terminating NULs.
bool MachineValueHasData(std::string_view key, std::string_view name) {
    win::RegKey k;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, win::Wide(key).c_str(), 0, kReadMachine, k.out()) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(k.get(), win::Wide(name).c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(k.get(), win::Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                           &size) != ERROR_SUCCESS)
        return false;
    return data.find_first_not_of(L'\0') != std::wstring::npos;
}

// "C:" for a path on drive C; empty for a network path or anything without a drive letter.
std::wstring DriveOf(std::string_view path) {
    if (path.size() < 2 || path[1] != ':')
        return {};
    const char letter = path[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
        return {};
    return {static_cast<wchar_t>(letter), L':'};
}

}  // namespace

std::optional<int64_t> WinPlatform::PhysicalSectorSize(std::string_view path) {
    const std::wstring drive = DriveOf(path);
    if (drive.empty())
        return std::nullopt;
    // No access rights are needed to ask the volume for its storage properties.
    const win::Handle volume(::CreateFileW((L"\\\\.\\" + drive).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    if (!volume)
        return std::nullopt;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageAccessAlignmentProperty;
    query.QueryType = PropertyStandardQuery;
    STORAGE_ACCESS_ALIGNMENT_DESCRIPTOR alignment{};
    DWORD returned = 0;
    if (!::DeviceIoControl(volume.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), &alignment,
                           sizeof(alignment), &returned, nullptr) ||
        returned < sizeof(alignment) || alignment.BytesPerPhysicalSector == 0)
        return std::nullopt;
    return static_cast<int64_t>(alignment.BytesPerPhysicalSector);
}

std::string WinPlatform::SystemDriveRoot() {
    wchar_t windows[MAX_PATH + 1] = {};
    const UINT n = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (n < 2 || windows[1] != L':')
        return "C:\\";
    return win::Narrow(std::wstring{windows[0], L':', L'\\'}.c_str());
}

std::string WinPlatform::PendingRestart() {
    if (MachineValueHasData(restart::kSessionManagerKey, restart::kPendingFileRenames))
        return std::string(restart::kPendingFileRenames);
    if (MachineKeyExists(restart::kServicingKey))
        return std::string(restart::kServicingName);
    if (MachineKeyExists(restart::kUpdateKey))
        return std::string(restart::kUpdateName);
    return {};
}

std::string WinPlatform::SystemDescription() {
    // The version the system reports to programs without a manifest entry for it is not the real one;
    // the kernel's own call is.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof(v);
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto getVersion =
        ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
              : nullptr;
    if (!getVersion || getVersion(&v) != 0)
        return IsWindows64() ? "Windows (64-bit)" : "Windows (32-bit)";
    std::string out = "Windows " + std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion) + "." +
                      std::to_string(v.dwBuildNumber);
    out += IsWindows64() ? " (64-bit)" : " (32-bit)";
    return out;
}

}  // namespace keplo::platform
