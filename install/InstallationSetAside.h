#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace keplo::install {

/// The files of an earlier installation that the payload always replaces (the settings file, the
/// application and its updater). They are moved out of the way before the extraction, so that the
/// extraction writes the payload's copies whatever their dates. Should the extraction fail, the earlier
/// copies it did not replace are put back instead of being lost; otherwise they are deleted.
class InstallationSetAside {
  public:
    /// Moves the named files of `appFolder` aside. A file that cannot be moved is deleted, as before.
    InstallationSetAside(std::string_view appFolder, const std::vector<std::string>& names);
    ~InstallationSetAside();
    InstallationSetAside(const InstallationSetAside&) = delete;
    InstallationSetAside& operator=(const InstallationSetAside&) = delete;

    /// After the extraction: `extracted` true deletes the earlier copies; false restores each one whose
    /// file the extraction did not write. Failures are ignored.
    void Settle(bool extracted);

  private:
    struct Moved {
        std::string path;
        std::string aside;
    };
    std::vector<Moved> moved_;
};

/// The three always-replaced files: "ConStr.ini", "Keplo.exe", "ReplaceApp.exe".
const std::vector<std::string>& AlwaysReplacedFiles();

}  // namespace keplo::install
