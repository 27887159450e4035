/*
 * Tests the notification helpers against the fixture's recording dialogs: the title derived from
 * the executable path, the plain Ok message, the yes/no question, the refusal of boxes off the UI
 * thread, the folder chooser and the startup error box. Each test presets any answer in
 * dialogs.answers or dialogs.folderAnswer. It then checks what the recorded box or chooser was
 * asked to show and what came back.
 */
#include <QApplication>
#include <thread>

#include "app/Notifications.h"
#include "platform/Error.h"
#include "tests/app/AppFixture.h"

namespace keplo::test {
namespace {

using namespace app;

class NotificationsTest : public AppFixture {};

// The title is the file name after the last separator, cut before its first full stop, with the
// first character kept and the rest lower-cased. For example, "KEPLO.Setup.v2.exe" becomes "KEPLO"
// and then "Keplo". A leading full stop leaves an empty title.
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
        EXPECT_EQ(ProgramTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

TEST_F(NotificationsTest, ShowMessageIsAnOkBoxTitledWithTheProgramName) {
    // The box title is derived from os.exePath.
    os.exePath = "C:\\Users\\Setup\\Downloads\\KeploSetup.exe";
    ShowMessage(QStringLiteral("متن"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    const MessageBoxRequest& box = dialogs.boxes[0];
    EXPECT_EQ(box.title, QStringLiteral("Keplosetup"));
    EXPECT_EQ(box.text, QStringLiteral("متن"));
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    // The owner is whatever window is active when the box is asked for.
    EXPECT_EQ(box.owner, QApplication::activeWindow());
}

TEST_F(NotificationsTest, QuestionAnswersReachTheCallbackBeforeTheCallReturns) {
    struct Case {
        QMessageBox::StandardButton pressed;
        // The question's Yes and No answers come back as modal results 6 and 7.
        TModalResult code;
    } cases[] = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}};
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        // The recording dialog answers the box with the queued button.
        dialogs.answers = {c.pressed};
        std::vector<TModalResult> seen;
        MessageDialog(QStringLiteral("آیا مایل به ادامه و دانلود پایگاه داده می باشید؟"), TMsgDlgType::mtInformation,
                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0,
                      [&](TModalResult r) { seen.push_back(r); });
        EXPECT_EQ(seen, std::vector<TModalResult>{c.code});  // already there when the call returns
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Information"));
        EXPECT_EQ(dialogs.boxes[0].icon, QMessageBox::Information);
        EXPECT_EQ(dialogs.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(dialogs.boxes[0].defaultButton, QMessageBox::Yes);
    }
}

TEST_F(NotificationsTest, BoxesOffTheUiThreadFailAndShowNothing) {
    std::vector<std::string> errors;
    bool callbackRan = false;
    // Both helpers run on a worker thread. Each must throw keplo::Error with the same text, record
    // no box and never run the callback.
    std::thread worker([&] {
        try {
            ShowMessage(QStringLiteral("x"));
        } catch (const keplo::Error& e) {
            errors.emplace_back(e.what());
        }
        try {
            MessageDialog(QStringLiteral("x"), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                          TMsgDlgBtn::mbYes, 0, [&](TModalResult) { callbackRan = true; });
        } catch (const keplo::Error& e) {
            errors.emplace_back(e.what());
        }
    });
    worker.join();
    EXPECT_EQ(errors, (std::vector<std::string>{"Messages must be shown in the main UI thread.",
                                                "Messages must be shown in the main UI thread."}));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(callbackRan);
}

TEST_F(NotificationsTest, PickFolderReportsTheChoiceOrNothing) {
    // No answer makes the chooser behave as cancelled: chosen is false and the folder is empty.
    // The request is still recorded with its prompt and start folder.
    dialogs.folderAnswer = std::nullopt;
    FolderChoice cancelled = PickFolder(QStringLiteral("مسیر نصب را انتخاب نمایید"), QStringLiteral("/opt/"));
    EXPECT_FALSE(cancelled.chosen);
    EXPECT_TRUE(cancelled.folder.isEmpty());
    ASSERT_EQ(dialogs.folders.size(), 1u);
    EXPECT_EQ(dialogs.folders[0].prompt, QStringLiteral("مسیر نصب را انتخاب نمایید"));
    EXPECT_EQ(dialogs.folders[0].startFolder, QStringLiteral("/opt/"));

    dialogs.folderAnswer = QStringLiteral("/srv/keplo");
    FolderChoice chosen = PickFolder(QStringLiteral("p"), QStringLiteral("/"));
    EXPECT_TRUE(chosen.chosen);
    EXPECT_EQ(chosen.folder, QStringLiteral("/srv/keplo"));
}

TEST_F(NotificationsTest, StartupErrorBox) {
    ShowStartupError(QStringLiteral("برنامه نصب کپلو، پیش از این اجرا شده است"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    const MessageBoxRequest& box = dialogs.boxes[0];
    EXPECT_EQ(box.title, QStringLiteral("Error"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Unlike ShowMessage, the startup error box has no owner, is centred on the screen and is
    // titled Error.
    EXPECT_TRUE(box.centreOnScreen);
    EXPECT_EQ(box.owner, nullptr);
}

}  // namespace
}  // namespace keplo::test
