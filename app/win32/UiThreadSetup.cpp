#include "app/win32/UiThreadSetup.h"

#include <objbase.h>

#include "app/win32/GdiPlus.h"

namespace keplo::win32 {

// Enters a single-threaded COM apartment and starts GDI+ for the object's lifetime; the destructor
// undoes only what started.
UiThreadSetup::UiThreadSetup() : com_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {
    const Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr);
}

UiThreadSetup::~UiThreadSetup() {
    if (gdiplus_)
        Gdiplus::GdiplusShutdown(gdiplus_);
    // S_FALSE also counts as success and needs its own CoUninitialize.
    if (SUCCEEDED(com_))
        ::CoUninitialize();
}

}  // namespace keplo::win32
