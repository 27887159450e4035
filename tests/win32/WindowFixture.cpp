#include "tests/win32/WindowFixture.h"

#include "platform/MessagePump.h"

namespace keplo::test {

void WindowFixture::Open() {
    frontEnd_.reset();
    frontEnd_ = std::make_unique<win32::WinFrontEnd>();
    form_ = &frontEnd_->CreateMainWindow();
}

void WindowFixture::Pump(int ms) {
    const DWORD until = ::GetTickCount() + static_cast<DWORD>(ms);
    do
        platform::Ui().ProcessMessages(5);
    while (static_cast<int>(until - ::GetTickCount()) > 0);
}

void WindowFixture::Press(int x, int y, int releaseX, int releaseY) const {
    const HWND w = Window();
    ::SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(releaseX, releaseY));
    ::SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(releaseX, releaseY));
}

HWND WindowFixture::Child(const wchar_t* windowClass, bool multiLine) const {
    for (HWND child = ::FindWindowExW(Window(), nullptr, windowClass, nullptr); child;
         child = ::FindWindowExW(Window(), child, windowClass, nullptr)) {
        const bool isMultiLine = (::GetWindowLongW(child, GWL_STYLE) & ES_MULTILINE) != 0;
        if (isMultiLine == multiLine)
            return child;
    }
    return nullptr;
}

}  // namespace keplo::test
