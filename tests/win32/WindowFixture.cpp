/*
 * Drives the front-end's main window in tests: Open builds it, Pump runs its messages for a time,
 * Mouse, Press and Click send pointer messages to the main window or its page area, and Child
 * finds a page area control by class and by whether it is multi-line.
 */
#include "tests/win32/WindowFixture.h"

#include "platform/MessagePump.h"

namespace keplo::test {

void WindowFixture::Open() {
    // The old front-end is destroyed before the new one is made, so the old window and model are
    // gone first.
    frontEnd_.reset();
    frontEnd_ = std::make_unique<win32::WinFrontEnd>();
    form_ = &frontEnd_->CreateMainWindow();
}

void WindowFixture::Pump(int ms) {
    // The tick arithmetic is unsigned and the remaining time is read as signed, so the loop still
    // ends when the counter wraps; it runs once even for 0 ms.
    const DWORD until = ::GetTickCount() + static_cast<DWORD>(ms);
    do
        platform::Ui().ProcessMessages(5);
    while (static_cast<int>(until - ::GetTickCount()) > 0);
}

HWND WindowFixture::PageArea() const {
    return ::FindWindowExW(Window(), nullptr, L"KeploSetupPages", nullptr);
}

void WindowFixture::Mouse(UINT message, WPARAM buttons, int x, int y) const {
    // As the system does: to the page area where the point lies in it, in its own coordinates.
    RECT area{};
    ::GetWindowRect(PageArea(), &area);
    ::MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&area), 2);
    const POINT p{x, y};
    // Example: a page area at (20, 40) in the window receives a click at (30, 50) as (10, 10).
    if (::PtInRect(&area, p))
        ::SendMessageW(PageArea(), message, buttons, MAKELPARAM(x - area.left, y - area.top));
    else
        ::SendMessageW(Window(), message, buttons, MAKELPARAM(x, y));
}

void WindowFixture::Press(int x, int y, int releaseX, int releaseY) const {
    Mouse(WM_MOUSEMOVE, 0, x, y);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, releaseX, releaseY);
    Mouse(WM_LBUTTONUP, 0, releaseX, releaseY);
}

HWND WindowFixture::Child(const wchar_t* windowClass, bool multiLine) const {
    for (HWND child = ::FindWindowExW(PageArea(), nullptr, windowClass, nullptr); child;
         child = ::FindWindowExW(PageArea(), child, windowClass, nullptr)) {
        const bool isMultiLine = (::GetWindowLongW(child, GWL_STYLE) & ES_MULTILINE) != 0;
        if (isMultiLine == multiLine)
            return child;
    }
    return nullptr;
}

}  // namespace keplo::test
