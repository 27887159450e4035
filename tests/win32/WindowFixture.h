#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/win32/UiThreadSetup.h"
#include "app/win32/WinFrontEnd.h"
#include "platform/Platform.h"
#include "tests/platform_fake/FakePlatform.h"

namespace keplo::test {

/// The Windows front-end's window (not shown) with its model and message pump, on the recording platform.
class WindowFixture : public ::testing::Test {
  protected:
    WindowFixture() { Open(); }

    /// Makes a fresh window (and model) in place of the current one.
    void Open();
    wizard::TMainFrm& Form() { return *form_; }
    HWND Window() const { return frontEnd_->Window()->Handle(); }
    win32::WinFrontEnd& FrontEnd() { return *frontEnd_; }

    /// Runs the window's messages for `ms` milliseconds.
    static void Pump(int ms);
    /// The page area window, parent of the text controls.
    HWND PageArea() const;
    /// A mouse message at window coordinates, to the window the point lies in.
    void Mouse(UINT message, WPARAM buttons, int x, int y) const;
    /// Moves the pointer to, presses the left button at, and releases it at window coordinates.
    void Press(int x, int y, int releaseX, int releaseY) const;
    void Click(int x, int y) const { Press(x, y, x, y); }
    /// The window's child of a class: the multi-line one or the other (the memo, the path field).
    HWND Child(const wchar_t* windowClass, bool multiLine = false) const;

    win32::UiThreadSetup thread;
    FakePlatform os;
    platform::ScopedPlatform scopedOs{os};

  private:
    std::unique_ptr<win32::WinFrontEnd> frontEnd_;
    wizard::TMainFrm* form_ = nullptr;
};

}  // namespace keplo::test
