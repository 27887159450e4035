// The remover in the setup's window: its question on the welcome page, the removal on the first button, the
// result on the finish page, and the refusals, on the recording platform and the fake view.
#include <filesystem>

#include "install/InstalledFiles.h"
#include "install/UninstallEntry.h"
#include "platform/FileSystem.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/RemoverWindow.h"
#include "wizard/Texts.h"

namespace keplo::wizard {
namespace {

namespace fs = std::filesystem;
using C = ControlId;

// Uses the same folder layout as RemoverTest, but on the wizard fixture's platform and window, and
// without /silent.
class RemoverWindowTest : public test::WizardFixture {
  protected:
    RemoverWindowTest() {
        os.exePath = AF() + "\\KeploUninstall.exe";
        os.specialFolders[platform::kCsidlCommonDesktopDirectory] = tmp.str() + "/desktop";
        for (const char* f : {"KeploUninstall.exe", "Keplo.exe", "ConStr.ini", "Data/Keplo.mdf"}) {
            fs::create_directories((fs::path(AF()) / f).parent_path());
            test::WriteAll(fs::path(AF()) / f, {'x'});
        }
        install::InstalledFiles::FromEntryNames({"Keplo.exe", "ConStr.ini", "Data/Keplo.mdf"})
            .Write(install::InstalledFiles::ListPath(AF()));
        options.uninstall = true;
    }
    std::string AF() const { return tmp.str() + "/KeploSystem"; }
    bool Exists(const std::string& relative) const { return fs::exists(fs::path(AF()) / relative); }
    // The old RemoverWindow refers to the window that MakeWindow replaces, so it is destroyed
    // first.
    RemoverWindow& Open() {
        remover.reset();  // before the window it belongs to goes
        MakeWindow();
        remover = std::make_unique<RemoverWindow>(*frm, options, "C:\\Temp\\KeploSetup-1.log");
        return *remover;
    }

    SetupOptions options;
    std::unique_ptr<RemoverWindow> remover;
};

// The welcome page swaps its heading and hides Label5. It shows the question, the data note and
// the folder's display path, and Label1 becomes the remove button.
TEST_F(RemoverWindowTest, AsksThenRemovesAndTellsWhatStays) {
    Open();
    EXPECT_EQ(Page(), PageId::Main);
    EXPECT_EQ(State(C::Label4).text, texts::kRemoveHeading);
    EXPECT_FALSE(State(C::Label5).visible);
    EXPECT_TRUE(State(C::LabelRemove).visible);
    EXPECT_EQ(State(C::LabelRemove).text, std::string(texts::kRemoveQuestion) + "\n" + std::string(texts::kDataStays) +
                                              "\n" + install::DisplayPath(AF()));
    EXPECT_EQ(State(C::Label1).text, texts::kRemove);
    // Until something is removed, the exit stays Cancelled.
    EXPECT_EQ(remover->Exit(), SetupExit::Cancelled);

    ClickOn(C::Label1);
    // The page change is animated; FinishSlide ends the slide so the finish page can be inspected.
    FinishSlide();
    EXPECT_EQ(Page(), PageId::Finish);
    EXPECT_EQ(remover->Exit(), SetupExit::Installed);
    EXPECT_FALSE(Exists("Keplo.exe"));
    EXPECT_TRUE(Exists("Data/Keplo.mdf"));
    EXPECT_EQ(State(C::LabelFinish).text, texts::kRemoved);
    EXPECT_EQ(State(C::LabelRemoved).text, std::string(texts::kDataStays) + "\n" + install::DisplayPath(AF()) + "\n" +
                                               std::string(texts::kEngineStays));
    // The log label appears only when the result needs it, and a successful removal does not.
    EXPECT_FALSE(State(C::LabelLog).visible);
    ClickOn(C::Label19);
    EXPECT_TRUE(frm->EndRequested());
}

// Label2 ends the window with nothing removed. A second Open then checks the running-programs
// refusal.
TEST_F(RemoverWindowTest, CancelAndRunningProgramsLeaveEverything) {
    Open();
    ClickOn(C::Label2);
    EXPECT_TRUE(frm->EndRequested());
    EXPECT_EQ(remover->Exit(), SetupExit::Cancelled);
    EXPECT_TRUE(Exists("Keplo.exe"));

    // The programs are named in the installation's own question; given up, nothing is removed.
    Open();
    os.programsRunning = {{AF() + "\\Keplo.exe"}};
    // The question box is answered Cancel. The exit becomes ProgramsRunning, the finish page shows
    // the stopped text and hides the removed lines.
    view.answers = {BoxButton::Cancel};
    ClickOn(C::Label1);
    FinishSlide();
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_NE(view.boxes[0].text.find("Keplo.exe"), std::string::npos);
    EXPECT_EQ(remover->Exit(), SetupExit::ProgramsRunning);
    EXPECT_EQ(State(C::LabelFinish).text, texts::kRemoveStopped);
    EXPECT_FALSE(State(C::LabelRemoved).visible);
    EXPECT_TRUE(Exists("Keplo.exe"));
}

// Without the installed-entries list, the window opens straight on the finish page with
// NotInstalled, and no click is needed.
TEST_F(RemoverWindowTest, WithoutAnInstallationTheResultShowsAtOnce) {
    fs::remove(platform::NativePath(install::InstalledFiles::ListPath(AF())));
    Open();
    EXPECT_EQ(Page(), PageId::Finish);
    EXPECT_EQ(remover->Exit(), SetupExit::NotInstalled);
    EXPECT_EQ(State(C::LabelFinish).text, texts::kNothingInstalled);
    EXPECT_TRUE(Exists("Keplo.exe"));
}

}  // namespace
}  // namespace keplo::wizard
