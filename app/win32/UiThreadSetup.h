#pragma once

#include <cstdint>

#include "platform/win/WinApi.h"

namespace keplo::win32 {

/// What the window's thread needs before the window exists, for the lifetime of the object: a COM
/// apartment (the folder chooser, the shell link) and GDI+ (the drawings).
class UiThreadSetup {
  public:
    UiThreadSetup();
    ~UiThreadSetup();
    UiThreadSetup(const UiThreadSetup&) = delete;
    UiThreadSetup& operator=(const UiThreadSetup&) = delete;

  private:
    HRESULT com_;
    ULONG_PTR gdiplus_ = 0;
};

}  // namespace keplo::win32
