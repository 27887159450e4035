/*
 * Test helpers that read back what the platform wrote. On Windows, ReadShortcut loads a .lnk
 * through the shell link COM object, and EveryoneHasFullControl scans a file's DACL for an
 * access-allowed entry for S-1-1-0. On POSIX, a shortcut is a .desktop file beside the .lnk name,
 * and only its Exec and Path lines are parsed. ReadShortcut returns nullopt when the link cannot
 * be loaded or the file lacks its header.
 */
#include "tests/platform/ShortcutReader.h"

#include <sstream>

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "tests/platform/PlatformTestSupport.h"

#ifdef _WIN32
#include <aclapi.h>
#include <objbase.h>
#include <sddl.h>
#include <shlobj.h>
#include <windows.h>
#endif

namespace keplo::test {

#ifdef _WIN32
namespace {

// Releases the held COM pointer, if any, when it leaves scope.
template <class T>
struct Released {
    T* p = nullptr;
    ~Released() {
        if (p)
            p->Release();
    }
};

}  // namespace

std::optional<ShortcutInfo> ReadShortcut(const std::string& link) {
    // CoUninitialize runs only when this call succeeded, and S_FALSE (already initialised) counts
    // as success, so the calls stay paired.
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<ShortcutInfo> out;
    {
        // Both pointers live in an inner block so they are released before CoUninitialize runs.
        Released<IShellLinkW> shell;
        Released<IPersistFile> file;
        if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                         reinterpret_cast<void**>(&shell.p))) &&
            SUCCEEDED(shell.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p))) &&
            SUCCEEDED(file.p->Load(text::Utf8ToWide(link).c_str(), STGM_READ))) {
            wchar_t path[MAX_PATH] = {}, folder[MAX_PATH] = {};
            // SLGP_RAWPATH returns the path as stored, without expanding environment variables.
            shell.p->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH);
            shell.p->GetWorkingDirectory(folder, MAX_PATH);
            out = ShortcutInfo{text::WideToUtf8(path), text::WideToUtf8(folder)};
        }
    }
    if (SUCCEEDED(init))
        ::CoUninitialize();
    return out;
}

bool EveryoneHasFullControl(const std::string& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    std::wstring wide = text::Utf8ToWide(path);
    if (::GetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &sd) != ERROR_SUCCESS)
        return false;
    PSID everyone = nullptr;
    ::ConvertStringSidToSidA("S-1-1-0", &everyone);
    bool found = false;
    // Only access-allowed entries count, and every bit of the mask must be set, not just some. The
    // loop stops at the first match.
    for (DWORD i = 0; dacl && i < dacl->AceCount && !found; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (::GetAce(dacl, i, reinterpret_cast<void**>(&ace)) && ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE)
            found = (ace->Mask & 0x1F01FF) == 0x1F01FF && ::EqualSid(&ace->SidStart, everyone);
    }
    ::LocalFree(everyone);
    ::LocalFree(sd);
    return found;
}

#else

namespace {

// Undoes the string escapes of a desktop file value.
std::string UnescapeValue(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // An unknown escape yields the escaped character itself, so "\\\\" gives one backslash. A
        // lone trailing backslash is kept as it is.
        if (v[i] == '\\' && i + 1 < v.size()) {
            const char c = v[++i];
            out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
            out += v[i];
        }
    }
    return out;
}

// The single quoted argument of an Exec value.
std::string ExecProgram(const std::string& exec) {
    std::string out;
    // A value that is not wrapped in quotes is returned unchanged.
    if (exec.size() < 2 || exec.front() != '"' || exec.back() != '"')
        return exec;
    for (std::size_t i = 1; i + 1 < exec.size(); ++i) {
        // A backslash escapes the next character and "%%" gives one "%". For example, the quoted
        // text a\\b %% becomes a\b %.
        if (exec[i] == '\\' && i + 2 < exec.size())
            ++i;
        else if (exec[i] == '%' && exec[i + 1] == '%')
            ++i;
        out += exec[i];
    }
    return out;
}

}  // namespace

std::optional<ShortcutInfo> ReadShortcut(const std::string& link) {
    std::string file = platform::NativePath(link).string();
    // "x.lnk" becomes "x", which is then read as "x.desktop".
    if (file.ends_with(".lnk"))
        file.resize(file.size() - 4);
    const auto content = ReadText(file + ".desktop");
    if (!content || !content->starts_with("[Desktop Entry]\n"))
        return std::nullopt;
    ShortcutInfo info;
    std::istringstream lines(*content);
    for (std::string line; std::getline(lines, line);) {
        // String escapes are undone first, and only then are the Exec quotes removed.
        if (line.starts_with("Exec="))
            info.target = ExecProgram(UnescapeValue(line.substr(5)));
        else if (line.starts_with("Path="))
            info.workingFolder = UnescapeValue(line.substr(5));
    }
    return info;
}

#endif

}  // namespace keplo::test
