#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/support/TempDir.h"
#include "tests/wizard/FakeView.h"
#include "wizard/Layout.h"
#include "wizard/MainForm.h"

namespace keplo::test {

/// A wizard window over a fake view, a recording platform and a clock the test moves. The fake platform's
/// temporary folder is a real one and its program file a small packed setup, so the creation step stages a
/// real pack.
class WizardFixture : public ::testing::Test {
  protected:
    WizardFixture();
    ~WizardFixture() override;

    /// Makes the window without running its creation step.
    wizard::TMainFrm& MakeWindow();
    /// Makes the window and runs the creation step on the happy path (administrator, payload present).
    wizard::TMainFrm& ReadyWindow();
    /// Writes a setup executable carrying a payload of `payloadBytes` bytes (0: no payload at all).
    std::string WriteSetup(const std::string& name, std::size_t payloadBytes);
    /// The pack file the creation step stages into the fake temporary folder (host form).
    std::filesystem::path PackPath() const;

    /// Gives the drive holding `path` these figures. The options page asks for a drive letter's root ("C:\" on
    /// Windows, where the test's folders are), for the path itself on POSIX: both are answered.
    static void SetDisk(FakePlatform& platform, const std::string& path, int64_t freeBytes, int64_t totalBytes);

    /// Moves the clock on and lets the window see the time pass.
    void Advance(uint64_t ms);
    /// Lets a running slide end.
    void FinishSlide() { Advance(wizard::PageSlide::kSlideMs); }
    wizard::PageId Page() const { return frm->ActivePage(); }
    const wizard::ControlState& State(wizard::ControlId id) const { return frm->State()[id]; }
    /// A click in the middle of a control, as the front-end reports it after asking HitTest.
    void ClickOn(wizard::ControlId id);
    /// The centre of a control in window coordinates while its page is shown.
    static wizard::Point CentreOf(wizard::ControlId id);

    TempDir tmp;
    FakePlatform os;
    platform::ScopedPlatform scopedOs{os};
    FakeView view;
    uint64_t now = 1000000;
    std::unique_ptr<wizard::TMainFrm> frm;
};

}  // namespace keplo::test
