/*
 * Gives the page area a child window of its own and passes its traffic to the main window. The
 * constructor registers the window class once per process, creates the child and links it to this
 * object through GWLP_USERDATA, which the static Procedure reads to reach OnMessage. Move records
 * the area's origin, which OnMessage adds to mouse coordinates and hands to the painter. Painting
 * goes through the Painter callback, and mouse input, cursor, command and colour messages go to
 * the main window.
 */
#include "app/win32/PageAreaWindow.h"

#include <windowsx.h>

#include <utility>

#include "platform/Error.h"
#include "platform/win/WinHandles.h"

namespace keplo::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"KeploSetupPages";

bool IsMouseMessage(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

}  // namespace

PageAreaWindow::PageAreaWindow(HWND parent, Painter paint) : parent_(parent), paint_(std::move(paint)) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    // The class is registered only when it does not exist yet, so a second page area reuses it.
    if (!::GetClassInfoExW(instance, kWindowClass, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &PageAreaWindow::Procedure;
        wc.hInstance = instance;
        wc.lpszClassName = kWindowClass;
        ::RegisterClassExW(&wc);
    }
    hwnd_ = ::CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 1,
                              1, parent, nullptr, instance, nullptr);
    if (!hwnd_)
        throw Error("Cannot create the page area", "", platform::win::SystemMessage(::GetLastError()));
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

PageAreaWindow::~PageAreaWindow() {
    // Clearing the link sends any later message to DefWindowProcW instead of a destroyed object.
    if (::IsWindow(hwnd_))
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

void PageAreaWindow::Move(const RECT& place) {
    // The origin kept here shifts mouse coordinates and tells the painter where the area sits.
    origin_ = {place.left, place.top};
    ::SetWindowPos(hwnd_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK PageAreaWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<PageAreaWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->OnMessage(message, wParam, lParam);
}

// The main window's handlers run inside its own window procedure, which catches what they throw.
LRESULT PageAreaWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsMouseMessage(message)) {
        // Example: a click at (5,7) in an area whose origin is (20,40) reaches the main window as
        // (25,47).
        const LPARAM inOwner = MAKELPARAM(GET_X_LPARAM(lParam) + origin_.x, GET_Y_LPARAM(lParam) + origin_.y);
        return ::SendMessageW(parent_, message, wParam, inOwner);
    }
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            HDC dc = ::BeginPaint(hwnd_, &ps);
            try {
                paint_(dc, origin_, ps.rcPaint);
            } catch (...) {
                // Nothing may unwind through the system's frames; the next change paints again.
            }
            ::EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Reports the background as erased, so the system does not fill it; WM_PAINT paints
            // the area.
            return 1;
        case WM_SETCURSOR:
            if (reinterpret_cast<HWND>(wParam) != hwnd_)
                break;  // over a text control: its own cursor
            // wParam is the window under the pointer; only the area itself passes the question on,
            // naming the main window so it answers as for itself.
            return ::SendMessageW(parent_, message, reinterpret_cast<WPARAM>(parent_), lParam);
        case WM_MOUSELEAVE:
        // The text controls send these to their parent, which is this window; the main window
        // answers them.
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            return ::SendMessageW(parent_, message, wParam, lParam);
        default:
            break;
    }
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace keplo::win32
