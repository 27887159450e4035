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

    /// Settles what a run killed between setting aside and settling left in `appFolder` (copies named
    /// "<file>.~<pid>-<n>.old" of a process that has ended): a copy whose file is missing goes back in its
    /// place, the others are deleted.
    static void SettleKilledRuns(std::string_view appFolder);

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
