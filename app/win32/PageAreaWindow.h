#pragma once

#include <functional>

#include "platform/win/WinApi.h"

namespace keplo::win32 {

/// The page area as a child window of its own, so that the system clips the pages' text controls (its
/// children) to it, also while they slide with their pages. It paints through its owner and sends its input
/// on to the main window (mouse coordinates in the main window's terms), as well as its children's commands
/// and colour questions.
class PageAreaWindow {
  public:
    /// Paints the area: `dc` is the area's, `origin` where the area sits in the main window.
    using Painter = std::function<void(HDC dc, POINT origin, const RECT& dirty)>;
    PageAreaWindow(HWND parent, Painter paint);
    ~PageAreaWindow();
    PageAreaWindow(const PageAreaWindow&) = delete;
    PageAreaWindow& operator=(const PageAreaWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    /// Places the area in the main window (device pixels).
    void Move(const RECT& place);
    /// Where the area sits in the main window.
    POINT Origin() const { return origin_; }

  private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND parent_;
    HWND hwnd_ = nullptr;
    POINT origin_{0, 0};
    Painter paint_;
};

}  // namespace keplo::win32
