// A borderless window with one button, for the test of the window helpers (x11-window.sh); its title has
// brackets, which a title search must take literally. Clicking the button ends the program with exit
// status 7; it gives up after 30 seconds with status 1.
#include <windows.h>

namespace {

constexpr int kButton = 100;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_COMMAND && LOWORD(w) == kButton) {
        PostQuitMessage(7);
        return 0;
    }
    if (message == WM_TIMER) {
        PostQuitMessage(1);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW type{};
    type.lpfnWndProc = WindowProc;
    type.hInstance = instance;
    type.hbrBackground = CreateSolidBrush(RGB(0x20, 0x60, 0xA0));
    type.lpszClassName = L"KeploClickTarget";
    RegisterClassW(&type);
    const HWND window = CreateWindowExW(0, type.lpszClassName, L"Keplo click target (test)", WS_POPUP | WS_VISIBLE, 50,
                                        60, 300, 200, nullptr, nullptr, instance, nullptr);
    CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 80, 100, 40, window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButton)), instance, nullptr);
    SetTimer(window, 1, 30000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
