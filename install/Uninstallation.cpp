/*
 * Removes an installation by its installed-files list. RunUninstall reads the list and refuses to
 * go on without it. It then waits until no program of the folder other than the remover runs.
 * After that it removes files, then folders deepest first, then the desktop shortcut and the
 * registry entry, and last the list and the remover. Each stage appends to one UninstallResult and
 * logs its own line. Failures are collected rather than stopping the run, and the outcome is
 * Removed only when failed stays empty.
 */
#include "install/Uninstallation.h"

#include <algorithm>

#include "install/InstallStep.h"
#include "install/Installation.h"
#include "install/InstalledFiles.h"
#include "install/RunningPrograms.h"
#include "install/SetupLog.h"
#include "install/UninstallEntry.h"
#include "platform/FileSystem.h"
#include "platform/FileTimes.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace keplo::install {
namespace {

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

void LogStep(std::string_view step, bool ok, const StepClock& clock, const std::string& detail) {
    // The duration is read at the moment of logging, so it covers everything since the clock was
    // made.
    SetupLog::Current().Step(step, ok ? "ok" : "failed", clock.Elapsed(), detail);
}

// Asks while programs run from the folder; false when the host gave up.
bool ProgramsClosed(std::string_view appFolder, UninstallHost& host, UninstallResult& result) {
    for (;;) {
        // The folder's remover may run while a copy of it removes (the hand-over on Windows): it goes last.
        result.running = ProgramsRunningFrom(appFolder);
        // The remover is matched by file name without regard to ASCII case.
        std::erase_if(result.running, [](const std::string& name) { return text::AsciiIEquals(name, kRemoverName); });
        if (result.running.empty())
            return true;
        // Each refusal gets its own log line, one per pass of the loop.
        SetupLog::Current().Step("running programs", "refused", std::nullopt, Join(result.running));
        if (host.ProgramsRunning(result.running) != ProgramsAnswer::Retry)
            return false;
    }
}

// A file the installation wrote may have been made read-only by the product since.
bool RemoveFile(const std::string& path) {
    // A file that is already gone counts as removed, so a second run over a half-removed folder
    // does not fail on it.
    if (!platform::FileExists(path))
        return true;
    // The attribute is cleared first so that the delete is not refused. A failure to clear it
    // shows up as DeleteFile's result.
    if (platform::IsFileReadOnly(path))
        (void)platform::ClearFileAttributes(path);
    return platform::DeleteFile(path);
}

void RemoveFiles(const std::string& appFolder, const InstalledFiles& list, UninstallResult& result) {
    const StepClock clock;
    for (const InstalledItem& item : list.Items()) {
        // Folders are left to RemoveFolders, which runs after every file is gone.
        if (item.folder)
            continue;
        // Kept items are recorded by their relative path, while failures are recorded by full
        // path.
        if (IsKeptOnRemoval(item.path)) {
            result.kept.push_back(item.path);
            continue;
        }
        const std::string path = appFolder + "\\" + item.path;
        // Presence is read before removal, so a listed file that never existed is neither counted
        // nor reported as failed.
        const bool present = platform::FileExists(path);
        if (!RemoveFile(path))
            result.failed.push_back(path);
        else if (present)
            ++result.filesRemoved;
    }
    // The step is logged as failed when any file stayed, and the kept items are always named.
    LogStep("remove files", result.failed.empty(), clock,
            std::to_string(result.filesRemoved) + " removed, kept: " + Join(result.kept) +
                (result.failed.empty() ? "" : "; not removed: " + Join(result.failed)));
}

// Deepest first, and only folders left empty: whatever the user put into one keeps it.
void RemoveFolders(const std::string& appFolder, const InstalledFiles& list, UninstallResult& result) {
    const StepClock clock;
    std::vector<std::string> folders;
    for (const InstalledItem& item : list.Items())
        if (item.folder && !IsKeptOnRemoval(item.path))
            folders.push_back(item.path);
    // Depth is the number of backslashes: "Bin\Plugins\X" has 2 and "Bin" has 0, so children sort
    // before their parents. stable_sort keeps the list's order among folders of equal depth.
    const auto depth = [](const std::string& p) { return std::count(p.begin(), p.end(), '\\'); };
    std::stable_sort(folders.begin(), folders.end(),
                     [&](const std::string& a, const std::string& b) { return depth(a) > depth(b); });
    for (const std::string& folder : folders) {
        const std::string path = appFolder + "\\" + folder;
        // A folder that is already gone is neither counted nor listed as left.
        if (!platform::DirectoryExists(path))
            continue;
        // A folder that still holds something goes to left, not to failed, so it does not make the
        // outcome Incomplete.
        if (platform::RemoveEmptyDirectory(path))
            ++result.foldersRemoved;
        else
            result.left.push_back(folder);
    }
    // Always logged as ok, since a folder left behind is not a failure.
    LogStep("remove folders", true, clock,
            std::to_string(result.foldersRemoved) + " removed" +
                (result.left.empty() ? "" : ", kept with files not installed by the setup: " + Join(result.left)));
}

void RemoveShortcutAndEntry(UninstallResult& result) {
    StepClock clock;
    const std::string desktop = platform::GetSpecialFolder(platform::kCsidlCommonDesktopDirectory);
    const std::string link = desktop + "\\" + std::string(kShortcutName);
    // With no desktop folder there is nothing to delete, and the link counts as gone.
    const bool linkGone = desktop.empty() || platform::Current().DeleteShortcut(link);
    if (!linkGone)
        result.failed.push_back(link);
    LogStep("desktop shortcut", linkGone, clock, desktop.empty() ? "no desktop folder" : link);
    // A new clock keeps the shortcut's time out of the entry's duration.
    clock = StepClock();
    const bool entryGone = RemoveUninstallEntry();
    if (!entryGone)
        result.failed.push_back("HKLM\\" + std::string(kUninstallKey));
    LogStep("uninstall entry", entryGone, clock, "HKLM\\" + std::string(kUninstallKey));
}

// The list goes last but for the remover, so a run stopped half-way can be run again.
void RemoveOwnFiles(const std::string& appFolder, std::string_view removerPath, UninstallResult& result) {
    const StepClock clock;
    const std::string list = InstalledFiles::ListPath(appFolder);
    if (!RemoveFile(list))
        result.failed.push_back(list);
    const std::string remover = appFolder + "\\" + std::string(kRemoverName);
    // Both paths go through NativePath and back and are then compared without ASCII case. So
    // different separators or letter case still match the running remover.
    const bool running = text::AsciiIEquals(platform::FromNativePath(platform::NativePath(remover)),
                                            platform::FromNativePath(platform::NativePath(removerPath)));
    // When the remover is the running program, a failed delete is expected. It is flagged through
    // removerLeft instead of being listed in failed, so the outcome can still be Removed.
    if (!RemoveFile(remover)) {
        if (running)
            result.removerLeft = true;
        else
            result.failed.push_back(remover);
    }
    (void)platform::RemoveEmptyDirectory(appFolder);
    LogStep("remove the remover", result.failed.empty(), clock,
            result.removerLeft ? remover + " is removed when this program has ended" : remover);
}

}  // namespace

