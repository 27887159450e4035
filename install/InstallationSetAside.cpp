#include "install/InstallationSetAside.h"

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/FileTimes.h"
#include "platform/Platform.h"
#include "platform/TempFiles.h"

namespace keplo::install {
namespace {

// Set-aside copies carry an extension of their own: unlike a partly written file, such a copy is an earlier
// installation's file.
constexpr std::string_view kAsideExtension = ".old";

// A read-only file cannot be deleted on Windows; the payload replaces these whatever they carry.
void Delete(const std::string& path) {
    (void)platform::ClearFileAttributes(path);
    (void)platform::DeleteFile(path);
}

}  // namespace

const std::vector<std::string>& AlwaysReplacedFiles() {
    static const std::vector<std::string> names = {"ConStr.ini", "Keplo.exe", "ReplaceApp.exe"};
    return names;
}

InstallationSetAside::InstallationSetAside(std::string_view appFolder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::string path = std::string(appFolder) + "\\" + name;
        if (!platform::FileExists(path))
            continue;
        std::string aside = platform::TempNameBeside(path, kAsideExtension);
        if (platform::RenameFile(path, aside))
            moved_.push_back({path, std::move(aside)});
        else
            Delete(path);
    }
}

void InstallationSetAside::SettleKilledRuns(std::string_view appFolder) {
    const std::vector<std::string>& names = AlwaysReplacedFiles();
    for (const platform::DirEntry& e : platform::ListDirectory(appFolder)) {
        const auto parts = platform::ParseTempName(e.name, kAsideExtension);
        if (e.isDirectory || !parts || std::find(names.begin(), names.end(), parts->target) == names.end() ||
            platform::Current().ProcessIdRunning(parts->pid))
            continue;
        const std::string aside = std::string(appFolder) + "\\" + e.name;
        const std::string path = std::string(appFolder) + "\\" + parts->target;
        if (platform::FileExists(path) || !platform::RenameFile(aside, path))
            Delete(aside);
    }
}

InstallationSetAside::~InstallationSetAside() {
    // Not settled (the installation was stopped): nothing is known about the extraction, keep what was there.
    Settle(false);
}

void InstallationSetAside::Settle(bool extracted) {
    for (const Moved& m : moved_) {
        if (extracted || platform::FileExists(m.path))
            Delete(m.aside);
        else
            (void)platform::RenameFile(m.aside, m.path);
    }
    moved_.clear();
}

}  // namespace keplo::install
