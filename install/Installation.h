#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "install/InstallHost.h"
#include "sqlprov/DataSource.h"

/// The installation itself: the pack (and, in the automatic modes, the engine package) extracted into the
/// application folder on a worker, then the engine, the databases, fonts, controls, clean-up, the final
/// check and the shortcut on the UI thread, ending on the finish page.
namespace keplo::install {

/// What the window knows when the installation starts.
struct InstallContext {
    std::string InstallRoot;  ///< the chosen root; the application folder is InstallRoot + "\KeploSystem"
    std::string TempDir;      ///< the temporary folder as the platform returned it, with its separator
    std::string SQLPath;      ///< the engine package to extract (opened only in the automatic modes)
    sqlprov::TInstallMode Mode = sqlprov::TInstallMode::imExpress;
    std::string ServerText;    ///< the server the user chose or typed (manual mode)
    std::string InstanceName;  ///< the local engine instance of the automatic modes
};

/// How a run ended: on the finish page with the success or the failure text, stopped by an error that was
/// reported instead (the installing page stays), or refused because the engine package's size or SHA-256
/// differ from the payload's manifest: the package was deleted, the damage reported through
/// host.ReportError(), and nothing else ran. A wizard then offers the download again.
enum class InstallOutcome { Succeeded, Failed, Stopped, PackageRefused };

// The status lines of the installing page and the finish page's failure text.
inline constexpr std::string_view kLoadingProgramFiles = "در حال بارگذاری فایل های برنامه، لطفا منتظر بمانید";
inline constexpr std::string_view kLoadingDatabaseFiles = "در حال بارگذاری فایل های پایگاه داده، لطفا منتظر بمانید";
inline constexpr std::string_view kInstallationFailed = "عملیات نصب با خطا مواجه شد";

/// The payload's archive password.
inline constexpr std::string_view kPackPassword = "QZXNB7373rtwqp_greenLantern#";
/// The font installer, started once and waited for by its process name.
inline constexpr std::string_view kFontInstaller = "KeploFonts.exe";
/// The desktop shortcut's file name, on every user's desktop.
inline constexpr std::string_view kShortcutName = "حسابداری کپلو.lnk";

/// InstallRoot + "\KeploSystem".
std::string AppFolder(std::string_view installRoot);

/// Runs the whole installation on the UI thread, keeping the window responsive while it waits. Ends with
/// host.ShowFinishPage(), after host.SetFinishTexts() when the final check failed or this run's files were
/// not extracted (an earlier installation's databases pass the check on their own). The errors nothing
/// guards (the engine configuration file or the settings file cannot be written, the shortcut object
/// cannot be made) stop it where they happen: host.ReportError() and no later step. In the automatic modes
/// the engine package is checked against the payload's manifest before it is extracted (PackageRefused).
/// The host is shared with the installation's workers: should the window's message loop throw while one
/// runs, the worker goes on alone and still reaches the host after this call has returned.
InstallOutcome RunInstallation(const InstallContext& context, const std::shared_ptr<InstallHost>& host);

}  // namespace keplo::install
