// The ActiveX controls of the Windows demo payload, built once as a 32-bit DLL (ARM_ActiveX_X86.ocx) and
// once as a 64-bit one (ARM_ActiveX_X64.ocx). Registering one records its file under
// HKLM\SOFTWARE\KeploDemo\Controls in the registry view of its own bitness, where regsvr32 of that
// bitness writes; unregistering removes the value.
#include <windows.h>

namespace {

HMODULE self = nullptr;

const wchar_t* ValueName() {
    return sizeof(void*) == 8 ? L"ARM_ActiveX_X64" : L"ARM_ActiveX_X86";
}

HKEY OpenControls() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KeploDemo\\Controls", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        self = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT __stdcall DllRegisterServer() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    const HKEY key = OpenControls();
    if (!key)
        return E_ACCESSDENIED;
    const LONG rc = RegSetValueExW(key, ValueName(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                                   static_cast<DWORD>((lstrlenW(path) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

extern "C" __declspec(dllexport) HRESULT __stdcall DllUnregisterServer() {
    const HKEY key = OpenControls();
    if (!key)
        return E_ACCESSDENIED;
    RegDeleteValueW(key, ValueName());
    RegCloseKey(key);
    return S_OK;
}
