#include "install/InstallationSetAside.h"

#include "platform/FileSystem.h"
#include "platform/FileTimes.h"

namespace keplo::install {
namespace {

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
        std::string aside = platform::TempNameBeside(path);
        if (platform::RenameFile(path, aside))
            moved_.push_back({path, std::move(aside)});
        else
            Delete(path);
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
