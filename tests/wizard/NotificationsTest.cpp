/*
 * Checks the wizard's message helpers against the fixture's recording view. ProgramTitle turns the
 * path of the running program into a box title, ShowMessage and MessageDialog record box requests
 * on the view, PickFolder reports a folder choice, and ShowStartupError builds an error box with
 * no owner window. The fixture's os.exePath feeds the title, and view.answers and
 * view.folderAnswer script the user's reply. Boxes may only be raised on the thread that created
 * the window; from any other thread both box helpers throw keplo::Error and record nothing.
 */
#include <thread>

#include "platform/Error.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/Notifications.h"

namespace keplo::test {
namespace {

using namespace wizard;

class NotificationsTest : public WizardFixture {};

// ProgramTitle takes the last path component (after either slash kind), keeps what precedes its
// first full stop, leaves the first character and lowercases the rest; "KEPLO.Setup.v2.exe" gives
// "KEPLO" and then "Keplo", and a name starting with a full stop gives an empty title.
TEST(ProgramTitle, FileNameCutAtTheFirstFullStopWithTheRestInLowerCase) {
    struct Case {
        const char* path;
        const char* title;
    } cases[] = {
        {"C:\\Setup\\KeploSetup.exe", "Keplosetup"},
        {"/opt/demo/KeploSetup", "Keplosetup"},
        {"D:\\x.y\\KEPLO.Setup.v2.exe", "Keplo"},  // a dot in a folder does not count
        {"keploSETUP.EXE", "keplosetup"},          // the first character stays as it is
        {"C:\\ÉTÉ\\ÉCOLE.exe", "École"},
        {"C:\\Setup\\.hidden", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramTitle(c.path), c.title) << c.path;
}

TEST_F(NotificationsTest, ShowMessageIsAnOkBoxTitledWithTheProgramName) {
    // The box title is derived from this path, so "KeploSetup.exe" becomes "Keplosetup".
    os.exePath = "C:\\Users\\Setup\\Downloads\\KeploSetup.exe";
    ShowMessage(view, "متن");
    ASSERT_EQ(view.boxes.size(), 1u);
    const BoxRequest& box = view.boxes[0];
    EXPECT_EQ(box.title, "Keplosetup");
    EXPECT_EQ(box.text, "متن");
    EXPECT_EQ(box.buttons, std::vector<BoxButton>{BoxButton::Ok});
    EXPECT_EQ(box.icon, BoxIcon::None);
    // Unlike the startup error box further down, this box is owned by the window and has no icon.
    EXPECT_TRUE(box.ownedByWindow);
}

TEST_F(NotificationsTest, QuestionAnswersReachTheCallbackBeforeTheCallReturns) {
    for (BoxButton pressed : {BoxButton::Yes, BoxButton::No}) {
        view.boxes.clear();
        // The view answers the next box with this button, so the dialog never waits for a real
        // user.
        view.answers = {pressed};
        std::vector<TModalResult> seen;
        MessageDialog(view, "آیا مایل به ادامه و دانلود پایگاه داده می باشید؟", TMsgDlgType::mtInformation,
                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0,
                      [&](TModalResult r) { seen.push_back(r); });
        // The callback has already run when MessageDialog returns; Yes arrives as 6 and No as 7.
        EXPECT_EQ(seen, std::vector<TModalResult>{pressed == BoxButton::Yes ? 6 : 7});
        ASSERT_EQ(view.boxes.size(), 1u);
        // Here the title follows the dialog type mtInformation, not the program name.
        EXPECT_EQ(view.boxes[0].title, "Information");
        EXPECT_EQ(view.boxes[0].icon, BoxIcon::Information);
        EXPECT_EQ(view.boxes[0].buttons, (std::vector<BoxButton>{BoxButton::Yes, BoxButton::No}));
        EXPECT_EQ(view.boxes[0].defaultButton, BoxButton::Yes);
    }
}

TEST_F(NotificationsTest, BoxesOffTheUiThreadFailAndShowNothing) {
    // MakeWindow records the calling thread as the UI thread, so the worker below is off it.
    MakeWindow();  // its thread is the UI thread
    std::vector<std::string> errors;
    bool callbackRan = false;
    std::thread worker([&] {
        try {
            ShowMessage(view, "x");
        } catch (const keplo::Error& e) {
            errors.emplace_back(e.what());
        }
        try {
            MessageDialog(view, "x", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                          TMsgDlgBtn::mbYes, 0, [&](TModalResult) { callbackRan = true; });
        } catch (const keplo::Error& e) {
            errors.emplace_back(e.what());
        }
    });
    worker.join();
    // Each helper raises its own error, so the second call is still attempted after the first one
    // throws.
    EXPECT_EQ(errors, (std::vector<std::string>{"Messages must be shown in the main UI thread.",
                                                "Messages must be shown in the main UI thread."}));
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_FALSE(callbackRan);
}

TEST_F(NotificationsTest, PickFolderReportsTheChoiceOrNothing) {
    // With no folderAnswer scripted, the view behaves as a cancelled chooser: chosen is false and
    // the folder is empty.
    FolderChoice cancelled = PickFolder(view, "مسیر نصب را انتخاب نمایید", "/opt/");
    EXPECT_FALSE(cancelled.chosen);
    EXPECT_TRUE(cancelled.folder.empty());
    ASSERT_EQ(view.folders.size(), 1u);
    EXPECT_EQ(view.folders[0].prompt, "مسیر نصب را انتخاب نمایید");
    EXPECT_EQ(view.folders[0].startFolder, "/opt/");

    // Once an answer is scripted it is returned as the choice whatever the prompt and start folder
    // are.
    view.folderAnswer = "/srv/keplo";
    FolderChoice chosen = PickFolder(view, "p", "/");
    EXPECT_TRUE(chosen.chosen);
    EXPECT_EQ(chosen.folder, "/srv/keplo");
}

TEST_F(NotificationsTest, StartupErrorBox) {
    ShowStartupError(view, "برنامه نصب کپلو، پیش از این اجرا شده است");
    ASSERT_EQ(view.boxes.size(), 1u);
    const BoxRequest& box = view.boxes[0];
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.icon, BoxIcon::Error);
    EXPECT_EQ(box.buttons, std::vector<BoxButton>{BoxButton::Ok});
    // Centred on the screen and without an owner, unlike ShowMessage's box.
    EXPECT_TRUE(box.centreOnScreen);
    EXPECT_FALSE(box.ownedByWindow);
}

}  // namespace
}  // namespace keplo::test
