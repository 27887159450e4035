// The installation sequence on the recording platform, with a database server that cannot be reached: the
// extraction worker, the files an installation always replaces, and the steps that follow in every mode.
#include <atomic>
#include <memory>
#include <stdexcept>

#include "TestFiles.h"
#include "install/InstallationSetAside.h"
#include "platform/FileTimes.h"
#include "platform/Socket.h"
#include "sqlprov/EngineSetup.h"
#include "tests/install/InstallationFixture.h"

namespace keplo::install::test {
namespace {

using archive::test::ReadText;
using archive::test::SetMTime;
using archive::test::WriteFile;
using sqlprov::TInstallMode;
using Strings = std::vector<std::string>;

// The status lines are copied into strings so they can be compared inside Strings initializer
// lists.
const std::string kPrograms(kLoadingProgramFiles);
const std::string kDatabases(kLoadingDatabaseFiles);

// Nothing listens there: the attachment and the final check fail at once.
std::string UnreachableServer() {
    // The port was free when it was looked up and the test never binds it; host and port are
    // joined by a comma in the server string.
    return "127.0.0.1," + std::to_string(platform::FindFreeLoopbackPort());
}

// The extraction worker body runs on its own here, without the rest of the installation sequence.
class WorkerTest : public InstallationFixture {
  protected:
    // extsql set to true adds the database files status line and extracts the engine package at
    // sqlPath into the SQL folder; the result is record->b, read after the worker has ended.
    bool RunWorker(bool extsql, const std::string& sqlPath) {
        // The record is shared because the platform's worker runner holds it while the body runs.
        auto record = std::make_shared<TInstallRecord>();
        record->SQLPath = sqlPath;
        record->extsql = extsql;
        record->tmp = Temp();
        record->appFolder = AF();
        record->host = host;
        // The sequence creates the folders before it starts the worker.
        EXPECT_TRUE(platform::ForceDirectories(AF() + "\\SQL"));
        // This blocks until the body returns, so b and the status lines are final when it is read.
        platform::RunWorkerAndWait<TInstallRecord>(record, InstallWorkerBody);
        return record->b.load();
    }
};

TEST_F(WorkerTest, SucceedsOnlyWhenEveryArchiveWasExtractedCompletely) {
    struct Case {
        const char* name;
        Bytes pack;  // empty: no pack file at all
        bool extsql;
        bool enginePackage;  // the engine package lies beside the pack's own copy
        Bytes engine;
        bool b;
        Strings status;
    };
    // This text is not a ZIP archive, so opening the pack fails before any entry is read.
    const Bytes garbage = archive::test::ToBytes("this is not an archive, just text long enough to be looked at");
    ZipBuilder damagedEngine;
    // The engine package has a good setup.exe followed by a damaged entry, so its extraction
    // starts but does not finish.
    damagedEngine.entries = {BuildEntry::Stored("setup.exe", "engine setup"), CorruptEntry("x64/engine.dll")};
    // The cases show that a payload failure stops the worker before the database files line, while
    // a missing or damaged engine package fails after that line has been shown.
    const std::vector<Case> cases = {
        {"payload only", Payload(), false, false, {}, true, {kPrograms}},
        {"payload and engine package", Payload(), true, true, EnginePackage(), true, {kPrograms, kDatabases}},
        {"an entry of the payload is damaged",
         Payload({CorruptEntry("Reports/Factor1.fr3")}),
         true,
         true,
         EnginePackage(),
         false,
         {kPrograms}},
        {"the pack is no archive", garbage, true, true, EnginePackage(), false, {kPrograms}},
        {"no pack at all", {}, false, false, {}, false, {kPrograms}},
        {"the engine package is missing", Payload({}, false), true, false, {}, false, {kPrograms, kDatabases}},
        {"an entry of the engine package is damaged",
         Payload(),
         true,
         true,
         damagedEngine.Build(),
         false,
         {kPrograms, kDatabases}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The application folder and the pack are removed before each case, so no case sees files
        // from an earlier one.
        std::filesystem::remove_all(Native(AF()));
        std::filesystem::remove(Native(Temp() + "\\Keplo.pack"));
        if (!c.pack.empty())
            WritePack(c.pack);
        const std::string sqlPath = Temp() + "\\engine.zip";
        if (c.enginePackage)
            WriteFile(sqlPath, c.engine);
        else
            std::filesystem::remove(Native(sqlPath));
        const std::size_t before = StatusLines().size();
        EXPECT_EQ(RunWorker(c.extsql, sqlPath), c.b);
        const Strings status = StatusLines();
        EXPECT_EQ(Strings(status.begin() + static_cast<std::ptrdiff_t>(before), status.end()), c.status);
        // The engine's setup.exe lies in the SQL folder only when the engine package was
        // extracted, which requires both success and extsql.
        if (c.b && c.extsql) {
            EXPECT_EQ(ReadText(AF() + "\\SQL\\setup.exe"), "engine setup");
        }
    }
    // The host records whether any status line reached it off the UI thread; none of the cases may
    // do that.
    EXPECT_FALSE(host->statusOffUiThread);
}

TEST_F(WorkerTest, EntriesExtractedBeforeAFailureStay) {
    WritePack(Payload({CorruptEntry("Reports/Factor1.fr3")}));
    // The engine package path is the payload's own copy in the application folder, which exists
    // only if the extraction reached that entry.
    EXPECT_FALSE(RunWorker(true, AF() + "\\SQL64E.zip"));
    EXPECT_EQ(ReadText(AF() + "\\Keplo.exe"), "the application");
    // The engine package entry comes before the damaged entry in the payload, so it was written;
    // the damaged entry leaves no file at all.
    EXPECT_TRUE(std::filesystem::exists(Native(AF() + "\\SQL64E.zip")));
    EXPECT_FALSE(std::filesystem::exists(Native(AF() + "\\Reports\\Factor1.fr3")));
    EXPECT_FALSE(std::filesystem::exists(Native(AF() + "\\SQL\\setup.exe")));  // not reached
}

TEST_F(WorkerTest, AnEarlierInstallationsDatabaseFilesAreKeptWhateverTheirDates) {
    // Every earlier file predates the payload's entries: the overwrite rule alone would replace each one.
    struct Case {
        const char* path;
        const char* earlier;  // nullptr: absent before
        const char* after;
    };
    const std::vector<Case> cases = {
        {"\\Data\\Keplo.mdf", "the user's records", "the user's records"},
        {"\\Data\\Keplo_log.ldf", "the user's log", "the user's log"},
        {"\\Data\\KeploConfig.mdf", nullptr, "pages"},
        {"\\Tools\\ARM_ActiveX_X64.ocx", "an older control", "control"},
    };
    ASSERT_TRUE(platform::ForceDirectories(AF() + "\\Data"));
    ASSERT_TRUE(platform::ForceDirectories(AF() + "\\Tools"));
    for (const Case& c : cases) {
        if (c.earlier) {
            WriteFile(AF() + c.path, c.earlier);
            SetMTime(AF() + c.path, 1000000000);  // 2001
        }
    }
    WritePack(Payload());
    EXPECT_TRUE(RunWorker(false, {}));  // a kept file is no failure
    for (const Case& c : cases)
        EXPECT_EQ(ReadText(AF() + c.path), c.after) << c.path;
    // Only files directly in the top-level Data folder with a database extension count, matched
    // regardless of case; subfolders, other parent folders, extra extensions and the root do not.
    for (const auto& [name, database] : {std::pair{"Data\\Keplo.mdf", true},
                                         {"data\\KEPLO_LOG.LDF", true},
                                         {"Data\\Backup\\Keplo.mdf", false},
                                         {"Reports\\Data\\Keplo.mdf", false},
                                         {"Data\\Keplo.mdf.txt", false},
                                         {"Keplo.mdf", false}})
        EXPECT_EQ(IsDatabaseFileEntry(name), database) << name;
}

TEST_F(WorkerTest, ThePackIsReadWithTheBuiltInPassword) {
    KEPLO_REQUIRE_ARCHIVERS();
    WriteFile(dir.str() + "/src/Keplo.exe", "the application");
    for (const auto& [password, b] : {std::pair{std::string(kPackPassword), true}, {"another-password", false}}) {
        SCOPED_TRACE(password);
        std::filesystem::remove_all(Native(AF()));
        std::filesystem::remove(Native(dir.str() + "/p.zip"));
        // 7-Zip's command line builds a ZIP whose entries are encrypted with AES-256 under the
        // given password.
        ASSERT_EQ(archive::test::RunIn(dir.str() + "/src",
                                       "7zz a -tzip -mem=AES256 -p" + archive::test::Quote(password) + " ../p.zip ."),
                  0);
        // The Windows runtime's copy_file refuses to overwrite: replace the pack in two steps.
        std::filesystem::remove(Native(Temp() + "\\Keplo.pack"));
        std::filesystem::copy_file(Native(dir.str() + "/p.zip"), Native(Temp() + "\\Keplo.pack"));
        // Under another password every entry is skipped at the (unanswered) prompt: nothing was installed.
        EXPECT_EQ(RunWorker(false, {}), b);
        EXPECT_EQ(std::filesystem::exists(Native(AF() + "\\Keplo.exe")), b);
    }
}

// The window's message loop fails once, while the extraction worker waits for its first status line.
class FailingLoop : public ClockedUiDispatcher {
  public:
    using ClockedUiDispatcher::ClockedUiDispatcher;
    // exchange reads and clears the flag in one step, so only the first call throws, even if the
    // worker thread pumps the loop too.
    void ProcessMessages(int maxWaitMs) override {
        if (failNext.exchange(false))
            throw std::runtime_error("the message loop failed");
        ClockedUiDispatcher::ProcessMessages(maxWaitMs);
    }
    std::atomic<bool> failNext{true};
};

TEST_F(WorkerTest, AWorkerLeftByItsWaitStillReachesAHostThatExists) {
    WritePack(Payload());
    // The loop takes the fake's simulated clock, so waits advance fake time instead of real time.
    FailingLoop loop{fake};
    // The failing loop serves as the UI dispatcher until the end of the test.
    platform::ScopedUiDispatcher scope{loop};
    // The exception from the loop ends the run as Stopped, with its message as the only event.
    EXPECT_EQ(Run(Context(TInstallMode::imManual)), InstallOutcome::Stopped);
    EXPECT_EQ(Events(), Strings{"error the message loop failed"});
    // The window is done with the installation; the worker, detached, has not shown its first line yet.
    const std::weak_ptr<RecordingInstallHost> watch = host;
    // The fixture drops its own reference; the weak pointer stays valid only because the detached
    // worker still holds the host.
    host.reset();
    EXPECT_FALSE(watch.expired());
    // Up to 2000 pumps of 5 ms each give the worker time to deliver its queued status line and
    // end.
    for (int pass = 0; pass < 2000 && !watch.expired(); ++pass)
        loop.ProcessMessages(5);
    EXPECT_TRUE(watch.expired()) << "the worker let go of the host when it ended";
    // The status line still reached the host after the sequence had already stopped.
    EXPECT_EQ(StatusLines(), Strings{kPrograms});
}

// An earlier installation of the application, its files stamped later than the payload's and read-only.
class ReplacedFilesTest : public InstallationFixture {
  protected:
    // Each always-replaced file gets a later time than the payload and is made read-only, so
    // neither a date rule nor a plain overwrite would replace it.
    void EarlierInstallation() {
        ASSERT_TRUE(platform::ForceDirectories(AF()));
        for (const std::string& name : AlwaysReplacedFiles()) {
            WriteFile(AF() + "\\" + name, "earlier " + name);
            SetMTime(AF() + "\\" + name, 1900000000);  // 2030
            ASSERT_TRUE(platform::SetFileArchiveAttributes(AF() + "\\" + name, platform::kAttrReadOnly, 0));
        }
    }
    // Windows refuses to delete read-only files, and the earlier installation's files are read-only.
    void RemoveEarlierInstallation() {
        if (!std::filesystem::exists(Native(AF())))
            return;
        for (const auto& e : std::filesystem::directory_iterator(Native(AF())))
            (void)platform::ClearFileAttributes(AF() + "\\" + e.path().filename().string());
        std::filesystem::remove_all(Native(AF()));
    }
    // Only regular files are listed, sorted, so subfolders such as Data or Tools never appear in
    // the comparisons.
    Strings FilesInAppFolder() const {
        Strings names;
        for (const auto& e : std::filesystem::directory_iterator(Native(AF())))
            if (e.is_regular_file())
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ReplacedFilesTest, AreAlwaysWrittenFromThePayload) {
    EarlierInstallation();
    WritePack(Payload());
    // The run fails only at the unreachable server; the extraction before it succeeded.
    EXPECT_EQ(Run(Context(TInstallMode::imManual, UnreachableServer())), InstallOutcome::Failed);
    EXPECT_EQ(ReadText(AF() + "\\ConStr.ini"), "[ServerName]\r\nServerName=.\r\n");
    EXPECT_EQ(ReadText(AF() + "\\Keplo.exe"), "the application");
    EXPECT_EQ(ReadText(AF() + "\\ReplaceApp.exe"), "the updater");
    // KeploFonts.exe appears only when the payload was extracted, since the earlier installation
    // never had it.
    EXPECT_EQ(FilesInAppFolder(), (Strings{"ConStr.ini", "Keplo.exe", "KeploFonts.exe", "ReplaceApp.exe"}));
}

TEST_F(ReplacedFilesTest, SurviveAnExtractionThatDidNotWriteThem) {
    ZipBuilder partial;
    // ConStr.ini is written whole before the damaged Keplo.exe entry stops the extraction.
    partial.entries = {BuildEntry::Stored("ConStr.ini", "[ServerName]\r\nServerName=.\r\n"), CorruptEntry("Keplo.exe")};
    const Bytes garbage = archive::test::ToBytes("this is not an archive, just text long enough to be looked at");
    // A setup copy broken off near its end: every entry's data is there, the directory is not. Read through
    // the recovery scan it would install whatever the local headers claim.
    Bytes cut = Payload({}, /*withEngine=*/false);
    // Cutting 40 bytes off the end removes part of the archive's directory but leaves the entries'
    // data.
    cut.resize(cut.size() - 40);
    for (const auto& [name, pack, constr] :
         {std::tuple{"the pack is no archive", garbage, std::string("earlier ConStr.ini")},
          {"the pack is cut short", cut, std::string("earlier ConStr.ini")},
          {"the application's entry is damaged", partial.Build(), std::string("[ServerName]\r\nServerName=.\r\n")}}) {
        SCOPED_TRACE(name);
        RemoveEarlierInstallation();
        EarlierInstallation();
        WritePack(pack);
        EXPECT_EQ(Run(Context(TInstallMode::imManual, UnreachableServer())), InstallOutcome::Failed);
        EXPECT_EQ(ReadText(AF() + "\\ConStr.ini"), constr);
        EXPECT_EQ(ReadText(AF() + "\\Keplo.exe"), "earlier Keplo.exe");
        EXPECT_EQ(ReadText(AF() + "\\ReplaceApp.exe"), "earlier ReplaceApp.exe");
        // The earlier file is put back with its read-only attribute, not rewritten.
        EXPECT_TRUE(platform::IsFileReadOnly(AF() + "\\Keplo.exe"));
        EXPECT_EQ(FilesInAppFolder(), (Strings{"ConStr.ini", "Keplo.exe", "ReplaceApp.exe"}));
    }
}

TEST_F(ReplacedFilesTest, ProgramsRunningFromTheFolderAreClosedFirstOrNothingIsTouched) {
    const std::string running = AF() + "\\Keplo.exe";
    const std::string failed = "finish texts " + std::string(kInstallationFailed) + "|";
    // Retry looks again; a run that cannot ask gives up at once, like the user's Cancel.
    for (const bool closedOnRetry : {true, false}) {
        SCOPED_TRACE(closedOnRetry);
        RemoveEarlierInstallation();
        EarlierInstallation();
        WritePack(Payload());
        fake.ClearCalls();
        log.Clear();
        // The fake answers successive looks in turn: first the application twice plus a viewer,
        // then the application alone.
        fake.programsRunning = {{running, AF() + "\\Tools\\Viewer.exe", running}, {running}};
        // Without queued answers the host cannot answer the prompt, so the run gives up at the
        // first look.
        if (closedOnRetry)
            host->programsAnswers = {ProgramsAnswer::Retry, ProgramsAnswer::Retry};
        const InstallOutcome outcome = Run(Context(TInstallMode::imManual, UnreachableServer()));
        const Strings steps = Steps();
        if (closedOnRetry) {
            // The prompt lists file names only, each name once: the three paths of the first look
            // become "Keplo.exe,Viewer.exe".
            EXPECT_EQ(Strings(steps.begin(), steps.begin() + 2),
                      (Strings{"programs running Keplo.exe,Viewer.exe", "programs running Keplo.exe"}));
            // After the second Retry the run goes on and writes the payload's application.
            EXPECT_EQ(ReadText(AF() + "\\Keplo.exe"), "the application");
            // Only the prompts and the replaced application are checked when the user retried.
            continue;
        }
        EXPECT_EQ(outcome, InstallOutcome::Failed);
        // Giving up goes straight to the failure texts and the finish page.
        EXPECT_EQ(steps, (Strings{"programs running Keplo.exe,Viewer.exe", failed, "finish page"}));
        for (const std::string& name : AlwaysReplacedFiles())
            EXPECT_EQ(ReadText(AF() + "\\" + name), "earlier " + name);
        EXPECT_EQ(FilesInAppFolder(), (Strings{"ConStr.ini", "Keplo.exe", "ReplaceApp.exe"}));
        EXPECT_FALSE(std::filesystem::exists(Native(AF() + "\\SQL")));
        EXPECT_EQ(fake.Ops(), Strings{"ProgramsRunningFrom"});  // no registry, no program, no deletion
    }
}

TEST_F(ReplacedFilesTest, WhatAKilledRunLeftIsSettledBeforeTheExtraction) {
    // A run killed after setting the earlier files aside and while it extracted: the set-aside application
    // and settings file, partial files beside the files it was writing, and those of a run still going.
    EarlierInstallation();
    ASSERT_TRUE(platform::ForceDirectories(AF() + "\\Data"));
    // Set-aside names end in the run's id, a counter and .old; partial files use the same form
    // with .tmp.
    ASSERT_TRUE(platform::RenameFile(AF() + "\\Keplo.exe", AF() + "\\Keplo.exe.~31-0.old"));
    ASSERT_TRUE(platform::RenameFile(AF() + "\\ConStr.ini", AF() + "\\ConStr.ini.~31-1.old"));
    // The killed run had already written a new settings file before it was killed.
    WriteFile(AF() + "\\ConStr.ini", "written by the killed run");
    const Strings killed = {"\\Keplo.exe.~31-2.tmp", "\\Data\\Keplo.mdf.~31-3.tmp"};
    const std::string running = "\\Data\\KeploConfig.mdf.~32-0.tmp";
    for (const std::string& partial : Strings{killed[0], killed[1], running})
        WriteFile(AF() + partial, "partial");
    // Run 32 is reported as still running, so its partial file must stay untouched.
    fake.runningIds = {32};
    // The pack cannot be read: the earlier installation must come out of this run as it was before the
    // killed one.
    WritePack(archive::test::ToBytes("this is not an archive, just text long enough to be looked at"));
    EXPECT_EQ(Run(Context(TInstallMode::imManual, UnreachableServer())), InstallOutcome::Failed);
    // The set-aside application is restored over the partial one.
    EXPECT_EQ(ReadText(AF() + "\\Keplo.exe"), "earlier Keplo.exe");
    // The settings file the killed run wrote is kept, and its set-aside copy is not restored over
    // it.
    EXPECT_EQ(ReadText(AF() + "\\ConStr.ini"), "written by the killed run");
    for (const std::string& partial : killed)
        EXPECT_FALSE(std::filesystem::exists(Native(AF() + partial))) << partial;
    EXPECT_TRUE(std::filesystem::exists(Native(AF() + running)));
    // Neither .old file is left behind once the killed run's leftovers are settled.
    EXPECT_EQ(FilesInAppFolder(), (Strings{"ConStr.ini", "Keplo.exe", "ReplaceApp.exe"}));
}

class SequenceTest : public InstallationFixture {};

TEST_F(SequenceTest, ManualModeRunsTheStepsOfEveryModeAndReportsTheFailedCheck) {
    WritePack(Payload());
    const std::string server = UnreachableServer();
    EXPECT_EQ(Run(Context(TInstallMode::imManual, server)), InstallOutcome::Failed);
    // In manual mode the settings file is written first; then the fonts, the controls, the
    // registry and the folder deletion run, and the failed check gives the failure texts.
    EXPECT_EQ(Steps(), (Strings{"WriteProfileString", "StartHidden", "HideWindowByTitle", "IsWindows64", "RegisterOcx",
                                "RegisterOcx", "IsWindows64", "RegistryWriteString", "DeleteFolder",
                                "finish texts " + std::string(kInstallationFailed) + "|", "finish page"}));
    EXPECT_EQ(StatusLines(), Strings{kPrograms});  // no engine package, no engine setup
    EXPECT_EQ(fake.ProfileValue(AF() + "\\ConStr.ini", "ServerName", "ServerName"), server);
    // The trace flag of the local instance is written whatever server was chosen.
    EXPECT_EQ(fake.RegistryValue(platform::RegistryHive::LocalMachine, sqlprov::kTraceFlagKey, "SQLArg3",
                                 platform::RegistryView::Force64),
              "-T272");
    // The SQL folder goes to DeleteFolder and the engine archives are removed even though no
    // engine was set up.
    EXPECT_EQ(fake.CallsTo("DeleteFolder").at(0).args, Strings{AF() + "\\SQL"});
    EXPECT_FALSE(std::filesystem::exists(Native(AF() + "\\SQL32E.zip")));
    EXPECT_FALSE(std::filesystem::exists(Native(AF() + "\\SQL64E.zip")));
    // A failed final check places no shortcut.
    EXPECT_TRUE(fake.shortcuts.empty());
}

TEST_F(SequenceTest, TheFontInstallerIsStartedByItsQuotedPathHiddenAndWaitedFor) {
    WritePack(Payload());
    // The process is reported as running for two looks and gone on the third; the name is matched
    // regardless of case.
    fake.SetProcessRunning("keplofonts.exe", 2);
    std::vector<uint32_t> lookedAt;  // simulated time of each look at the process list
    fake.onCall = [this, &lookedAt, logged = fake.onCall](const keplo::test::PlatformCall& c) {
        logged(c);
        if (c.op == "ProcessExists")
            lookedAt.push_back(fake.tick);
    };
    EXPECT_EQ(Run(Context(TInstallMode::imManual, UnreachableServer())), InstallOutcome::Failed);
    // The path is quoted so that a folder name with spaces reaches the process as one argument.
    EXPECT_EQ(fake.CallsTo("StartHidden").at(0).args, Strings{"\"" + AF() + "\\KeploFonts.exe\""});
    EXPECT_EQ(fake.CallsTo("HideWindowByTitle").at(0).args, Strings{"KeploFonts.exe"});
    Strings checks;  // name and answer of each look at the process list
    for (const auto& c : fake.CallsTo("ProcessExists"))
        checks.push_back(c.args.at(0) + " " + c.args.at(1));
    // The wait ends at the first look that finds the process gone.
    EXPECT_EQ(checks, (Strings{"KeploFonts.exe true", "KeploFonts.exe true", "KeploFonts.exe false"}));
    // Between two looks the window is served for half a second.
    ASSERT_EQ(lookedAt.size(), 3u);
    // The ticks are unsigned and each later look comes after the earlier one, so the differences
    // do not wrap.
    EXPECT_GE(lookedAt[1] - lookedAt[0], 500u);
    EXPECT_GE(lookedAt[2] - lookedAt[1], 500u);
    EXPECT_EQ(Steps().back(), "finish page");
}

TEST_F(SequenceTest, ControlsAreRegisteredNativeFirst) {
    WritePack(Payload());
    const std::string x64 = AF() + "\\Tools\\ARM_ActiveX_X64.ocx";
    const std::string x86 = AF() + "\\Tools\\ARM_ActiveX_X86.ocx";
    // On a 64-bit system the 64-bit control is registered first; otherwise the 32-bit one is.
    for (const auto& [windows64, order] : {std::pair{true, Strings{x64, x86}}, {false, Strings{x86, x64}}}) {
        SCOPED_TRACE(windows64);
        fake.windows64 = windows64;
        fake.ClearCalls();
        (void)Run(Context(TInstallMode::imManual, UnreachableServer()));
        Strings registered;
        for (const auto& c : fake.CallsTo("RegisterOcx"))
            registered.push_back(c.args.at(0));
        EXPECT_EQ(registered, order);
    }
}

TEST_F(SequenceTest, WithoutAnExtractedPayloadNothingIsAttachedButTheRestRuns) {
    WritePack(archive::test::ToBytes("this is not an archive, just text long enough to be looked at"));
    EXPECT_EQ(Run(Context(TInstallMode::imManual, UnreachableServer())), InstallOutcome::Failed);
    // Without an extracted payload the settings file is never written; the remaining steps run as
    // in a successful extraction.
    EXPECT_EQ(Steps(), (Strings{"StartHidden", "HideWindowByTitle", "IsWindows64", "RegisterOcx", "RegisterOcx",
                                "IsWindows64", "RegistryWriteString", "DeleteFolder",
                                "finish texts " + std::string(kInstallationFailed) + "|", "finish page"}));
}

TEST_F(SequenceTest, AnUnwritableSettingsFileStopsTheInstallationWithAnErrorReport) {
    WritePack(Payload());
    fake.unwritableProfiles.insert(AF() + "\\ConStr.ini");
    EXPECT_EQ(Run(Context(TInstallMode::imManual, UnreachableServer())), InstallOutcome::Stopped);
    // The error report right after the failed write ends the run: no further step and no finish
    // page.
    EXPECT_EQ(Steps(), (Strings{"WriteProfileString", "error Unable to write to " + AF() + "\\ConStr.ini"}));
}

}  // namespace
}  // namespace keplo::install::test