bool IsKeptOnRemoval(std::string_view path) {
    constexpr std::string_view kData = "Data";
    // Takes the first path part, up to the first backslash, or the whole path when there is none.
    // "Data\Db\x.mdf" gives "Data" and is kept. "ConStr.ini" matches only at the top level, not as
    // "Sub\ConStr.ini".
    const std::string_view first = path.substr(0, path.find('\\'));
    return text::AsciiIEquals(first, kData) || text::AsciiIEquals(path, "ConStr.ini");
}

std::string RemoverFolder(std::string_view removerPath) {
    const std::size_t cut = removerPath.find_last_of("\\/");
    // A bare file name gives "."; "D:\KeploSystem\KeploUninstall.exe" gives "D:\KeploSystem".
    return std::string(cut == std::string_view::npos ? std::string_view(".") : removerPath.substr(0, cut));
}

UninstallResult RunUninstall(std::string_view appFolderView, std::string_view removerPath, UninstallHost& host) {
    const std::string appFolder(appFolderView);
    UninstallResult result;
    const std::string listPath = InstalledFiles::ListPath(appFolder);
    const std::optional<InstalledFiles> list = InstalledFiles::Read(listPath);
    // Without a readable list nothing is removed, and the outcome keeps its default, NotInstalled.
    if (!list) {
        SetupLog::Current().Step("installed-files list", "refused", std::nullopt,
                                 listPath + " is missing or not a list of installed files: nothing was removed");
        return result;
    }
    SetupLog::Current().Note("installed-files list", std::to_string(list->Items().size()) + " items in " + listPath);
    // The list is read before anyone is asked, so a folder without one is refused without a
    // prompt.
    if (!ProgramsClosed(appFolder, host, result)) {
        result.outcome = UninstallOutcome::ProgramsRunning;
        return result;
    }
    RemoveFiles(appFolder, *list, result);
    RemoveFolders(appFolder, *list, result);
    RemoveShortcutAndEntry(result);
    RemoveOwnFiles(appFolder, removerPath, result);
    // removerLeft does not add to failed, so a remover left running still yields Removed.
    result.outcome = result.failed.empty() ? UninstallOutcome::Removed : UninstallOutcome::Incomplete;
    return result;
}

}  // namespace keplo::install
