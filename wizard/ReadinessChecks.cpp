/*
 * Runs the pre-install checks in a fixed order: sector sizes, then a pending restart, then
 * temporary space. It stops at the first refusal, so no later check shows a box after an earlier
 * one refused. Each check logs one step as ok, ignored or refused, and every refusal goes through
 * Refuse, which sets the window's exit code. EnginePackageBytes gives the byte count that the
 * temporary-space check compares against.
 */
#include "wizard/ReadinessChecks.h"

#include "archive/TZipArchive.h"
#include "install/SetupLog.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "wizard/DiskSpace.h"
#include "wizard/MainForm.h"
#include "wizard/Notifications.h"
#include "wizard/Texts.h"

namespace keplo::wizard {
namespace {

constexpr std::string_view kSectorCheck = "check sector size";
constexpr std::string_view kRestartCheck = "check pending restart";
constexpr std::string_view kTempCheck = "check temporary space";

// Paths are compared as the user wrote them: one drive asked once.
bool SameDrive(std::string_view a, std::string_view b) {
    // When both paths start with a drive letter, "c:\Apps" and "C:\" count as one drive, so the
    // system drive is not asked twice; any other pair must match exactly.
    if (a.size() >= 2 && b.size() >= 2 && a[1] == ':' && b[1] == ':')
        return text::AsciiIEquals(a.substr(0, 1), b.substr(0, 1));
    return a == b;
}

}  // namespace

int64_t EnginePackageBytes(bool express, const std::string& downloaded, const std::string& packPath,
                           std::string_view shippedName) {
    // A downloaded package that is missing (negative size) counts as the 2560 MB estimate.
    if (!express) {
        const int64_t size = platform::FileSize(downloaded);
        return size >= 0 ? size : kDownloadedPackageEstimate;
    }
    try {
        // The directory at the pack's end names the entry's size; nothing is decrypted.
        archive::TZipArchive pack;
        pack.FileName = packPath;
        pack.OpenArchive(0);
        archive::TZAArchiveItem item;
        const bool found = pack.FindFirst(shippedName, item);
        pack.CloseArchive();
        // An entry that is not in the pack gives 0, as a pack that throws does, and the
        // temporary-space check then passes whenever the free space can be read.
        if (found)
            return item.UncompressedSize;
    } catch (const std::exception&) {
        // An unreadable pack fails its extraction later, with its own exit code.
    }
    return 0;
}

bool ReadinessChecks::Run(const std::string& folder, int64_t packageBytes) {
    const std::string system = platform::Current().SystemDriveRoot();
    std::string sizes;
    // The system drive is checked only when the chosen root lies on another drive; both results
    // collect into one sizes text, which is logged once when both fit.
    if (!SectorSizeFits(folder, sizes) || (!SameDrive(folder, system) && !SectorSizeFits(system, sizes)))
        return false;
    install::SetupLog::Current().Step(kSectorCheck, "ok", std::nullopt, sizes);
    // Short-circuits: the temporary-space check runs only when no restart is pending or the user
    // chose to go on.
    return NoRestartPending() && TempSpaceFor(packageBytes);
}

// Always returns false, so each check can end with return Refuse(...).
bool ReadinessChecks::Refuse(std::string_view check, const std::string& message) {
    install::SetupLog::Current().Step(check, "refused", std::nullopt, message);
    form_.SetExit(SetupExit::SystemNotReady);
    return false;
}

bool ReadinessChecks::SectorSizeFits(const std::string& drive, std::string& sizes) {
    const std::optional<int64_t> size = platform::Current().PhysicalSectorSize(drive);
    // A root on "D:\" and a system drive "C:\" give "D:\: 4096 bytes, C:\: unknown".
    sizes += (sizes.empty() ? "" : ", ") + drive + ": " + (size ? std::to_string(*size) + " bytes" : "unknown");
    // A drive that cannot tell is let through: most cannot, and the engine's setup will say.
    if (!size || *size <= kLargestSectorSize)
        return true;
    // 4096 bytes still fits; 8192 is refused with a box that names the drive and its size.
    const std::string message = std::string(texts::kSectorSizeIntro) + drive + std::string(texts::kSectorSizeIs) +
                                std::to_string(*size) + std::string(texts::kSectorSizeRefusal) +
                                std::string(texts::kSectorSizeRemedy);
    ShowMessage(form_.Boxes(), message);
    return Refuse(kSectorCheck, drive + ": " + std::to_string(*size) + " bytes per physical sector");
}

bool ReadinessChecks::NoRestartPending() {
    const std::string indicator = platform::Current().PendingRestart();
    install::SetupLog& log = install::SetupLog::Current();
    if (indicator.empty()) {
        log.Step(kRestartCheck, "ok", std::nullopt, "none pending");
        return true;
    }
    // Going on is the user's call; without one, the safe answer is No.
    TModalResult answer = mrNone;
    // No is the default button. answer changes only through the callback, so a dialog closed any
    // other way leaves mrNone and refuses.
    MessageDialog(form_.Boxes(), texts::kRestartPending, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                  TMsgDlgBtn::mbNo, 0, [&answer](TModalResult r) { answer = r; });
    if (answer == mrYes) {
        log.Step(kRestartCheck, "ignored", std::nullopt, indicator + ": the user goes on");
        return true;
    }
    return Refuse(kRestartCheck, indicator);
}

bool ReadinessChecks::TempSpaceFor(int64_t bytes) {
    int64_t freeBytes = -1;
    int64_t totalBytes = -1;
    const std::string& temp = form_.TempDir;
    // A folder that cannot be asked is let through: the extraction says what it lacks.
    if (!platform::Current().GetDiskSpace(temp, freeBytes, totalBytes) || freeBytes >= bytes) {
        install::SetupLog::Current().Step(kTempCheck, "ok", std::nullopt,
                                          temp + ": " + std::to_string(ToMegabytes(freeBytes)) + " MB free, " +
                                              std::to_string(ToMegabytes(bytes)) + " MB needed");
        return true;
    }
    // The refusal box and the log both state the need in megabytes, as ToMegabytes gives them.
    const std::string needed = std::to_string(ToMegabytes(bytes));
    ShowMessage(form_.Boxes(), std::string(texts::kTempSpaceIntro) + temp + std::string(texts::kTempSpaceRefusal) +
                                   needed + std::string(texts::kMegabytes));
    return Refuse(kTempCheck,
                  temp + ": " + std::to_string(ToMegabytes(freeBytes)) + " MB free, " + needed + " MB needed");
}

}  // namespace keplo::wizard
