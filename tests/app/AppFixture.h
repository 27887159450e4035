#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationEnd.h"
#include "app/DialogBackend.h"
#include "app/MainForm.h"
#include "platform/Platform.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/support/TempDir.h"

namespace keplo::test {

/// Processes events until `condition` holds or `timeoutMs` passed; returns the condition's last value.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

/// A main window on the offscreen platform with a recording platform, scripted dialogs and a recorded end.
/// The fake platform's temporary folder is a real one, and its program file a small packed setup, so the
/// creation step stages a real pack.
class AppFixture : public ::testing::Test {
  protected:
    AppFixture();
    ~AppFixture() override;

    /// Builds the window without running its creation step.
    app::TMainFrm& MakeWindow();
    /// Builds the window and runs the creation step on the happy path (administrator, payload present).
    app::TMainFrm& ReadyWindow();

    /// Writes a setup executable carrying a payload of `payloadBytes` bytes (0: no payload at all).
    std::string WriteSetup(const std::string& name, std::size_t payloadBytes);
    /// The pack file the creation step stages into the fake temporary folder (host form).
    std::filesystem::path PackPath() const;

    /// A left click at `pos` of the widget (its centre by default).
    static void Click(QWidget* widget, QPoint pos = QPoint());
    /// Waits until no page slide runs.
    void WaitForSlide();
    int ActivePage() const { return frm->TabControl1->ActiveIndex(); }

    TempDir tmp;
    FakePlatform os;
    platform::ScopedPlatform scopedOs{os};
    ScriptedDialogs dialogs;
    app::ScopedDialogBackend scopedDialogs{dialogs};
    std::vector<int> quits;  ///< exit codes of the main-loop ends, in order
    app::ApplicationEnd end{[this](int code) { quits.push_back(code); }};
    std::unique_ptr<app::TMainFrm> frm;
};

}  // namespace keplo::test
