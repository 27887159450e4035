#include "install/Installation.h"

#include <exception>
#include <functional>
#include <memory>

#include "download/DownloadTexts.h"
#include "download/KnownDigests.h"
#include "install/InstallationSetAside.h"
#include "install/InstallationWorker.h"
#include "install/PayloadStaging.h"
#include "install/RunningPrograms.h"
#include "install/SetupLog.h"
#include "install/StepReport.h"
#include "install/UninstallRegistration.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"
#include "platform/TempFiles.h"
#include "sqlprov/DatabaseAttachment.h"
#include "sqlprov/DatabaseVerification.h"
#include "sqlprov/EngineSetup.h"

namespace keplo::install {
namespace {

bool Automatic(sqlprov::TInstallMode mode) {
    return mode == sqlprov::TInstallMode::imAuto || mode == sqlprov::TInstallMode::imExpress;
}

// The steps after the extraction that must not stop the installation: their failures are ignored.
void Guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
    }
}

void CreateFolders(const std::string& appFolder) {
    if (!platform::DirectoryExists(appFolder))
        (void)platform::CreateDir(appFolder);
    if (!platform::DirectoryExists(appFolder + "\\SQL"))
        (void)platform::CreateDir(appFolder + "\\SQL");
}

// Extracts on a worker while this thread keeps the window responsive; the record tells whether both
// archives were extracted completely, or the engine package was refused.
std::shared_ptr<TInstallRecord> ExtractOnWorker(const InstallContext& c, const std::shared_ptr<InstallHost>& host) {
    auto record = std::make_shared<TInstallRecord>();
    record->SQLPath = c.SQLPath;
    record->tmp = c.TempDir;
    record->appFolder = AppFolder(c.InstallRoot);
    record->extsql = Automatic(c.Mode);
    record->host = host;
    platform::RunWorkerAndWait<TInstallRecord>(record, InstallWorkerBody);
    return record;
}

// A damaged engine package is deleted, so that it is fetched again; the user is told, and nothing of the
// installation runs.
InstallOutcome RefusePackage(const std::string& path, InstallHost& host) {
    download::KnownDigests::Forget(path);
    (void)platform::DeleteFile(path);
    host.ReportError(download::texts::kPackageDamaged);
    return InstallOutcome::PackageRefused;
}

std::string ModeName(sqlprov::TInstallMode mode) {
    return mode == sqlprov::TInstallMode::imAuto     ? "auto"
           : mode == sqlprov::TInstallMode::imManual ? "manual"
                                                     : "express";
}

// The engine's own setup, in the automatic modes; its configuration file is the one failure that stops the
// installation.
void InstallEngine(const InstallContext& c, InstallHost& host) {
    if (!Automatic(c.Mode))
        return SkipStep(host, InstallStep::EngineSetup, "manual mode: the chosen server is used");
    RunStep(host, InstallStep::EngineSetup, /*guarded=*/false, [&] {
        if (!sqlprov::RunEngineSetup(host, c.InstallRoot, c.TempDir))
            return StepOutcome{StepResult::Failed, "cannot start " + sqlprov::EngineSetupProgram(c.InstallRoot)};
        // The engine's setup reports nothing back: whether it installed shows in the steps that need it.
        return StepOutcome{StepResult::Succeeded, sqlprov::EngineSetupProgram(c.InstallRoot) + " ran"};
    });
}

void ProvisionDatabases(const InstallContext& c, const std::shared_ptr<InstallHost>& host,
                        const std::string& dataSource) {
    InstallEngine(c, *host);
    RunStep(*host, InstallStep::LoginAndAttach, /*guarded=*/false, [&] {
        // Whether the attachments went through also shows in the final check.
        std::string failure;
        const bool attached = sqlprov::AttachDB(host, c.InstallRoot, dataSource, &failure);
        sqlprov::RemoveEngineConfiguration(c.TempDir);
        return attached ? StepOutcome{StepResult::Succeeded, "on " + dataSource}
                        : StepOutcome{StepResult::Failed, "on " + dataSource + ": " + failure};
    });
}

StepOutcome RunFontInstaller(const std::string& appFolder) {
    // A missing installer fails to start silently, and then there is nothing to wait for.
    const std::string installer = appFolder + "\\" + std::string(kFontInstaller);
    const bool started = platform::StartHiddenProgram(installer);
    platform::Current().HideWindowByTitle(kFontInstaller);
    platform::WaitWhileProcessExists(kFontInstaller);
    return started ? StepOutcome{StepResult::Succeeded, installer}
                   : StepOutcome{StepResult::Failed, "cannot start " + installer};
}

StepOutcome RegisterControls(const std::string& appFolder) {
    const std::string x64 = appFolder + "\\Tools\\ARM_ActiveX_X64.ocx";
    const std::string x86 = appFolder + "\\Tools\\ARM_ActiveX_X86.ocx";
    const bool windows64 = platform::IsWindows64();
    std::string attempted;
    for (const std::string& control : {windows64 ? x64 : x86, windows64 ? x86 : x64}) {
        Guarded([&] { platform::RegisterOcx(control); });
        attempted += (attempted.empty() ? "" : ", ") + control;
    }
    // A control this process cannot load is skipped without a word, so only the attempt is known.
    return {StepResult::Succeeded, "attempted " + attempted};
}

StepOutcome WriteTraceFlag() {
    if (sqlprov::WriteTraceFlag())
        return {StepResult::Succeeded,
                std::string(sqlprov::kTraceFlagName) + "=" + std::string(sqlprov::kTraceFlagValue)};
    return {StepResult::Failed, "the registry value could not be written"};
}

