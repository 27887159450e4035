/*
 * Creates a Windows shortcut file through the shell's COM link object. The function opens a COM
 * apartment, creates the object, takes its link and persistence interfaces, sets the target and
 * the working folder, then saves the link. Failures up to obtaining the interfaces throw Error
 * with the HRESULT's system message.
 */
#include "platform/win/WinShellLink.h"

#include "platform/win/WinApi.h"  // before the other system headers

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <string>

#include "platform/Error.h"
#include "platform/win/WinHandles.h"

namespace keplo::platform::win {
namespace {

// The windowing layer initialises COM on the UI thread; this also covers a thread where nobody has.
class ComScope {
  public:
    // S_FALSE (COM already initialised here) still counts as success and needs its own
    // CoUninitialize; a mode clash fails, so nothing is undone.
    ComScope() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (SUCCEEDED(result_))
            ::CoUninitialize();
    }

  private:
    HRESULT result_;
};

[[noreturn]] void Fail(const char* what, std::string_view link, HRESULT hr) {
    throw Error(what, std::string(link), SystemMessage(static_cast<DWORD>(hr)));
}

}  // namespace

void CreateShellLink(std::string_view target, std::string_view link) {
    // Declared first, so it is destroyed last, after the interface pointers have released the
    // object.
    const ComScope com;
    ComPtr<IUnknown> object;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                    object.out());
    if (FAILED(hr))
        Fail("Cannot create the shortcut object", link, hr);
    ComPtr<IShellLinkW> shellLink;
    ComPtr<IPersistFile> file;
    if (FAILED(hr = object->QueryInterface(IID_IShellLinkW, shellLink.out())))
        Fail("The shortcut object has no shell link interface", link, hr);
    if (FAILED(hr = object->QueryInterface(IID_IPersistFile, file.out())))
        Fail("The shortcut object cannot be saved", link, hr);

    // "C:\App\run.exe" gives "C:\App\"; a bare "run.exe" gives an empty folder, since npos + 1 is
    // 0.
    const std::string_view folder = target.substr(0, target.find_last_of("\\:") + 1);
    shellLink->SetPath(Wide(target).c_str());
    shellLink->SetWorkingDirectory(Wide(folder).c_str());
    file->Save(Wide(link).c_str(), FALSE);
}

}  // namespace keplo::platform::win
