// The window's installation step: the pack staged by the creation step, the recording platform and a
// stand-in engine instance on 127.0.0.1.
#include "ZipBuilder.h"
#include "download/PackageManifest.h"
#include "install/Installation.h"
#include "install/SetupLog.h"
#include "platform/FileSystem.h"
#include "sqlprov/EngineSetup.h"
#include "tests/sqlprov/StandInServer.h"
#include "tests/wizard/TestPump.h"
#include "tests/wizard/WizardFixture.h"

namespace keplo::test {
namespace {

using archive::test::BuildEntry;
using archive::test::ZipBuilder;
using wizard::ControlId;
using wizard::PageId;
using C = ControlId;

class ExtractZipTest : public WizardFixture {
  protected:
    ExtractZipTest() {
        // Each pump pass moves `now` on by 5, so a wait that polls it keeps making progress.
        pump.everyPass = [this] { now += 5; };  // time passes while the window waits
    }
    // A window past its creation step, on the installing page, with a pack of these entries.
    wizard::TMainFrm& InstallingWindow(std::vector<BuildEntry> entries, bool slideFinished = true) {
        // Builds the pack from `entries`, writes it where the window expects it, and sets the
        // install root under the temporary folder before the install action runs.
        wizard::TMainFrm& w = ReadyWindow();
        ZipBuilder b;
        b.entries = std::move(entries);
        const auto bytes = b.Build();
        WriteAll(PackPath(), std::vector<char>(bytes.begin(), bytes.end()));
        w.InstallRoot = tmp.str() + "/root";
        std::filesystem::create_directories(tmp / "root");
        w.ChangeTabActionInstall.Execute();
        // With `slideFinished` false, the page slide is still under way when the test starts
        // extracting.
        if (slideFinished)
            FinishSlide();
        return w;
    }
    // The application folder under the install root, with a backslash separator.
    std::string AF() const { return frm->InstallRoot + "\\KeploSystem"; }

