// KeploFonts.exe of the Windows demo payload: installs the fonts shipped in Tools\ beside it for every
// user, as the product's font installer does (copied into the Windows fonts folder, registered under the
// system's font list and announced to running programs), and ends by itself. It shows no window.
#include <windows.h>

#include <string>

namespace {

void Install(const std::wstring& source, const std::wstring& fontsFolder, const std::wstring& name) {
    const std::wstring target = fontsFolder + L"\\" + name;
    if (!CopyFileW(source.c_str(), target.c_str(), FALSE))
        return;
    AddFontResourceW(target.c_str());
    HKEY fonts = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &fonts, nullptr) == ERROR_SUCCESS) {
        const std::wstring title = name.substr(0, name.find_last_of(L'.')) + L" (TrueType)";
        RegSetValueExW(fonts, title.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(fonts);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring tools = exe;
    tools.erase(tools.find_last_of(L'\\') + 1);
    tools += L"Tools";
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring fontsFolder = std::wstring(windows) + L"\\Fonts";

    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((tools + L"\\*.ttf").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 1;
    do {
        Install(tools + L"\\" + found.cFileName, fontsFolder, found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
    return 0;
}
