#include "app/win32/MainWindow.h"

#include <windowsx.h>

#include <exception>
#include <utility>

#include "app/win32/WindowUiDispatcher.h"
#include "platform/Error.h"
#include "platform/Text.h"
#include "platform/win/WinHandles.h"
#include "wizard/Layout.h"
#include "wizard/Notifications.h"
#include "wizard/Texts.h"

namespace keplo::win32 {
namespace {

using wizard::ControlId;
namespace layout = wizard::layout;

constexpr wchar_t kWindowClass[] = L"KeploSetupWindow";
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 15;  // the model's clock while something moves: about 60 frames a second
constexpr int kIconResource = 1;

UINT WindowDpi(HWND hwnd) {
    // Windows 10 knows each monitor's DPI; earlier systems have one for the whole screen.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    if (HMODULE user = ::GetModuleHandleW(L"user32.dll"))
        if (auto get =
                reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(::GetProcAddress(user, "GetDpiForWindow"))))
            return get(hwnd);
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW wc{};
    if (::GetClassInfoExW(instance, kWindowClass, &wc))
        return;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    wc.lpszClassName = kWindowClass;
    ::RegisterClassExW(&wc);
}

class PaintScope {
  public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd), dc_(::BeginPaint(hwnd, &ps_)) {}
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { ::EndPaint(hwnd_, &ps_); }
    HDC dc() const { return dc_; }
    const RECT& area() const { return ps_.rcPaint; }

  private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

}  // namespace

MainWindow::MainWindow() = default;

MainWindow::~MainWindow() {
    Destroy();
}

wizard::TMainFrm& MainWindow::Create() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    RegisterWindowClass(instance, &MainWindow::Procedure);
    const std::wstring caption = text::Utf8ToWide(wizard::texts::kWindowCaption);
    hwnd_ = ::CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, caption.c_str(),
                              WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 1, 1, nullptr, nullptr,
                              instance, nullptr);
    if (!hwnd_)
        throw Error("Cannot create the window", "", platform::win::SystemMessage(::GetLastError()));
    // Messages of the creation itself go to the system's default handling.
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    scale_.factor = WindowDpi(hwnd_) / static_cast<double>(USER_DEFAULT_SCREEN_DPI);
    // Centred on the primary screen's work area.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int w = scale_.Px(layout::kClientSize.w), h = scale_.Px(layout::kClientSize.h);
    ::SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - w) / 2,
                   work.top + (work.bottom - work.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    form_ = std::make_unique<wizard::TMainFrm>(*this, dialogs_);
    painter_ = std::make_unique<WindowPainter>(*form_, fonts_);
    pageArea_ = std::make_unique<PageAreaWindow>(hwnd_, [this](HDC dc, POINT origin, const RECT& dirty) {
        PaintLayer(dc, origin, dirty, WindowPainter::Layer::Pages);
    });
    pageArea_->Move(scale_.Rect(layout::kPageArea));
    natives_ = std::make_unique<NativeControls>(pageArea_->Handle(), *form_, fonts_);
    natives_->Create(scale_);
    dialogs_.SetOwner(hwnd_);
    return *form_;
}

void MainWindow::Show() {
    ::ShowWindow(hwnd_, SW_SHOW);
    ::UpdateWindow(hwnd_);
    ::SetForegroundWindow(hwnd_);
}

void MainWindow::Destroy() {
    if (!hwnd_)
        return;
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    ::DestroyWindow(std::exchange(hwnd_, nullptr));
    dialogs_.SetOwner(nullptr);
}

LRESULT CALLBACK MainWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !self->form_)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // No exception may unwind through the system's frames that called this procedure: an error nothing
    // caught is reported in a box, as a windowing layer does.
    try {
        return self->OnMessage(message, wParam, lParam);
    } catch (const std::exception& e) {
        self->ReportUncaught(e.what());
    }
    return 0;
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // everything is painted
        case WM_TIMER:
            if (wParam != kTickTimer)
                break;
            OnTick();
            return 0;
        case WM_SETCURSOR:
            if (reinterpret_cast<HWND>(wParam) == hwnd_ && LOWORD(lParam) == HTCLIENT && OnSetCursor())
                return TRUE;
            break;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            return 0;
        case WM_COMMAND:
            if (auto edited = natives_->Edited(wParam, lParam))
                form_->TextEdited(edited->first, edited->second);
            return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (HBRUSH brush = natives_->Colours(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
            break;
        case WM_CLOSE:  // the system's close (taskbar, Alt+F4) ends the program like the close image
            form_->RequestEnd();
            return 0;
        case WM_DPICHANGED:
            OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WindowUiDispatcher::kInvokeMessage:
            return WindowUiDispatcher::RunInvocation(lParam);
        default:
            if (HandleMouse(message, lParam))
                return 0;
    }
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool MainWindow::HandleMouse(UINT message, LPARAM lParam) {
    if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN &&
        message != WM_MBUTTONDOWN && message != WM_LBUTTONUP)
        return false;
    // A toast that takes mouse input covers the whole window.
    if (form_->Toast1.IsShowing() && form_->Toast1.Blocks())
        return true;
    const wizard::Point at = scale_.ToTable(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (message == WM_MOUSEMOVE)
        OnMouseMove(at);
    else if (message == WM_LBUTTONUP)
        OnButtonUp(at);
    else
        OnButtonDown(message, at);
    return true;
}

void MainWindow::OnMouseMove(wizard::Point at) {
    // The pointer is over the window or over its page area; the one it is over reports its leaving.
    POINT p{};
    ::GetCursorPos(&p);
    const HWND under = ::WindowFromPoint(p);
    if (under != tracked_ && (under == hwnd_ || under == pageArea_->Handle())) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, under, 0};
        if (::TrackMouseEvent(&track))
            tracked_ = under;
    }
    form_->PointerOver(form_->HitTest(at));
}

