#pragma once

#include <memory>

#include "app/win32/DeviceScale.h"
#include "app/win32/FontCache.h"
#include "app/win32/GdiHandle.h"
#include "app/win32/NativeControls.h"
#include "app/win32/PageAreaWindow.h"
#include "app/win32/WinDialogs.h"
#include "app/win32/WindowPainter.h"
#include "wizard/MainForm.h"

namespace keplo::win32 {

/// The setup's borderless window on Win32: it shows the TMainFrm it owns, painting from the tables and
/// the state, turns mouse input into the model's clicks, presses and pointer moves, runs its clock while
/// something moves, and answers the model's requests (boxes, folder chooser, window drag, end).
class MainWindow final : public wizard::WizardView {
  public:
    MainWindow();
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    /// Creates the window, hidden and centred on the screen, and the model it shows.
    wizard::TMainFrm& Create();
    void Show();
    void Destroy();
    HWND Handle() const { return hwnd_; }
    wizard::TMainFrm& Form() { return *form_; }
    const DeviceScale& Scale() const { return scale_; }

    // WizardView
    void ControlChanged(wizard::ControlId id) override;
    void PagesMoved() override;
    void ToastChanged() override;
    double TextHeight(const wizard::Font& font, std::string_view text) override;
    void FocusControl(wizard::ControlId id, bool selectAll) override;
    void StartWindowDrag() override;
    void CloseWindow() override;
    void EndRequested() override;
    // Dialogs

  private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleMouse(UINT message, LPARAM lParam);
    void OnPaint();
    /// Paints a layer of the window into `target`, whose origin lies at `origin` in the window.
    void PaintLayer(HDC target, POINT origin, const RECT& dirty, WindowPainter::Layer layer);
    void OnMouseMove(wizard::Point at);
    void OnMouseLeave();
    void OnButtonDown(UINT message, wizard::Point at);
    void OnButtonUp(wizard::Point at);
    bool OnSetCursor();
    void OnTick();
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    /// Repaints the frame, the pages or both, and runs the clock while something moves.
    void Changed(bool frame, bool pages);
    void ReportUncaught(const char* message);

    HWND hwnd_ = nullptr;
    DeviceScale scale_;
    FontCache fonts_;
    WinDialogs dialogs_;
    std::unique_ptr<wizard::TMainFrm> form_;
    std::unique_ptr<WindowPainter> painter_;
    std::unique_ptr<PageAreaWindow> pageArea_;
    std::unique_ptr<NativeControls> natives_;
    wizard::ControlId pressed_ = wizard::ControlId::None;
    HWND tracked_ = nullptr;  // the window of ours that reports the pointer's leaving
    bool ticking_ = false;
};

}  // namespace keplo::win32