StepOutcome RemoveEnginePackages(const std::string& appFolder) {
    (void)platform::DeleteFolder(appFolder + "\\SQL");
    for (const char* package : {"\\SQL32E.zip", "\\SQL64E.zip"})
        (void)platform::DeleteFile(appFolder + package);
    return {StepResult::Succeeded, appFolder + "\\SQL"};
}

StepOutcome PlaceShortcut(const std::string& appFolder) {
    const std::string desktop = platform::GetSpecialFolder(platform::kCsidlCommonDesktopDirectory);
    // Without a known desktop folder the bare link name would land in the root of the current drive.
    if (desktop.empty())
        return {StepResult::Skipped, "no desktop folder"};
    const std::string link = desktop + "\\" + std::string(kShortcutName);
    platform::CreateShortcut(appFolder + "\\Keplo.exe", link);
    return {StepResult::Succeeded, link};
}

// The databases of an earlier installation pass the check whatever this run did, so a run whose own files
// were not extracted has not installed the application and must not say it has.
InstallOutcome Finish(const std::string& appFolder, const std::string& tempDir, const std::string& dataSource,
                      bool extracted, InstallHost& host) {
    bool verified = false;
    RunStep(host, InstallStep::FinalCheck, /*guarded=*/true, [&] {
        verified = sqlprov::VerifyDatabases(dataSource);
        return verified ? StepOutcome{StepResult::Succeeded, "both databases found on " + dataSource}
                        : StepOutcome{StepResult::Failed,
                                      "the databases are not reachable on " + dataSource + " with the product login"};
    });
    const bool installed = verified && extracted;
    if (installed) {
        RunStep(host, InstallStep::Shortcut, /*guarded=*/false, [&] { return PlaceShortcut(appFolder); });
        // Without it the application installs and works; only its removal would be by hand.
        RunStep(host, InstallStep::UninstallEntry, /*guarded=*/true, [&] {
            return StepOutcome{StepResult::Succeeded, RegisterForRemoval(appFolder, PackFilePath(tempDir),
                                                                         platform::Current().OwnExecutablePath())};
        });
    } else {
        SkipStep(host, InstallStep::Shortcut, "not installed");
        SkipStep(host, InstallStep::UninstallEntry, "not installed");
    }
    if (!installed)
        host.SetFinishTexts(kInstallationFailed, "");
    host.ShowFinishPage();
    return installed ? InstallOutcome::Succeeded : InstallOutcome::Failed;
}

// The run ends before anything was changed: the failure text on the finish page.
InstallOutcome GiveUp(InstallHost& host) {
    host.SetFinishTexts(kInstallationFailed, "");
    host.ShowFinishPage();
    return InstallOutcome::Failed;
}

InstallOutcome RunSteps(const InstallContext& c, const std::shared_ptr<InstallHost>& host) {
    const std::string appFolder = AppFolder(c.InstallRoot);
    const std::string dataSource = sqlprov::DataSource(c.Mode, c.ServerText, c.InstanceName);
    SetupLog::Current().Note("installation", "mode " + ModeName(c.Mode) + ", folder " + appFolder + ", server " +
                                                 dataSource + (Automatic(c.Mode) ? ", package " + c.SQLPath : ""));
    // Before anything of an earlier installation is touched: its running programs could not be replaced.
    if (!CloseRunningPrograms(appFolder, *host))
        return GiveUp(*host);
    // What a run killed half-way left: its set-aside files go back, its partly written files go.
    InstallationSetAside::SettleKilledRuns(appFolder);
    (void)platform::RemoveStaleTempFiles(appFolder, /*recursive=*/true);
    CreateFolders(appFolder);
    InstallationSetAside replaced(appFolder, AlwaysReplacedFiles());
    const std::shared_ptr<TInstallRecord> worker = ExtractOnWorker(c, host);
    const bool extracted = worker->b.load(std::memory_order_acquire);
    replaced.Settle(extracted);
    if (worker->packageRefused)
        return RefusePackage(c.SQLPath, *host);
    if (extracted) {
        ProvisionDatabases(c, host, dataSource);
    } else {
        SkipStep(*host, InstallStep::EngineSetup, "files not extracted");
        SkipStep(*host, InstallStep::LoginAndAttach, "files not extracted");
    }
    RunStep(*host, InstallStep::Fonts, /*guarded=*/true, [&] { return RunFontInstaller(appFolder); });
    RunStep(*host, InstallStep::Components, /*guarded=*/true, [&] { return RegisterControls(appFolder); });
    RunStep(*host, InstallStep::TraceFlag, /*guarded=*/true, [] { return WriteTraceFlag(); });
    RunStep(*host, InstallStep::CleanUp, /*guarded=*/true, [&] { return RemoveEnginePackages(appFolder); });
    return Finish(appFolder, c.TempDir, dataSource, extracted, *host);
}

}  // namespace

std::string AppFolder(std::string_view installRoot) {
    return std::string(installRoot) + "\\KeploSystem";
}

InstallOutcome RunInstallation(const InstallContext& context, const std::shared_ptr<InstallHost>& host) {
    try {
        return RunSteps(context, host);
    } catch (const std::exception& e) {
        host->ReportError(e.what());
    } catch (...) {
        host->ReportError("Unknown error");
    }
    return InstallOutcome::Stopped;
}

}  // namespace keplo::install
