/*
 * Validates the options page and starts the installation when the install button is pressed. Run
 * checks the folder, then the pack file, then what the chosen mode needs (space, a server name, or
 * consent to download), and in the automatic modes the system's readiness. It stops at the first
 * failure, and each refusal goes through Refuse, which shows a toast, sets the exit code and
 * writes a log line. A pass that gets through fixes InstallRoot, writes the regional formats and
 * creates the application folder. It then opens either the download page or the installing page,
 * where it extracts the engine package.
 */
#include "wizard/StartChecks.h"

#include "install/PayloadStaging.h"
#include "install/SetupLog.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "wizard/DiskSpace.h"
#include "wizard/MainForm.h"
#include "wizard/Notifications.h"
#include "wizard/PathRules.h"
#include "wizard/ReadinessChecks.h"
#include "wizard/Texts.h"

namespace keplo::wizard {
namespace {

using sqlprov::TInstallMode;

// Free megabytes the automatic mode needs, compared with the disk-space line's figure; the other
// modes need the 400 below.
constexpr int64_t kAutoRequiredMegabytes = 4000;
constexpr int64_t kRequiredMegabytes = 400;
constexpr int kDownloadPageSettleMs = 500;  // lets the page slide run before the download blocks

constexpr const char* kInternationalKey = "Control Panel\\International";
struct RegionalValue {
    const char* name;
    const char* data;
};
constexpr RegionalValue kRegionalFormats[] = {
    {"sDecimal", "/"}, {"sShortDate", "dd/MM/yyyy"},   {"sShortTime", "hh:mm tt"},
    {"sTime", ":"},    {"sTimeFormat", "hh:mm:ss tt"}, {"sYearMonth", "MMMM, yyyy"},
};

// One pass at a time: the pass processes window messages while it waits (the question, the pause before
// the download, the installation), and the install button stays clickable while its page slides away.
bool g_passRunning = false;

}  // namespace

// Only joins strings and checks no file. For example, with startDir "C:\S", installRoot "D:\K" and
// a 64-bit system, the result is "C:\S\SQL64.zip" and "D:\K\KeploSystem\SQL64E.zip".
EnginePackages EnginePackagePaths(std::string_view startDir, std::string_view installRoot, bool windows64) {
    EnginePackages p;
    p.downloaded = std::string(startDir) + (windows64 ? "\\SQL64.zip" : "\\SQL32.zip");
    p.shipped = std::string(installRoot) + (windows64 ? "\\KeploSystem\\SQL64E.zip" : "\\KeploSystem\\SQL32E.zip");
    return p;
}

void WriteRegionalFormats() {
    platform::Platform& os = platform::Current();
    // Each value is written on its own and its result is dropped, so one failed write does not
    // stop the others.
    for (const RegionalValue& v : kRegionalFormats)
        (void)os.RegistryWriteString(platform::RegistryHive::CurrentUser, kInternationalKey, v.name, v.data,
                                     platform::RegistryView::Default);
}

// The order is toast, then exit code, then log line. It always returns false so callers can write
// return Refuse(...).
bool StartChecks::Refuse(std::string_view toast, uint8_t seconds, SetupExit exit) {
    form_.ShowToast(toast, seconds);
    form_.SetExit(exit);
    install::SetupLog::Current().Step("start checks", "refused", std::nullopt, toast);
    return false;
}

bool StartChecks::FolderExists(const std::string& folder) {
    if (platform::DirectoryExists(folder))
        return true;
    (void)Refuse(texts::kFolderMissing, 1, SetupExit::TargetUnusable);
    // Only this refusal moves the focus, back to the path box, so the folder can be corrected at
    // once.
    form_.View().FocusControl(ControlId::PathEdt, true);
    return false;
}

bool StartChecks::PackExists() {
    if (platform::FileExists(install::PackFilePath(form_.TempDir)))
        return true;
    return Refuse(texts::kPackFileMissing, 2, SetupExit::PayloadDamaged);
}

bool StartChecks::EnoughSpace(int64_t requiredMegabytes, std::string_view refusal) {
    // The figure of the last disk-space line, not measured again.
    if (ToMegabytes(form_.FreeSize) >= requiredMegabytes)
        return true;
    return Refuse(refusal, 4, SetupExit::TargetUnusable);
}

bool StartChecks::ModeAllows(TInstallMode mode) {
    if (mode == TInstallMode::imAuto) {
        if (!EnoughSpace(kAutoRequiredMegabytes, texts::kNeed4Gigabytes))
            return false;
        // The answer starts as mrNone, so a box that returns without running the callback counts
        // as a refusal to download.
        TModalResult answer = mrNone;
        MessageDialog(form_.Boxes(), texts::kDownloadQuestion, TMsgDlgType::mtInformation,
                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0,
                      [&answer](TModalResult r) { answer = r; });
        if (answer != mrYes)
            install::SetupLog::Current().Step("start checks", "declined", std::nullopt, texts::kDownloadQuestion);
        return answer == mrYes;
    }
    // Express needs only the space. Every other mode except automatic (manual) must also have a
    // server name first.
    if (mode == TInstallMode::imExpress)
        return EnoughSpace(kRequiredMegabytes, texts::kNeed400Megabytes);
    // A server name of only blanks counts as empty after trimming.
    if (text::Trim(form_.ServerText()).empty())
        return Refuse(texts::kNoServer, 2, SetupExit::Failed);
    return EnoughSpace(kRequiredMegabytes, texts::kNeed400Megabytes);
}

bool StartChecks::SystemReady(const std::string& folder, TInstallMode mode, const EnginePackages& packages,
                              bool windows64) {
    const bool express = mode == TInstallMode::imExpress;
    const std::string shipped = windows64 ? "SQL64E.zip" : "SQL32E.zip";
    return ReadinessChecks(form_).Run(
        folder, EnginePackageBytes(express, packages.downloaded, install::PackFilePath(form_.TempDir), shipped));
}

void StartChecks::Run() {
    // A click that arrives while a pass pumps messages returns here with nothing done.
    if (g_passRunning)
        return;
    g_passRunning = true;
    // The guard's destructor clears the flag on every early return, so a refused pass never blocks
    // the next click.
    const struct PassEnd {
        ~PassEnd() { g_passRunning = false; }
    } passEnd;

    // The folder is trimmed before the existence check so surrounding blanks do not refuse a real
    // folder.
    const std::string folder = text::Trim(form_.State()[ControlId::PathEdt].text);
    if (!FolderExists(folder) || !PackExists())
        return;
    const TInstallMode mode = form_.InstallMode();
    if (!ModeAllows(mode))
        return;

    // InstallRoot is set only after the page's checks pass, and EnginePackagePaths below reads it.
    form_.InstallRoot = InstallRootFromPath(folder);
    const bool windows64 = platform::Current().IsWindows64();
    const EnginePackages packages = EnginePackagePaths(form_.StartDir, form_.InstallRoot, windows64);
    // The manual mode skips the readiness checks.
    if (mode != TInstallMode::imManual && !SystemReady(folder, mode, packages, windows64))
        return;
    install::SetupLog::Current().Step("start checks", "ok", std::nullopt, "root " + form_.InstallRoot);
    WriteRegionalFormats();
    // A package already lying beside the setup is reused: the automatic mode then skips the
    // download and extracts that file directly.
    const bool download = mode == TInstallMode::imAuto && !platform::FileExists(packages.downloaded);
    (void)platform::CreateDir(form_.InstallRoot + "\\KeploSystem");  // it may exist from an earlier run

    if (download) {
        form_.ChangeTabActionDownload.Execute();
        platform::WaitWithMessages(kDownloadPageSettleMs);
        form_.Label17Click();
        return;
    }
    // The spinner is switched on before the page change, so the installing page opens already
    // busy.
    form_.SetSpinner(ControlId::LoadingIndicatorInstall, true);
    form_.ChangeTabActionInstall.Execute();
    // The engine package matters only in the automatic modes; the manual mode installs no engine.
    form_.RunExtractZip(mode == TInstallMode::imExpress ? packages.shipped : packages.downloaded);
}

}  // namespace keplo::wizard
