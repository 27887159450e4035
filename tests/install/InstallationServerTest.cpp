// The installation sequence against a stand-in engine instance on 127.0.0.1, reached through the real
// database client, with the recording platform for the operating system's side.
#include "TestFiles.h"
#include "install/UninstallEntry.h"
#include "install/Uninstallation.h"
#include "sqlprov/EngineSetup.h"
#include "sqlprov/ProductNames.h"
#include "tests/install/InstallationFixture.h"
#include "tests/sqlprov/StandInServer.h"

namespace keplo::install::test {
namespace {

using archive::test::ReadText;
using sqlprov::TInstallMode;
using Strings = std::vector<std::string>;

const std::string kPrograms(kLoadingProgramFiles);
const std::string kDatabases(kLoadingDatabaseFiles);
const std::string kEngine(sqlprov::kEngineSetupStatus);
const std::string kFailedTexts = "finish texts " + std::string(kInstallationFailed) + "|";
const Strings kSystemDatabases = {"master", "tempdb", "model", "msdb"};
const Strings kInstalledDatabases = {"master", "tempdb", "model", "msdb", "Keplo", "KeploConfig"};

class ServerSequenceTest : public InstallationFixture {
  protected:
    std::string Desktop() const { return fake.specialFolders.at(platform::kCsidlCommonDesktopDirectory); }
    std::map<std::string, std::string> ExpectedShortcut() const {
        return {{Desktop() + "\\" + std::string(kShortcutName), AF() + "\\Keplo.exe"}};
    }

