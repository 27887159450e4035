/*
 * Checks, in order, that the chosen folder exists, that the pack file exists and that the mode's
 * conditions hold, stopping at the first refusal, which shows a toast. Run then derives the
 * install root from the folder, writes the regional formats to the current user's registry and
 * creates the KeploSystem folder under the root. Last, it either changes to the download page and
 * calls Label17Click, or turns on the install indicator, changes to the install page and starts
 * extracting.
 */
#include "app/StartChecks.h"

#include "app/DriveSpace.h"
#include "app/MainForm.h"
#include "app/Notifications.h"
#include "app/PathRules.h"
#include "install/PayloadStaging.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace keplo::app {
namespace {

using sqlprov::TInstallMode;

const QString kFolderMissing = QStringLiteral("مسیر انتخابی وجود ندارد");
const QString kPackMissing = QStringLiteral("فایل نصبی کپلو وجود ندارد");
const QString kNeed4Gigabytes = QStringLiteral("حداقل 4 گیگابایت فضای خالی جهت نصب نیاز است");
const QString kNeed400Megabytes = QStringLiteral("حداقل 400 مگابایت فضای خالی جهت نصب نیاز است");
const QString kNoServer = QStringLiteral("لطفا اس کیو ال سرور مورد نظر را جهت نصب انتخاب نمایید");
const QString kDownloadQuestion = QStringLiteral("آیا مایل به ادامه و دانلود پایگاه داده می باشید؟");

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

std::string Trimmed(const QString& s) {
    return text::Trim(s.toStdString());
}

}  // namespace

EnginePackages EnginePackagePaths(std::string_view startDir, std::string_view installRoot, bool windows64) {
    EnginePackages p;
    // For example, start folder C:\Setup on 64-bit Windows gives C:\Setup\SQL64.zip, and root
    // D:\Apps gives D:\Apps\KeploSystem\SQL64E.zip.
    p.downloaded = std::string(startDir) + (windows64 ? "\\SQL64.zip" : "\\SQL32.zip");
    p.shipped = std::string(installRoot) + (windows64 ? "\\KeploSystem\\SQL64E.zip" : "\\KeploSystem\\SQL32E.zip");
    return p;
}

void WriteRegionalFormats() {
    platform::Platform& os = platform::Current();
    // Each write's result is dropped, so one failed value stops neither the others nor the
    // install.
    for (const RegionalValue& v : kRegionalFormats)
        (void)os.RegistryWriteString(platform::RegistryHive::CurrentUser, kInternationalKey, v.name, v.data,
                                     platform::RegistryView::Default);
}

bool StartChecks::FolderExists(const std::string& folder) {
    if (platform::DirectoryExists(folder))
        return true;
    form_.ShowToast(kFolderMissing, 1);
    // Focus and selection go back to the path field so that it can be corrected at once.
    form_.TabItemSql->PathEdt->setFocus();
    form_.TabItemSql->PathEdt->selectAll();
    return false;
}

bool StartChecks::PackExists() {
    if (platform::FileExists(install::PackFilePath(form_.TempDir)))
        return true;
    form_.ShowToast(kPackMissing, 2);
    return false;
}

bool StartChecks::EnoughSpace(int64_t requiredMegabytes, const QString& refusal) {
    // The figure of the last disk-space line, not measured again.
    if (ToMegabytes(form_.FreeSize) >= requiredMegabytes)
        return true;
    form_.ShowToast(refusal, 4);
    return false;
}

bool StartChecks::ModeAllows(TInstallMode mode) {
    if (mode == TInstallMode::imAuto) {
        if (!EnoughSpace(kAutoRequiredMegabytes, kNeed4Gigabytes))
            return false;
        TModalResult answer = mrNone;
        // answer stays mrNone unless the callback runs before MessageDialog returns; any reply but
        // yes refuses the start.
        MessageDialog(kDownloadQuestion, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                      TMsgDlgBtn::mbYes, 0, [&answer](TModalResult r) { answer = r; });
        return answer == mrYes;
    }
    if (mode == TInstallMode::imExpress)
        return EnoughSpace(kRequiredMegabytes, kNeed400Megabytes);
    // Any other mode needs a non-blank server name before the space check.
    if (Trimmed(form_.TabItemSql->ServerText()).empty()) {
        form_.ShowToast(kNoServer, 2);
        return false;
    }
    return EnoughSpace(kRequiredMegabytes, kNeed400Megabytes);
}

void StartChecks::Run() {
    const std::string folder = Trimmed(form_.TabItemSql->PathEdt->text());
    if (!FolderExists(folder) || !PackExists())
        return;
    const TInstallMode mode = form_.TabItemSql->Mode();
    if (!ModeAllows(mode))
        return;

    // For example, D:\Apps\KeploSystem gives root D:\Apps; a folder not ending in that name is
    // kept whole.
    form_.InstallRoot = InstallRootFromPath(folder);
    const EnginePackages packages =
        EnginePackagePaths(form_.StartDir, form_.InstallRoot, platform::Current().IsWindows64());
    WriteRegionalFormats();
    // Downloads only in the automatic mode and only when no downloaded package sits in the start
    // folder yet, so an earlier download is reused.
    const bool download = mode == TInstallMode::imAuto && !platform::FileExists(packages.downloaded);
    (void)platform::CreateDir(form_.InstallRoot + "\\KeploSystem");  // it may exist from an earlier run

    if (download) {
        form_.ChangeTabActionDownload.Execute();
        // Pumps messages while waiting, so the window keeps repainting during the pause.
        platform::WaitWithMessages(kDownloadPageSettleMs);
        form_.Label17Click();
        return;
    }
    // The indicator is turned on before the page changes and extraction starts.
    form_.TabItemInstall->LoadingIndicatorInstall->SetActive(true);
    form_.ChangeTabActionInstall.Execute();
    // The engine package matters only in the automatic modes; the manual mode installs no engine.
    form_.RunExtractZip(mode == TInstallMode::imExpress ? packages.shipped : packages.downloaded);
}

}  // namespace keplo::app
