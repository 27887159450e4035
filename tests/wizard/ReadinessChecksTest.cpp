// The install button's checks before anything is written, in the automatic modes: the physical sector
// size of the target and system drives, a pending restart, and room in the temporary folder.
#include "ZipBuilder.h"
#include "tests/wizard/TestPump.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/ReadinessChecks.h"

namespace keplo::test {
namespace {

using sqlprov::TInstallMode;
using wizard::BoxButton;
using wizard::SetupExit;
using C = wizard::ControlId;

constexpr int64_t kMB = 1048576;

class ReadinessChecksTest : public WizardFixture {
  protected:
    ReadinessChecksTest() {
        std::filesystem::create_directories(root);
        SetDisk(os, root.string(), 50000 * kMB, 100000 * kMB);
        ReadyWindow();
        frm->OnExtractZip = [this](const std::string&) { ++installations; };
        frm->SetActivePage(wizard::PageId::Sql);
    }
    /// The install button in `mode` with the root chosen.
    void Install(TInstallMode mode) {
        wizard::SetupOptions o;
        o.mode = mode;
        o.dir = root.string();
        o.server = "SRV";
        ASSERT_TRUE(frm->ApplyOptions(o));
        view.boxes.clear();
        frm->Label10Click();
    }
    /// Nothing was written: no regional format, no application folder.
    bool NothingWritten() const {
        return os.CallsTo("RegistryWriteString").empty() && !std::filesystem::exists(root / "KeploSystem");
    }

    TestPump pump;
    platform::ScopedUiDispatcher installed{pump};
    std::filesystem::path root = tmp / "root";
    int installations = 0;
};

TEST_F(ReadinessChecksTest, ALargeSectorOnTheTargetOrSystemDriveStopsWithTheRemedy) {
    for (const auto& [name, drive] : {std::pair{"target", root.string()}, std::pair{"system", std::string("C:\\")}}) {
        SCOPED_TRACE(name);
        os.sectorSizes.clear();
        os.sectorSizes[drive] = 8192;
        Install(TInstallMode::imExpress);
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_NE(view.boxes[0].text.find("8192"), std::string::npos);
        EXPECT_NE(view.boxes[0].text.find("ForcedPhysicalSectorSizeInBytes"), std::string::npos);
        EXPECT_EQ(frm->Exit(), SetupExit::SystemNotReady);
        EXPECT_EQ(installations, 0);
        EXPECT_TRUE(NothingWritten());
    }
    // 4096 bytes is fine, and the manual mode installs no engine: nothing is asked.
    os.sectorSizes = {{root.string(), 4096}, {"C:\\", 512}};
    Install(TInstallMode::imExpress);
    EXPECT_EQ(installations, 1);
    os.sectorSizes[root.string()] = 65536;
    Install(TInstallMode::imManual);
    EXPECT_EQ(installations, 2);
    EXPECT_TRUE(view.boxes.empty());
}

TEST_F(ReadinessChecksTest, APendingRestartIsTheUsersCallAndNoIsTheDefault) {
    os.pendingRestart = "PendingFileRenameOperations";
    view.answers = {BoxButton::No};
    Install(TInstallMode::imExpress);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].buttons, (std::vector<BoxButton>{BoxButton::Yes, BoxButton::No}));
    EXPECT_EQ(view.boxes[0].defaultButton, BoxButton::No);
    EXPECT_EQ(frm->Exit(), SetupExit::SystemNotReady);
    EXPECT_EQ(installations, 0);
    EXPECT_TRUE(NothingWritten());

    view.answers = {BoxButton::Yes};
    Install(TInstallMode::imExpress);
    EXPECT_EQ(installations, 1);
}

TEST_F(ReadinessChecksTest, TheTemporaryFolderNeedsRoomForTheEnginePackage) {
    // The package beside the setup (automatic mode) has its own size; one still to download is counted
    // as announced.
    std::filesystem::create_directories(tmp / "start");
    os.currentDir = (tmp / "start").string();
    ReadyWindow();
    frm->OnExtractZip = [this](const std::string&) { ++installations; };
    WriteAll(tmp / "start" / "SQL64.zip", RandomBytes(3 * kMB, 1));
    os.disks[os.tempDir] = {2 * kMB, 100000 * kMB};
    Install(TInstallMode::imAuto);
    ASSERT_EQ(view.boxes.size(), 2u);  // the download question, then the refusal
    EXPECT_NE(view.boxes[1].text.find(os.tempDir), std::string::npos);
    EXPECT_NE(view.boxes[1].text.find(" 3 مگابایت"), std::string::npos) << view.boxes[1].text;
    EXPECT_EQ(frm->Exit(), SetupExit::SystemNotReady);
    EXPECT_TRUE(NothingWritten());

    os.disks[os.tempDir] = {4 * kMB, 100000 * kMB};
    Install(TInstallMode::imAuto);
    EXPECT_EQ(installations, 1);
    std::filesystem::remove(tmp / "start" / "SQL64.zip");
    Install(TInstallMode::imAuto);  // to be downloaded: 2560 MB counted
    EXPECT_NE(view.boxes.back().text.find(" 2560 مگابایت"), std::string::npos);
}

TEST(EnginePackageBytesTest, ComesFromThePackageBesideTheSetupOrThePacksDirectory) {
    // The pack's directory names the shipped package's size.
    {
        TempDir packDir;
        archive::test::ZipBuilder b;
        b.entries = {archive::test::BuildEntry::Stored("SQL64E.zip", std::string(777, 'x'))};
        const auto bytes = b.Build();
        WriteAll(packDir / "Keplo.pack", std::vector<char>(bytes.begin(), bytes.end()));
        EXPECT_EQ(wizard::EnginePackageBytes(true, "", (packDir / "Keplo.pack").string(), "SQL64E.zip"), 777);
        EXPECT_EQ(wizard::EnginePackageBytes(true, "", (packDir / "Keplo.pack").string(), "SQL32E.zip"), 0);
    }
    TempDir dir;
    WriteAll(dir / "SQL64.zip", RandomBytes(1234, 1));
    EXPECT_EQ(wizard::EnginePackageBytes(false, (dir / "SQL64.zip").string(), "", "SQL64E.zip"), 1234);
    EXPECT_EQ(wizard::EnginePackageBytes(false, (dir / "none.zip").string(), "", "SQL64E.zip"),
              wizard::kDownloadedPackageEstimate);
    // An unreadable pack asks for nothing; its extraction will fail with its own code.
    WriteAll(dir / "Keplo.pack", RandomBytes(100, 2));
    EXPECT_EQ(wizard::EnginePackageBytes(true, "", (dir / "Keplo.pack").string(), "SQL64E.zip"), 0);
}

}  // namespace
}  // namespace keplo::test
