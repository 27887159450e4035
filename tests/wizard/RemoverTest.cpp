// The remover's runs on the recording platform: its exit codes and log, what the window's pages say, and
// the hand-over to a copy of itself where a running program's file cannot be deleted.
#include <gtest/gtest.h>

#include <filesystem>

#include "install/InstalledFiles.h"
#include "install/SetupLog.h"
#include "platform/FileSystem.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/support/LogScan.h"
#include "tests/support/TempDir.h"
#include "wizard/RemoverHandOff.h"
#include "wizard/RemoverRun.h"
#include "wizard/Texts.h"

namespace keplo::wizard {
namespace {

namespace fs = std::filesystem;

// Lays out an installed application folder containing the remover, the program, a settings file
// and a data file. It also writes the installed-entries list, which names three entries and leaves
// the remover out. The options ask for a silent removal that logs into the test directory.
class RemoverTest : public ::testing::Test {
  protected:
    RemoverTest() {
        // The remover runs from inside the application folder, so the list is found beside it. The
        // "no list" case moves the remover elsewhere to break exactly this.
        fake.exePath = AF() + "\\KeploUninstall.exe";
        fake.tempDir = dir.str() + "/tmp/";
        fake.specialFolders[platform::kCsidlCommonDesktopDirectory] = dir.str() + "/desktop";
        fs::create_directories(dir.path() / "tmp");
        for (const char* f : {"KeploUninstall.exe", "Keplo.exe", "ConStr.ini", "Data/Keplo.mdf"})
            Write(f);
        // The list is written where ListPath places it for this folder, which is where the remover
        // looks when it starts.
        install::InstalledFiles::FromEntryNames({"Keplo.exe", "ConStr.ini", "Data/Keplo.mdf"})
            .Write(install::InstalledFiles::ListPath(AF()));
        options.uninstall = options.silent = true;
        options.log = dir.str() + "/remove.log";
    }
    std::string AF() const { return dir.str() + "/KeploSystem"; }
    // Parent folders are created first so that nested entries such as "Data/Keplo.mdf" can be
    // written. Each file holds a single byte.
    void Write(const std::string& relative) const {
        fs::create_directories((fs::path(AF()) / relative).parent_path());
        test::WriteAll(fs::path(AF()) / relative, {'x'});
    }
    bool Exists(const std::string& relative) const { return fs::exists(fs::path(AF()) / relative); }
    std::string Log() const { return test::ReadLogText(dir.path() / "remove.log"); }

