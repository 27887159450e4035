/*
 * Runs the setup program's top level against a front end that only records whether a window was
 * created and shown, and how often the main loop ran. The single-instance lock is taken before any
 * window exists: a second copy gets an unowned error box and exit 4, with no window and no loop. A
 * normal start shows the window on the welcome page, routes archive questions to it during the
 * loop, and restores the default prompter afterwards. Without administrator rights the exit is 3,
 * the window is never shown, and the loop still runs once.
 */
#include "tests/wizard/WizardFixture.h"
#include "wizard/ArchivePrompter.h"
#include "wizard/SetupProgram.h"

namespace keplo::test {
namespace {

/// A front-end without a toolkit: records what the program asks of it.
class FakeFrontEnd : public wizard::SetupFrontEnd {
  public:
    explicit FakeFrontEnd(FakeView& view) : view_(view) {}

    std::unique_ptr<wizard::TMainFrm> window;
    bool shown = false;
    int loops = 0;
    std::function<void()> inLoop;

    // Boxes shown before any window exists go to the same view. ownedByWindow tells the two kinds
    // apart.
    wizard::Dialogs& BoxesWithoutWindow() override { return view_; }
    wizard::TMainFrm& CreateMainWindow() override {
        // The same view serves as both constructor arguments, so the window's boxes and its
        // controls are both recorded.
        window = std::make_unique<wizard::TMainFrm>(view_, view_);
        return *window;
    }
    void ShowMainWindow() override { shown = true; }
    // The loop returns 0 at once. inLoop lets a test inspect the window while the loop is
    // "running".
    int RunMainLoop() override {
        ++loops;
        if (inLoop)
            inLoop();
        return 0;
    }

  private:
    FakeView& view_;
};

class SetupProgramTest : public WizardFixture {
  protected:
    FakeFrontEnd frontEnd{view};
};

TEST_F(SetupProgramTest, ASecondCopyShowsTheErrorBoxAndCreatesNoWindow) {
    os.singleInstanceFree = false;
    EXPECT_EQ(wizard::RunSetupProgram(frontEnd), 4);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text, "برنامه نصب کپلو، پیش از این اجرا شده است");
    EXPECT_EQ(view.boxes[0].title, "Error");
    EXPECT_FALSE(view.boxes[0].ownedByWindow);
    // The lock is requested under the name "KeploSetupApp".
    EXPECT_EQ(os.CallsTo("AcquireSingleInstance").at(0).args, std::vector<std::string>{"KeploSetupApp"});
    EXPECT_EQ(frontEnd.window, nullptr);
    EXPECT_EQ(frontEnd.loops, 0);
}

TEST_F(SetupProgramTest, StartsOnTheWelcomePageAndRunsTheMainLoop) {
    frontEnd.inLoop = [&] {
        EXPECT_EQ(frontEnd.window->ActivePage(), wizard::PageId::Main);
        EXPECT_EQ(frontEnd.window->InstanceName, "Keplo2012");
        // The archive engine's questions go to the window meanwhile.
        EXPECT_NE(dynamic_cast<wizard::ArchivePrompter*>(&archive::DefaultPrompter()), nullptr);
    };
    // Ended without an installation: nothing was installed.
    EXPECT_EQ(wizard::RunSetupProgram(frontEnd), 1);
    EXPECT_TRUE(frontEnd.shown);
    EXPECT_EQ(frontEnd.loops, 1);
    EXPECT_TRUE(std::filesystem::exists(PackPath()));
    // Once the loop is over, the archive engine's prompter is no longer the window's.
    EXPECT_EQ(dynamic_cast<wizard::ArchivePrompter*>(&archive::DefaultPrompter()), nullptr);  // given back
}

TEST_F(SetupProgramTest, RefusedWithoutAdministratorRightsShowsNoWindow) {
    os.admin = false;
    EXPECT_EQ(wizard::RunSetupProgram(frontEnd), 3);
    EXPECT_FALSE(frontEnd.shown);
    // The refusal asks the window to end, so the loop is entered once and returns immediately.
    EXPECT_EQ(frontEnd.loops, 1);  // the loop ends at once on the end request
    EXPECT_EQ(view.boxes.size(), 1u);
}

}  // namespace
}  // namespace keplo::test