void MainWindow::OnMouseLeave() {
    tracked_ = nullptr;
    // Leaving the window for its page area, or back, is no leaving: the next move says where it is.
    POINT p{};
    ::GetCursorPos(&p);
    const HWND under = ::WindowFromPoint(p);
    if (under != hwnd_ && under != pageArea_->Handle())
        form_->PointerOver(ControlId::None);
}

void MainWindow::OnButtonDown(UINT message, wizard::Point at) {
    const ControlId id = form_->HitTest(at);
    if (message == WM_LBUTTONDOWN) {
        pressed_ = id;
        ::SetCapture(hwnd_);
    }
    form_->MouseDown(id);
}

// A click is a press and a release on the same control, as a button takes it.
void MainWindow::OnButtonUp(wizard::Point at) {
    if (::GetCapture() == hwnd_)
        ::ReleaseCapture();
    const ControlId pressed = std::exchange(pressed_, ControlId::None);
    const ControlId id = form_->HitTest(at);
    if (id != ControlId::None && id == pressed)
        form_->Click(id);
}

bool MainWindow::OnSetCursor() {
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(hwnd_, &p);
    const ControlId id = form_->HitTest(scale_.ToTable(p.x, p.y));
    const bool hand = id != ControlId::None && layout::Spec(id).handCursor;
    ::SetCursor(::LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
    return true;
}

void MainWindow::OnPaint() {
    const PaintScope paint(hwnd_);
    PaintLayer(paint.dc(), {0, 0}, paint.area(), WindowPainter::Layer::Frame);
}

void MainWindow::PaintLayer(HDC target, POINT origin, const RECT& dirty, WindowPainter::Layer layer) {
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    // Painted off screen in window coordinates and copied in one go, so that nothing flickers while the
    // pages slide.
    const MemoryDc buffer(target);
    const GdiHandle<HBITMAP> bitmap(::CreateCompatibleBitmap(target, client.right, client.bottom));
    const SelectGuard selected(buffer.get(), bitmap.get());
    painter_->Paint(buffer.get(), scale_, layer);
    ::BitBlt(target, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, buffer.get(),
             dirty.left + origin.x, dirty.top + origin.y, SRCCOPY);
}

void MainWindow::OnTick() {
    form_->Tick();
    if (!form_->NeedsTicks() && ticking_) {
        ::KillTimer(hwnd_, kTickTimer);
        ticking_ = false;
    }
}

void MainWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
    scale_.factor = dpi / static_cast<double>(USER_DEFAULT_SCREEN_DPI);
    ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    pageArea_->Move(scale_.Rect(layout::kPageArea));
    natives_->Create(scale_);  // their fonts follow the scale
    Changed(true, true);
}

void MainWindow::Changed(bool frame, bool pages) {
    if (!hwnd_ || !form_)
        return;
    if (frame)
        ::InvalidateRect(hwnd_, nullptr, FALSE);
    if (pages && pageArea_)
        ::InvalidateRect(pageArea_->Handle(), nullptr, FALSE);
    if (!ticking_ && form_->NeedsTicks())
        ticking_ = ::SetTimer(hwnd_, kTickTimer, kTickMs, nullptr) != 0;
}

void MainWindow::ReportUncaught(const char* message) {
    try {
        wizard::ReportUncaughtError(dialogs_, message);
    } catch (...) {
        // Nothing more can be told.
    }
}

// --- WizardView -------------------------------------------------------------------------------------------

void MainWindow::ControlChanged(ControlId id) {
    if (natives_) {
        natives_->Sync(id);
        natives_->Place(scale_);  // a parent's visibility may have changed
    }
    const bool onTopBar = layout::Spec(id).page == wizard::PageId::Window;
    Changed(onTopBar, !onTopBar);
}

void MainWindow::PagesMoved() {
    if (natives_)
        natives_->Place(scale_);
    Changed(false, true);
}

void MainWindow::ToastChanged() {
    Changed(true, true);
}

double MainWindow::TextHeight(const wizard::Font& font, std::string_view) {
    // One line of the font, in the tables' pixels.
    HDC screen = ::GetDC(nullptr);
    const HGDIOBJ previous = ::SelectObject(screen, fonts_.Get(font, 1));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen, &metrics);
    ::SelectObject(screen, previous);
    ::ReleaseDC(nullptr, screen);
    return metrics.tmHeight;
}

void MainWindow::FocusControl(ControlId id, bool selectAll) {
    if (natives_)
        natives_->Focus(id, selectAll);
}

void MainWindow::StartWindowDrag() {
    // The system moves the window as it would by a caption bar, until the button is released.
    ::ReleaseCapture();
    ::SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void MainWindow::CloseWindow() {
    ::ShowWindow(hwnd_, SW_HIDE);
}

void MainWindow::EndRequested() {
    // The main loop looks at the request after each message; this one makes sure it gets one.
    if (hwnd_)
        ::PostMessageW(hwnd_, WM_NULL, 0, 0);
}

}  // namespace keplo::win32
