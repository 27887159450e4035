/*
 * Drives the setup program's entry point against the fixture's fake OS and recorded dialogs. It
 * covers three paths: a second copy refused by the single-instance check, a full run from the
 * welcome page to the close image, and a run refused for lack of administrator rights. Each run
 * blocks inside RunSetupProgram, so checks that need the live window are queued beforehand on
 * timers owned by the fixture. SafetyNet ends the event loop if a run never finishes.
 */
#include <QApplication>
#include <QTimer>

#include "app/SetupProgram.h"
#include "platform/MessagePump.h"
#include "tests/app/AppFixture.h"

namespace keplo::test {
namespace {

class SetupProgramTest : public AppFixture {
  protected:
    QObject scope;  // owns the test's timers, so none outlives the test
    // Ends the event loop with code 3 after ten seconds, so a run that never returns cannot hang
    // the suite; the timer is owned by scope and is dropped with the fixture.
    void SafetyNet() {
        QTimer::singleShot(10000, &scope, [] { QCoreApplication::exit(3); });
    }
};

// Records whether the main window was ever shown.
class ShowWatcher : public QObject {
  public:
    bool shown = false;
    // Only a Show event on the object named MainFrm sets the flag.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("MainFrm"))
            shown = true;
        // Returning false lets every event still reach its target.
        return false;
    }
};

TEST_F(SetupProgramTest, ASecondCopyShowsTheErrorBoxAndCreatesNoWindow) {
    os.singleInstanceFree = false;
    EXPECT_EQ(app::RunSetupProgram(), 0);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("برنامه نصب کپلو، پیش از این اجرا شده است"));
    EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(os.CallsTo("AcquireSingleInstance").at(0).args, std::vector<std::string>{"KeploSetupApp"});
    // An empty call list shows that the run stopped before the administrator check.
    EXPECT_TRUE(os.CallsTo("IsUserAnAdmin").empty()) << "no window was created";
    EXPECT_EQ(app::MainFrm, nullptr);
}

TEST_F(SetupProgramTest, StartsOnTheWelcomePageAndEndsOnTheCloseImage) {
    bool checked = false;
    // Fires 50 ms into the run, while RunSetupProgram is blocked in its loop; clicking Image1 is
    // what lets this run return.
    QTimer::singleShot(50, &scope, [&] {
        ASSERT_NE(app::MainFrm, nullptr);
        EXPECT_TRUE(app::MainFrm->isVisible());
        EXPECT_EQ(app::MainFrm->TabControl1->ActiveIndex(), app::TMainFrm::kMain);
        EXPECT_TRUE(app::MainFrm->TabItemMain->isVisible());
        checked = true;
        Click(app::MainFrm->Image1);
    });
    SafetyNet();
    EXPECT_EQ(app::RunSetupProgram(), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(app::MainFrm, nullptr);
    EXPECT_TRUE(std::filesystem::exists(PackPath()));
}

TEST_F(SetupProgramTest, RefusedWithoutAdministratorRightsShowsNoWindow) {
    os.admin = false;
    ShowWatcher watcher;
    // Installed on the whole application, so a Show of MainFrm is seen wherever it happens; it is
    // removed before the watcher goes out of scope.
    qApp->installEventFilter(&watcher);
    SafetyNet();
    EXPECT_EQ(app::RunSetupProgram(), 0);
    qApp->removeEventFilter(&watcher);
    EXPECT_FALSE(watcher.shown);
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

}  // namespace
}  // namespace keplo::test