    keplo::test::StandInServer server;
};

TEST_F(ServerSequenceTest, ShippedEngineModeInstallsEverythingInOrder) {
    WritePack(Payload());
    bool setupReady = false;  // the engine package and its configuration are in place when its setup starts
    // The fixture's existing handler is captured by value as logged and called first, so the call
    // log still records every step while this hook adds its check.
    fake.onCall = [this, &setupReady, logged = fake.onCall](const keplo::test::PlatformCall& c) {
        logged(c);
        if (c.op == "RunElevated")
            setupReady = std::filesystem::exists(Native(AF() + "\\SQL\\setup.exe")) &&
                         std::filesystem::exists(Native(Temp() + "\\rtmp.ini"));
    };
    // The fake reports the setup process as running for one look at the process list and gone on
    // the next; process names are matched regardless of case, as the font installer test shows
    // with a lowercase name.
    fake.SetProcessRunning("SETUP.EXE", 1);
    EXPECT_EQ(Run(Context(TInstallMode::imExpress)), InstallOutcome::Succeeded);

    // An express run shows three status lines: program files, database files, then the engine
    // setup.
    EXPECT_EQ(StatusLines(), (Strings{kPrograms, kDatabases, kEngine}));
    EXPECT_EQ(Steps(), (Strings{"RunElevated", "WriteProfileString", "StartHidden", "HideWindowByTitle", "IsWindows64",
                                "RegisterOcx", "RegisterOcx", "IsWindows64", "RegistryWriteString", "DeleteFolder",
                                "GetSpecialFolder", "CreateShortcut", "finish page"}));
    EXPECT_TRUE(setupReady);
    // The temporary folder ends with a separator: its paths keep the doubled one.
    EXPECT_EQ(fake.CallsTo("RunElevated").at(0).args,
              (Strings{"false", AF() + "\\SQL\\setup.exe",
                       "/Q /SAPWD=\"PkLmZ4747$%&\" /ConfigurationFile=\"" + dir.str() + "/tmp\\\\rtmp.ini\""}));
    EXPECT_FALSE(std::filesystem::exists(Native(Temp() + "\\rtmp.ini")));
    // The settings file names the local named instance that the shipped engine installs.
    EXPECT_EQ(fake.ProfileValue(AF() + "\\ConStr.ini", "ServerName", "ServerName"), ".\\Keplo2012");
    EXPECT_EQ(server.catalog().DatabaseNames(), kInstalledDatabases);
    EXPECT_EQ(fake.CallsTo("GetSpecialFolder").at(0).args, Strings{"25"});
    EXPECT_EQ(fake.shortcuts, ExpectedShortcut());
    // Both engine archives are removed after the run whatever the machine's bitness, and the
    // extracted SQL folder goes to DeleteFolder.
    EXPECT_FALSE(std::filesystem::exists(Native(AF() + "\\SQL32E.zip")));
    EXPECT_FALSE(std::filesystem::exists(Native(AF() + "\\SQL64E.zip")));
    EXPECT_EQ(fake.CallsTo("DeleteFolder").at(0).args, Strings{AF() + "\\SQL"});
}

TEST_F(ServerSequenceTest, ManualModeUsesTheChosenServerAndInstallsNoEngine) {
    WritePack(Payload());
    const std::string chosen = server.Direct();
    InstallContext c = Context(TInstallMode::imManual, chosen);
    // The run still succeeds with a path to a file that does not exist, so manual mode never opens
    // the engine package.
    c.SQLPath = dir.str() + "/never-opened.zip";
    EXPECT_EQ(Run(c), InstallOutcome::Succeeded);
    // Only the program files line appears: no engine package is extracted and no engine setup is
    // run.
    EXPECT_EQ(StatusLines(), Strings{kPrograms});
    EXPECT_TRUE(fake.CallsTo("RunElevated").empty());
    EXPECT_EQ(fake.ProfileValue(AF() + "\\ConStr.ini", "ServerName", "ServerName"), chosen);
    EXPECT_EQ(server.catalog().DatabaseNames(), kInstalledDatabases);
    // The trace flag of the local instance is written to the 64-bit registry view even though
    // another server was chosen.
    EXPECT_EQ(fake.RegistryValue(platform::RegistryHive::LocalMachine, sqlprov::kTraceFlagKey, "SQLArg3",
                                 platform::RegistryView::Force64),
              "-T272");
    EXPECT_EQ(fake.shortcuts, ExpectedShortcut());
}

TEST_F(ServerSequenceTest, AnIncompleteExtractionSkipsTheEngineAndTheDatabases) {
    struct Case {
        const char* name;
        Bytes pack;
    };
    const std::vector<Case> cases = {
        {"an entry of the payload is damaged", Payload({CorruptEntry("Reports/Factor1.fr3")})},
        {"the pack is no archive", archive::test::ToBytes("not an archive, only a line of text to look at")},
        {"the shipped engine package is missing", Payload({}, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ClearCalls();
        // Steps may keep entries that ClearCalls leaves behind, so only the entries this case
        // adds, counted from before, are compared.
        const std::size_t before = Steps().size();
        WritePack(c.pack);
        EXPECT_EQ(Run(Context(TInstallMode::imExpress)), InstallOutcome::Failed);
        const Strings all = Steps();
        // A failed extraction skips the settings file and the engine setup, but the controls, the
        // registry value and the folder deletion still run before the failure texts and the finish
        // page.
        EXPECT_EQ(Strings(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  (Strings{"StartHidden", "HideWindowByTitle", "IsWindows64", "RegisterOcx", "RegisterOcx",
                           "IsWindows64", "RegistryWriteString", "DeleteFolder", kFailedTexts, "finish page"}));
        EXPECT_EQ(server.catalog().DatabaseNames(), kSystemDatabases);
    }
}

TEST_F(ServerSequenceTest, AFailedCheckAfterEveryOtherStepGivesTheFailureTextsAndNoShortcut) {
    // The login exists with a password the product does not know: everything attaches, nothing verifies.
    ASSERT_FALSE(server.catalog().CreateLogin({"Keplo", "Older-Pw", {"sysadmin"}}));
    WritePack(Payload());
    EXPECT_EQ(Run(Context(TInstallMode::imExpress)), InstallOutcome::Failed);
    EXPECT_EQ(server.catalog().DatabaseNames(), kInstalledDatabases);
    const Strings steps = Steps();
    // Only the tail is checked: the failure texts follow DeleteFolder and take the place of
    // GetSpecialFolder and CreateShortcut.
    EXPECT_EQ(Strings(steps.end() - 3, steps.end()), (Strings{"DeleteFolder", kFailedTexts, "finish page"}));
    EXPECT_TRUE(fake.shortcuts.empty());
}

TEST_F(ServerSequenceTest, AnInstallationOverAnEarlierOneSucceedsOnlyWithItsOwnFiles) {
    // The earlier installation's databases and login pass the final check whatever the new run did.
    WritePack(Payload());
    // The first run leaves an installation in place, and each case then runs over it.
    ASSERT_EQ(Run(Context(TInstallMode::imExpress)), InstallOutcome::Succeeded);
    struct Case {
        const char* name;
        Bytes pack;
        bool succeeds;
    };
    const std::vector<Case> cases = {
        {"the same payload again", Payload(), true},
        {"the pack is no archive", archive::test::ToBytes("not an archive, only a line of text to look at"), false},
        {"an entry of the payload is damaged", Payload({CorruptEntry("Reports/Factor1.fr3")}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ClearCalls();
        WritePack(c.pack);
        EXPECT_EQ(Run(Context(TInstallMode::imExpress)),
                  c.succeeds ? InstallOutcome::Succeeded : InstallOutcome::Failed);
        const Strings steps = Steps();
        EXPECT_EQ(steps.back(), "finish page");
        // The second to last step is the failure text exactly when the case is expected to fail.
        EXPECT_EQ(steps[steps.size() - 2] == kFailedTexts, !c.succeeds);
        // A shortcut is made only on success, although the final check alone would pass on the
        // earlier installation.
        EXPECT_EQ(fake.CallsTo("CreateShortcut").size(), c.succeeds ? 1u : 0u);
        EXPECT_EQ(server.catalog().DatabaseNames(), kInstalledDatabases);
    }
}

// Install, remove, install again: the entry and the remover come with the installation and go with the
// removal; the customer's database files are the same bytes throughout and attached after the reinstall.
TEST_F(ServerSequenceTest, AnInstallationIsRemovedAndReinstalledWithItsRecordsKept) {
    const Bytes pack = Payload();
    WritePack(pack);
    // The setup executable is built as an image, then the pack, then a 4-byte trailer, which is
    // how the installation finds the pack inside its own file.
    const std::string image = "the setup program's image";
    std::vector<char> setup(image.begin(), image.end());
    setup.insert(setup.end(), pack.begin(), pack.end());
    // The trailer holds the length of the pack plus the trailer itself, written least significant
    // byte first: a pack of 1000 bytes gives 1004 and the bytes EC 03 00 00.
    const auto trailer = static_cast<uint32_t>(pack.size() + 4);
    for (int shift : {0, 8, 16, 24})
        setup.push_back(static_cast<char>(trailer >> shift));
    // The installation reads the running setup's path from the fake, so this file acts as the
    // setup being run.
    fake.exePath = dir.str() + "/KeploSetup.exe";
    keplo::test::WriteAll(Native(fake.exePath), setup);
    // The display name under the uninstall key is std::nullopt once the entry has been removed.
    const auto entryName = [&] {
        return fake.RegistryValue(platform::RegistryHive::LocalMachine, kUninstallKey, "DisplayName");
    };
    const auto dataFiles = [&] {
        std::vector<std::vector<char>> files;
        for (const char* f : {"Keplo.mdf", "Keplo_log.ldf", "KeploConfig.mdf", "KeploConfig_log.ldf"})
            files.push_back(keplo::test::ReadAll(Native(AF() + "\\Data\\" + f)));
        return files;
    };

    ASSERT_EQ(Run(Context(TInstallMode::imExpress)), InstallOutcome::Succeeded);
    EXPECT_EQ(entryName(), kDisplayName);
    // The remover is the setup image with the pack and the trailer cut off.
    EXPECT_EQ(keplo::test::ReadAll(Native(AF() + "\\KeploUninstall.exe")),
              std::vector<char>(image.begin(), image.end()));
    const auto installed = dataFiles();

    // This host answers Retry every time it is asked about running programs, so the removal never
    // gives up at that prompt.
    class Closes : public UninstallHost {
        ProgramsAnswer ProgramsRunning(const std::vector<std::string>&) override { return ProgramsAnswer::Retry; }
    } host;
    ASSERT_EQ(RunUninstall(AF(), fake.exePath, host).outcome, UninstallOutcome::Removed);
    EXPECT_EQ(entryName(), std::nullopt);
    EXPECT_TRUE(fake.shortcuts.empty());
    EXPECT_FALSE(std::filesystem::exists(Native(AF() + "\\Keplo.exe")));
    EXPECT_FALSE(std::filesystem::exists(Native(AF() + "\\KeploUninstall.exe")));
    // The removal keeps the settings file.
    EXPECT_TRUE(std::filesystem::exists(Native(AF() + "\\ConStr.ini")));
    // The customer's database files keep the same bytes after the removal.
    EXPECT_EQ(dataFiles(), installed);
    // Nothing was detached: the engine still serves the databases while the application is gone.
    EXPECT_EQ(server.catalog().DatabaseNames(), kInstalledDatabases);

    ASSERT_EQ(Run(Context(TInstallMode::imExpress)), InstallOutcome::Succeeded);
    // The same bytes after the reinstall show that the payload's copies of the database files did
    // not overwrite the kept ones.
    EXPECT_EQ(dataFiles(), installed);
    EXPECT_EQ(server.catalog().DatabaseNames(), kInstalledDatabases);
    EXPECT_EQ(entryName(), kDisplayName);
    EXPECT_EQ(fake.shortcuts, ExpectedShortcut());
}

TEST_F(ServerSequenceTest, WithoutADesktopFolderNoShortcutIsPlaced) {
    // Joined to an empty folder, the link's name would make a file in the root of the current drive.
    fake.specialFolders.erase(platform::kCsidlCommonDesktopDirectory);
    WritePack(Payload());
    EXPECT_EQ(Run(Context(TInstallMode::imExpress)), InstallOutcome::Succeeded);
    // Skipping the shortcut is no failure: the run still succeeds and ends on the finish page.
    EXPECT_TRUE(fake.CallsTo("CreateShortcut").empty());
    EXPECT_EQ(Steps().back(), "finish page");
}

TEST_F(ServerSequenceTest, TheUnguardedStepsStopTheInstallationWithAnErrorReport) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string errorMentions;
        std::string lastStep;  // the step that failed
    };
    const std::vector<Case> cases = {
        {"the engine configuration file cannot be written",
         [this] { std::filesystem::create_directories(Native(Temp() + "\\rtmp.ini")); }, "rtmp.ini", ""},
        {"the shortcut object cannot be made", [this] { fake.shortcutObjectFails = true; }, "shortcut",
         "CreateShortcut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keplo::test::StandInServer fresh;
        fake.ClearCalls();
        // The flag is reset before each case because the second case sets it and the fixture
        // outlives the loop.
        fake.shortcutObjectFails = false;
        // This removes the directory left by the first case, so the next case can write the
        // configuration file.
        std::filesystem::remove_all(Native(Temp() + "\\rtmp.ini"));
        const std::size_t before = Steps().size();
        WritePack(Payload());
        c.arrange();
        // Stopped, unlike Failed, ends without the failure texts and without the finish page.
        EXPECT_EQ(Run(Context(TInstallMode::imExpress)), InstallOutcome::Stopped);
        const Strings all = Steps();
        const Strings steps(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        ASSERT_FALSE(steps.empty());
        EXPECT_NE(steps.back().find("error "), std::string::npos);
        EXPECT_NE(steps.back().find(c.errorMentions), std::string::npos) << steps.back();
        // An empty lastStep means the error report is the only step this case adds.
        if (c.lastStep.empty())
            EXPECT_EQ(steps.size(), 1u);  // nothing after the configuration file, not even the engine setup
        else
            EXPECT_EQ(steps[steps.size() - 2], c.lastStep);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "finish page"), 0);
    }
}

}  // namespace
}  // namespace keplo::install::test
