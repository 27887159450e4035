#include "install/Installation.h"

#include <exception>
#include <functional>
#include <memory>

#include "download/DownloadTexts.h"
#include "download/KnownDigests.h"
#include "install/InstallationSetAside.h"
#include "install/InstallationWorker.h"
#include "install/RunningPrograms.h"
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

void ProvisionDatabases(const InstallContext& c, const std::shared_ptr<InstallHost>& host,
                        const std::string& dataSource) {
    if (Automatic(c.Mode))
        sqlprov::RunEngineSetup(*host, c.InstallRoot, c.TempDir);
    // Whether the attachments went through shows in the final check.
    (void)sqlprov::AttachDB(host, c.InstallRoot, dataSource);
    sqlprov::RemoveEngineConfiguration(c.TempDir);
}

void RunFontInstaller(const std::string& appFolder) {
    // A missing installer fails to start silently, and then there is nothing to wait for.
    (void)platform::StartHiddenProgram(appFolder + "\\" + std::string(kFontInstaller));
    platform::Current().HideWindowByTitle(kFontInstaller);
    platform::WaitWhileProcessExists(kFontInstaller);
}

void RegisterControls(const std::string& appFolder) {
    const std::string x64 = appFolder + "\\Tools\\ARM_ActiveX_X64.ocx";
    const std::string x86 = appFolder + "\\Tools\\ARM_ActiveX_X86.ocx";
    const bool windows64 = platform::IsWindows64();
    for (const std::string& control : {windows64 ? x64 : x86, windows64 ? x86 : x64})
        Guarded([&] { platform::RegisterOcx(control); });
}

void RemoveEnginePackages(const std::string& appFolder) {
    (void)platform::DeleteFolder(appFolder + "\\SQL");
    for (const char* package : {"\\SQL32E.zip", "\\SQL64E.zip"})
        (void)platform::DeleteFile(appFolder + package);
}

void PlaceShortcut(const std::string& appFolder) {
    const std::string desktop = platform::GetSpecialFolder(platform::kCsidlCommonDesktopDirectory);
    // Without a known desktop folder the bare link name would land in the root of the current drive.
    if (desktop.empty())
        return;
    platform::CreateShortcut(appFolder + "\\Keplo.exe", desktop + "\\" + std::string(kShortcutName));
}

// The databases of an earlier installation pass the check whatever this run did, so a run whose own files
// were not extracted has not installed the application and must not say it has.
InstallOutcome Finish(const std::string& appFolder, const std::string& dataSource, bool extracted, InstallHost& host) {
    const bool verified = sqlprov::VerifyDatabases(dataSource);
    const bool installed = verified && extracted;
    if (installed)
        PlaceShortcut(appFolder);
    else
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
    const std::string dataSource = sqlprov::DataSource(c.Mode, c.ServerText, c.InstanceName);
    if (extracted)
        ProvisionDatabases(c, host, dataSource);
    Guarded([&] { RunFontInstaller(appFolder); });
    RegisterControls(appFolder);
    sqlprov::WriteTraceFlag();
    Guarded([&] { RemoveEnginePackages(appFolder); });
    return Finish(appFolder, dataSource, extracted, *host);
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
