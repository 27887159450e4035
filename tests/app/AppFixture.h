#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/ApplicationEnd.h"
#include "app/qt/QtMainWindow.h"
#include "platform/Platform.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/support/TempDir.h"
#include "tests/wizard/FakeView.h"

namespace keplo::test {

/// Processes events until `condition` holds or `timeoutMs` passed; returns the condition's last value.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

/// The Qt window on the offscreen platform with a recording platform, scripted dialogs and a recorded end.
/// The fake platform's temporary folder is a real one, and its program file a small packed setup, so the
/// creation step stages a real pack.
class AppFixture : public ::testing::Test {
  protected:
    AppFixture();
    ~AppFixture() override;

    /// Builds the window without running the wizard's creation step.
    app::QtMainWindow& MakeWindow();
    /// Builds the window and runs the creation step on the happy path (administrator, payload present).
    app::QtMainWindow& ReadyWindow();
    wizard::TMainFrm& Form() { return win->Form(); }

    /// A left click in the middle of a control (or at `at` within it), as the window system delivers it.
    void Click(wizard::ControlId id, QPoint at = QPoint(-1, -1));
    /// The pointer moved onto the middle of a control.
    void Hover(wizard::ControlId id);
    /// Waits until no page slide runs.
    void WaitForSlide();
    /// The colour of one pixel of the window as painted now.
    QRgb Pixel(int x, int y);

    TempDir tmp;
    FakePlatform os;
    platform::ScopedPlatform scopedOs{os};
    FakeView dialogs;        ///< answers the boxes and records them
    std::vector<int> quits;  ///< exit codes of the main-loop ends, in order
    app::ApplicationEnd end{[this](int code) { quits.push_back(code); }};
    std::unique_ptr<app::QtMainWindow> win;
};

}  // namespace keplo::test
