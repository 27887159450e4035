// The window's installation step: the pack staged by the creation step, the recording platform and a
// stand-in engine instance on 127.0.0.1.
#include "ZipBuilder.h"
#include "app/QtUiDispatcher.h"
#include "install/Installation.h"
#include "install/PayloadStaging.h"
#include "platform/FileSystem.h"
#include "sqlprov/EngineSetup.h"
#include "tests/app/AppFixture.h"
#include "tests/sqlprov/StandInServer.h"

namespace keplo::test {
namespace {

using app::TMainFrm;
using archive::test::BuildEntry;
using archive::test::ZipBuilder;

// Members are built in declaration order, so pump exists before pumpInstalled installs it as the
// UI dispatcher for the whole test. The dispatcher is given the fixture's end flag.
class ExtractZipTest : public AppFixture {
  protected:
    // A window past its creation step, on the installing page, with a pack of these entries.
    TMainFrm& InstallingWindow(std::vector<BuildEntry> entries, bool slideFinished = true) {
        // ReadyWindow runs the creation step first, so the pack it staged at PackPath is
        // overwritten here with a zip built from the given entries, before the installing tab is
        // entered.
        TMainFrm& w = ReadyWindow();
        ZipBuilder b;
        b.entries = std::move(entries);
        const auto bytes = b.Build();
        WriteAll(PackPath(), std::vector<char>(bytes.begin(), bytes.end()));
        // InstallRoot is set as a string and the same folder is created on disk, so files
        // extracted under it have an existing parent.
        w.InstallRoot = tmp.str() + "/root";
        std::filesystem::create_directories(tmp / "root");
        // With slideFinished false this returns while the installing page is still sliding in. The
        // failure test relies on that.
        w.ChangeTabActionInstall.Execute();
        if (slideFinished)
            WaitForSlide();
        return w;
    }
    // AF is the KeploSystem folder under the install root, joined with a backslash. ExtractZip is
    // given the engine package inside it.
    std::string AF() const { return frm->InstallRoot + "\\KeploSystem"; }

    app::QtUiDispatcher pump{&end};
    platform::ScopedUiDispatcher pumpInstalled{pump};
    StandInServer server;
};

// The pack holds a server config, the program, four database files and an inner zip whose only
// entry is setup.exe. The inner zip's data is set to its plain bytes.
std::vector<BuildEntry> Payload() {
    ZipBuilder engine;
    engine.entries = {BuildEntry::Stored("setup.exe", "engine setup")};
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
    TMainFrm& w = InstallingWindow(Payload());
    QString statusDuringEngineSetup;
    // The hook reads the installing page's status label when RunElevated is recorded. The check
    // below therefore sees the text shown during the engine setup, not the final one.
    os.onCall = [&](const PlatformCall& c) {
        if (c.op == "RunElevated")
            statusDuringEngineSetup = w.TabItemInstall->LabelInstall->text();
    };
    // This is read before ExtractZip, so a success is shown to leave the second finish text as it
    // was.
    const QString account = w.TabItemFinish->LabelFinish2->text();
    w.ExtractZip(AF() + "\\SQL64E.zip");
    EXPECT_EQ(statusDuringEngineSetup, QString::fromUtf8(sqlprov::kEngineSetupStatus.data(),
                                                         static_cast<qsizetype>(sqlprov::kEngineSetupStatus.size())));
    WaitForSlide();
    EXPECT_EQ(ActivePage(), TMainFrm::kFinish);
    EXPECT_EQ(w.TabItemFinish->LabelFinish->text(), QStringLiteral("نصب با موفقیت انجام شد"));
    EXPECT_EQ(w.TabItemFinish->LabelFinish2->text(), account);
    EXPECT_EQ(os.shortcuts.size(), 1u);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ExtractZipTest, AFailedInstallationShowsTheFailureTextsEvenWhenItEndsDuringTheSlide) {
    // Nothing can be extracted, nothing is waited for: the run ends before the installing page is in.
    TMainFrm& w = InstallingWindow({}, /*slideFinished=*/false);
    // Two hundred random bytes replace the pack, so it is no readable zip and the run fails at
    // once.
    WriteAll(PackPath(), RandomBytes(200, 3));
    w.ExtractZip(AF() + "\\SQL64E.zip");
    WaitForSlide();
    EXPECT_EQ(ActivePage(), TMainFrm::kFinish);
    EXPECT_EQ(w.TabItemFinish->LabelFinish->text(), QStringLiteral("عملیات نصب با خطا مواجه شد"));
    EXPECT_EQ(w.TabItemFinish->LabelFinish2->text(), QString());
    EXPECT_TRUE(os.shortcuts.empty());
}

TEST_F(ExtractZipTest, AnUnguardedFailureIsReportedAndTheInstallingPageStays) {
    TMainFrm& w = InstallingWindow(Payload());
    // Shortcut creation is made to fail. That failure is not turned into the failure page: it
    // surfaces as one critical Ok box, and the window stays on the installing page.
    os.shortcutObjectFails = true;
    w.ExtractZip(AF() + "\\SQL64E.zip");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.boxes[0].buttons, QMessageBox::Ok);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("shortcut"))) << dialogs.boxes[0].text.toStdString();
    WaitForSlide();
    EXPECT_EQ(ActivePage(), TMainFrm::kInstall);
}

}  // namespace
}  // namespace keplo::test