    TestPump pump;
    platform::ScopedUiDispatcher pumpInstalled{pump};
    StandInServer server;
};

// The payload: a settings file, the application, four database files and a nested package zip that
// holds an engine setup.
std::vector<BuildEntry> Payload() {
    ZipBuilder engine;
    engine.entries = {BuildEntry::Stored("setup.exe", "engine setup")};
    // Built by hand so that its plain and stored bytes are both the inner zip, stored without
    // compression.
    BuildEntry package;
    package.name = "SQL64E.zip";
    package.plain = engine.Build();
    package.data = package.plain;
    return {BuildEntry::Stored("ConStr.ini", "[ServerName]\r\nServerName=.\r\n"),
            BuildEntry::Stored("Keplo.exe", "the application"),
            BuildEntry::Stored("Data/Keplo.mdf", "pages"),
            BuildEntry::Stored("Data/Keplo_log.ldf", "log"),
            BuildEntry::Stored("Data/KeploConfig.mdf", "pages"),
            BuildEntry::Stored("Data/KeploConfig_log.ldf", "log"),
            package};
}

TEST_F(ExtractZipTest, InstallsAndEndsOnTheFinishPageWithItsTexts) {
    wizard::TMainFrm& w = InstallingWindow(Payload());
    std::string statusDuringEngineSetup;
    std::vector<std::string> stepLines;  // the step line under the spinner, as each call finds it
    // Called on every platform call. It keeps the status label seen during the elevated run, and
    // the step line each time it changes.
    os.onCall = [&](const PlatformCall& c) {
        if (c.op == "RunElevated")
            statusDuringEngineSetup = State(C::LabelInstall).text;
        if (stepLines.empty() || stepLines.back() != State(C::LabelStep).text)
            stepLines.push_back(State(C::LabelStep).text);
    };
    // Captured before the run, because the finish page must show the same text afterwards.
    const std::string account = State(C::LabelFinish2).text;
    w.ExtractZip(AF() + "\\SQL64E.zip");
    EXPECT_EQ(statusDuringEngineSetup, sqlprov::kEngineSetupStatus);
    // The steps that call on the system, named in turn under the spinner.
    const std::vector<std::string> named = {"نصب موتور پایگاه داده",
                                            "ایجاد کاربر و اتصال پایگاه های داده",
                                            "نصب فونت ها",
                                            "ثبت اجزای برنامه",
                                            "تنظیم موتور پایگاه داده",
                                            "حذف فایل های موقت",
                                            "ایجاد میانبر"};
    // Only checks that each step appeared at least once, not the order they appeared in.
    for (const std::string& step : named)
        EXPECT_NE(std::find(stepLines.begin(), stepLines.end(), step), stepLines.end()) << step;
    EXPECT_EQ(w.Exit(), wizard::SetupExit::Installed);
    // The log label shows only when an installation fails.
    EXPECT_FALSE(State(C::LabelLog).visible);
    FinishSlide();
    EXPECT_EQ(Page(), PageId::Finish);
    EXPECT_EQ(State(C::LabelFinish).text, "نصب با موفقیت انجام شد");
    EXPECT_EQ(State(C::LabelFinish2).text, account);
    // Exactly one shortcut is made on success.
    EXPECT_EQ(os.shortcuts.size(), 1u);
    EXPECT_TRUE(view.boxes.empty());
}

TEST_F(ExtractZipTest, AFailedInstallationShowsTheFailureTextsEvenWhenItEndsDuringTheSlide) {
    // Nothing can be extracted, nothing is waited for: the run ends before the installing page is in.
    const std::string log = (tmp / "setup.log").string();
    // The log is opened before the run, so the finish page can point at its path.
    ASSERT_TRUE(install::SetupLog::Current().Open(log));
    wizard::TMainFrm& w = InstallingWindow({}, /*slideFinished=*/false);
    // Overwrites the empty pack with 200 random bytes, so there is nothing to extract.
    WriteAll(PackPath(), RandomBytes(200, 3));
    w.ExtractZip(AF() + "\\SQL64E.zip");
    FinishSlide();
    EXPECT_EQ(Page(), PageId::Finish);
    EXPECT_EQ(State(C::LabelFinish).text, "عملیات نصب با خطا مواجه شد");
    // A failed run leaves the second finish line empty.
    EXPECT_EQ(State(C::LabelFinish2).text, "");
    EXPECT_TRUE(os.shortcuts.empty());
    // Under the failure text, where to read what happened; the payload did not extract.
    EXPECT_TRUE(State(C::LabelLog).visible);
    EXPECT_EQ(State(C::LabelLog).text, log);
    EXPECT_EQ(w.Exit(), wizard::SetupExit::PayloadDamaged);
}

TEST_F(ExtractZipTest, ProgramsRunningFromTheApplicationFolderAreNamedInAQuestion) {
    // The box lists only the file names, each once, in the order first seen. The list below holds
    // the first path twice but the box names it once.
    const std::vector<std::string> tables = {"\\Keplo.exe", "\\Tools\\Report Viewer.exe"};
    // Each answer gets a fresh window. The application folder and the script are reset at the end
    // of the loop.
    for (const auto answer : {wizard::BoxButton::Retry, wizard::BoxButton::Cancel}) {
        SCOPED_TRACE(static_cast<int>(answer));
        wizard::TMainFrm& w = InstallingWindow(Payload());
        std::filesystem::create_directories(tmp / "root" / "KeploSystem");
        // An old application file, so the test can see whether Cancel left it in place.
        WriteAll(tmp / "root" / "KeploSystem" / "Keplo.exe", {'o', 'l', 'd'});
        os.programsRunning = {{AF() + tables[0], AF() + tables[1], AF() + tables[0]}};
        view.boxes.clear();
        view.answers = {answer};
        w.ExtractZip(AF() + "\\SQL64E.zip");
        ASSERT_EQ(view.boxes.size(), 1u);
        const wizard::BoxRequest& box = view.boxes[0];
        EXPECT_EQ(box.text,
                  "برنامه های زیر از پوشه نصب کپلو در حال اجرا هستند:\rKeplo.exe\rReport Viewer.exe\r\r"
                  "لطفا آن ها را ببندید و دوباره تلاش کنید");
        EXPECT_EQ(box.buttons, (std::vector<wizard::BoxButton>{wizard::BoxButton::Retry, wizard::BoxButton::Cancel}));
        EXPECT_EQ(box.direction, wizard::Direction::RightToLeft);
        FinishSlide();
        EXPECT_EQ(Page(), PageId::Finish);
        // Retry looked again and found them closed; Cancel left the earlier installation as it was.
        const bool retried = answer == wizard::BoxButton::Retry;
        EXPECT_EQ(State(C::LabelFinish).text, retried ? "نصب با موفقیت انجام شد" : "عملیات نصب با خطا مواجه شد");
        const auto app = ReadAll(tmp / "root" / "KeploSystem" / "Keplo.exe");
        EXPECT_EQ(std::string(app.begin(), app.end()), retried ? "the application" : "old");
        // Cleanup, so the next answer starts without the old file.
        std::filesystem::remove_all(tmp / "root" / "KeploSystem");
        os.programsRunning.clear();
    }
}

TEST_F(ExtractZipTest, ADamagedPackageBesideTheSetupIsFetchedAgainOnTheDownloadPage) {
    wizard::TMainFrm& w = ReadyWindow();
    // The payload says what the package beside the setup must be; the file there differs from it.
    ZipBuilder b;
    b.entries = Payload();
    download::PackageManifest manifest;
    // The manifest entry asks for 5 bytes. The file written beside the setup is also 5 bytes, so
    // only its 64-character digest can mismatch.
    manifest.Add({"SQL64.zip", 5, std::string(64, 'a')});
    // The manifest travels in the zip comment of the pack.
    b.comment = manifest.Format();
    const auto bytes = b.Build();
    WriteAll(PackPath(), std::vector<char>(bytes.begin(), bytes.end()));
    const std::filesystem::path beside = tmp / "SQL64.zip";
    WriteAll(beside, {'P', 'K', 'x', 'y', 'z'});
    w.InstallRoot = tmp.str() + "/root";
    std::filesystem::create_directories(tmp / "root");
    // Selects the download mode, and turns the spinner on so the test can check it is switched
    // off.
    w.Click(C::Label13);  // the download mode
    w.SetSpinner(C::LoadingIndicatorInstall, true);
    w.ChangeTabActionInstall.Execute();
    w.ExtractZip(platform::FromNativePath(beside));
    ASSERT_EQ(view.boxes.size(), 1u);  // the package is damaged and must be fetched again
    // The damaged package is deleted so the download page fetches it afresh.
    EXPECT_FALSE(std::filesystem::exists(beside));
    FinishSlide();
    EXPECT_EQ(Page(), PageId::Download);
    EXPECT_TRUE(frm->State().IsEnabled(C::Label17));
    EXPECT_FALSE(State(C::LoadingIndicatorInstall).active);
    EXPECT_TRUE(os.CallsTo("RunElevated").empty()) << "nothing of the package ran";
}

TEST_F(ExtractZipTest, AnUnguardedFailureIsReportedAndTheInstallingPageStays) {
    wizard::TMainFrm& w = InstallingWindow(Payload());
    // The shortcut step is not guarded. Its failure is shown in a single error box with only Ok,
    // and the window stays on the installing page instead of moving to the finish page.
    os.shortcutObjectFails = true;
    w.ExtractZip(AF() + "\\SQL64E.zip");
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].icon, wizard::BoxIcon::Error);
    EXPECT_EQ(view.boxes[0].buttons, std::vector<wizard::BoxButton>{wizard::BoxButton::Ok});
    EXPECT_NE(view.boxes[0].text.find("shortcut"), std::string::npos) << view.boxes[0].text;
    FinishSlide();
    EXPECT_EQ(Page(), PageId::Install);
}

}  // namespace
}  // namespace keplo::test