    test::TempDir dir;
    test::FakePlatform fake;
    platform::ScopedPlatform scope{fake};
    SetupOptions options;
};

// Each row breaks one start condition. The run must return that row's code, log the row's
// fragment, and leave the program file in place.
TEST_F(RemoverTest, SilentRunsEndWithTheirCodeAndLogIt) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        SetupExit exit;
        const char* logged;
    };
    // Most fragments are the exit row "| exit | N |". The running-programs case is checked by its
    // own row naming Keplo.exe instead.
    const std::vector<Case> cases = {
        {"another setup runs", [&] { fake.singleInstanceFree = false; }, SetupExit::AlreadyRunning, "| exit | 4 | "},
        {"no administrator", [&] { fake.admin = false; }, SetupExit::NotAdministrator, "| exit | 3 | "},
        {"programs run from the folder", [&] { fake.programsRunning = {{AF() + "\\Keplo.exe"}}; },
         SetupExit::ProgramsRunning,
         "| running programs | info |  | Programs run from the application folder: Keplo.exe"},
        {"no list beside the remover", [&] { fake.exePath = dir.str() + "/elsewhere/KeploUninstall.exe"; },
         SetupExit::NotInstalled, "| exit | 9 | "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(RunSilentRemover(options), ExitCode(c.exit));
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        EXPECT_TRUE(Exists("Keplo.exe"));  // nothing was touched
        // Every field any arrange step changes is put back here, so each row fails only for its
        // own reason. A new row that changes another field must be reset here too.
        fake.singleInstanceFree = fake.admin = true;
        fake.programsRunning.clear();
        fake.exePath = AF() + "\\KeploUninstall.exe";
    }
    // With every condition met the run returns 0 and deletes Keplo.exe. ConStr.ini and the data
    // file stay, and a "kept" row is logged.
    EXPECT_EQ(RunSilentRemover(options), 0);
    EXPECT_FALSE(Exists("Keplo.exe"));
    EXPECT_TRUE(Exists("Data/Keplo.mdf"));
    EXPECT_TRUE(Exists("ConStr.ini"));
    EXPECT_NE(Log().find("| exit | 0 |  | removed"), std::string::npos);
    EXPECT_NE(Log().find("| kept | info | "), std::string::npos);
}

// A success gives four lines: removed, data stays, the folder, and engine stays. A failure puts
// the log path second. Programs still running give the single stopped line.
TEST_F(RemoverTest, TheResultPageSaysWhereTheDataStays) {
    RemovalSummary s;
    s.appFolder = "D:\\\\KeploSystem";
    s.logPath = "C:\\Temp\\KeploSetup-1.log";
    s.exit = SetupExit::Installed;
    EXPECT_EQ(RemovalResultLines(s),
              (std::vector<std::string>{std::string(texts::kRemoved), std::string(texts::kDataStays), s.appFolder,
                                        std::string(texts::kEngineStays)}));
    s.exit = SetupExit::Failed;
    EXPECT_EQ(RemovalResultLines(s).at(1), s.logPath);
    s.exit = SetupExit::ProgramsRunning;
    EXPECT_EQ(RemovalResultLines(s), std::vector<std::string>{std::string(texts::kRemoveStopped)});
}

// Because the running remover cannot delete itself, HandOverRemoval copies it to the temp folder,
// runs the copy and returns the copy's code. Here that code is 10.
TEST_F(RemoverTest, WhereARunningProgramCannotBeDeletedACopyRemovesAndItsCodeIsReturned) {
    fake.canDeleteRunningProgram = false;
    fake.exitCodeOfRun = 10;
    EXPECT_EQ(HandOverRemoval(options), 10);
    const std::string copy = fake.tempDir + "KeploUninstall-4242.exe";
    EXPECT_TRUE(fs::exists(platform::NativePath(copy)));
    ASSERT_EQ(fake.CallsTo("RunForExitCode").size(), 1u);
    EXPECT_EQ(fake.CallsTo("RunForExitCode")[0].args[0],
              "\"" + copy + "\" /uninstall /silent \"/log=" + *options.log + "\" \"/handoff=4242:" + AF() + "\"");
    EXPECT_TRUE(Exists("Keplo.exe"));  // the copy removes, not this run

    // The copy: removes, but leaves the folder's remover to the clean-up once its caller has ended.
    options.handoff = "4242:" + AF();
    // Run as the copy: with handoff set, HandOverRemoval returns nullopt, so this run removes the
    // files itself.
    fake.exePath = copy;
    EXPECT_EQ(HandOverRemoval(options), std::nullopt);
    EXPECT_EQ(RunSilentRemover(options), 0);
    EXPECT_FALSE(Exists("Keplo.exe"));
    EXPECT_TRUE(Exists("Data/Keplo.mdf"));
    EXPECT_TRUE(fs::exists(platform::NativePath(copy)));

    // The clean-up waits for the caller, then removes its file; the folder stays with the customer's data.
    Write("KeploUninstall.exe");
    // Each wait between process checks advances simulated time by tickStep, so the test does not
    // sleep for real.
    fake.tickStep = 10;  // the waits between the looks pass simulated time
    fake.runningIds = {4242};
    int waits = 0;
    // The caller counts as running until the third ProcessIdRunning check, so FinishCleanup must
    // poll at least three times before it deletes anything.
    fake.onCall = [&](const test::PlatformCall& c) {
        if (c.op == "ProcessIdRunning" && ++waits == 3)
            fake.runningIds.clear();
    };
    EXPECT_EQ(FinishCleanup({4242, AF()}), 0);
    EXPECT_GE(waits, 3);
    EXPECT_FALSE(Exists("KeploUninstall.exe"));
    EXPECT_TRUE(Exists("Data/Keplo.mdf"));

    // The value splits at its first colon, so the drive's colon stays in the folder. An empty
    // value, a missing or empty part, a non-digit id or a negative id are all refused.
    EXPECT_EQ(ParseHandOff("12:C:\\\\KeploSystem"), (HandOff{12, "C:\\\\KeploSystem"}));
    for (const char* bad : {"", "12", "12:", ":C:\\\\x", "x1:C:\\\\x", "-1:C:\\\\x"})
        EXPECT_EQ(ParseHandOff(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace keplo::wizard
