#include "install/InstallationWorker.h"

#include "archive/TZipArchive.h"
#include "download/PackageManifest.h"
#include "install/Installation.h"
#include "install/PayloadStaging.h"
#include "install/SetupLog.h"
#include "install/StepReport.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace keplo::install {
namespace {

// Mode 0: read only.
constexpr uint16_t kReadOnlyMode = 0;

void ShowStatus(InstallHost& host, std::string_view text) {
    host.RunOnUiThread([&host, text] { host.SetStatusText(text); });
}

std::string IncompleteReason(const archive::TZAExtractResult& result) {
    if (result.Aborted)
        return "the extraction was aborted";
    if (result.Cancelled)
        return "the extraction was cancelled";
    if (!result.Failed.empty())
        return std::to_string(result.Failed.size()) + " entries failed, the first \"" + result.Failed.front().FileName +
               "\": " + result.Failed.front().Message;
    return std::to_string(result.Skipped.size()) + " entries skipped without their password";
}

// An existing database file is never replaced: it holds the records of an earlier installation, which
// a payload file dated later would otherwise overwrite with the empty shipped database whenever the
// engine does not hold it open.
void KeepExistingDatabaseFiles(archive::TZipArchive& zip, const std::string& baseDir) {
    zip.OnConfirmProcessFile = [baseDir](archive::TZABaseArchiver&, const std::string& name,
                                         archive::TZAProcessOperation, bool& confirm) {
        if (IsDatabaseFileEntry(name) && platform::FileExists(baseDir + "\\" + name))
            confirm = false;
    };
}

}  // namespace

bool IsDatabaseFileEntry(std::string_view name) {
    if (name.size() < 9 || !text::AsciiIEquals(name.substr(0, 5), "Data\\"))
        return false;
    const std::string_view extension = name.substr(name.size() - 4);
    return name.find('\\', 5) == std::string_view::npos &&
           (text::AsciiIEquals(extension, ".mdf") || text::AsciiIEquals(extension, ".ldf"));
}

void ExtractArchive(const std::string& fileName, const std::string& baseDir, std::string_view password) {
    archive::TZipArchive zip;
    if (!password.empty())
        zip.SetPassword(password);
    zip.Options.OverwriteMode = archive::TZAOverwriteMode::omIfNewer;
    zip.FileName = fileName;
    // An archive whose directory cannot be read is damaged: the recovery scan would install the part that
    // could be read, a broken setup copy or package passing for a whole one.
    zip.OpenCorruptedArchives = false;
    zip.OpenArchive(kReadOnlyMode);
    zip.BaseDir = baseDir;
    KeepExistingDatabaseFiles(zip, baseDir);
    const archive::TZAExtractResult result = zip.ExtractFiles("*.*", archive::kAnyFileAttr, "");
    zip.CloseArchive();
    // The engine reports entries it gave up on instead of throwing; a setup that went on as if they were
    // there would attach missing databases or start a missing engine setup.
    if (!result.Succeeded())
        throw Error("Extraction incomplete", fileName, IncompleteReason(result));
}

bool IsShippedPackage(std::string_view path) {
    const std::string_view name = download::FileNameOf(path);
    return text::AsciiIEquals(name, "SQL32E.zip") || text::AsciiIEquals(name, "SQL64E.zip");
}

namespace {

// Checks the engine package against the manifest; false when it is damaged. A package that is not there
// is left to its extraction, which fails as it always did.
bool PackageAccepted(TInstallRecord& r, const std::optional<download::PackageManifest>& manifest) {
    if (!platform::FileExists(r.SQLPath))
        return true;
    const StepClock clock;
    r.packageCheck = download::CheckPackageFile(r.SQLPath, manifest);
    if (r.packageCheck.verdict != download::PackageVerdict::Verified)
        download::RecordPackageCheck(download::PackageRecordPath(r.tmp), r.packageCheck);
    r.packageRefused = r.packageCheck.verdict == download::PackageVerdict::Damaged;
    SetupLog::Current().Step("check engine package", r.packageRefused ? "refused" : "ok", clock.Elapsed(),
                             r.SQLPath + ": " + r.packageCheck.Describe());
    return !r.packageRefused;
}

// One archive extracted as one step: announced, timed and logged; its failure is passed on.
void ExtractStep(TInstallRecord& r, InstallStep step, const std::string& fileName, const std::string& baseDir,
                 std::string_view password) {
    ReportStepStartedFromWorker(*r.host, step);
    const StepClock clock;
    try {
        ExtractArchive(fileName, baseDir, password);
    } catch (...) {
        ReportStepEndedFromWorker(*r.host, step, clock,
                                  {StepResult::Failed, fileName + ": " + DescribeCurrentException()});
        throw;
    }
    ReportStepEndedFromWorker(*r.host, step, clock, {StepResult::Succeeded, fileName + " into " + baseDir});
}

}  // namespace

void InstallWorkerBody(TInstallRecord& r) {
    bool packDone = false;
    try {
        const bool shipped = IsShippedPackage(r.SQLPath);
        std::optional<download::PackageManifest> manifest;
        if (r.extsql)
            manifest = download::PackageManifest::FromArchive(PackFilePath(r.tmp));
        if (r.extsql && !shipped && !PackageAccepted(r, manifest))
            throw Error("Engine package refused", r.SQLPath, r.packageCheck.Describe());
        ShowStatus(*r.host, kLoadingProgramFiles);
        ExtractStep(r, InstallStep::ExtractFiles, PackFilePath(r.tmp), r.appFolder, kPackPassword);
        packDone = true;
        if (r.extsql) {
            if (shipped && !PackageAccepted(r, manifest))
                throw Error("Engine package refused", r.SQLPath, r.packageCheck.Describe());
            ShowStatus(*r.host, kLoadingDatabaseFiles);
            ExtractStep(r, InstallStep::ExtractEnginePackage, r.SQLPath, r.appFolder + "\\SQL\\", {});
        }
        r.b.store(true, std::memory_order_release);
    } catch (...) {  // files extracted so far stay; the caller learns the outcome from b
    }
    try {
        if (!r.extsql)
            SkipStepFromWorker(*r.host, InstallStep::ExtractEnginePackage, "manual mode: no engine package");
        else if (r.packageRefused)
            SkipStepFromWorker(*r.host, InstallStep::ExtractEnginePackage, "the engine package was refused");
        else if (!packDone)
            SkipStepFromWorker(*r.host, InstallStep::ExtractEnginePackage, "program files not extracted");
    } catch (...) {
    }
    // Each archive was closed when its extraction ended, so the UI side may delete the packages at once.
    r.bCompleted.store(true, std::memory_order_release);
}

}  // namespace keplo::install
