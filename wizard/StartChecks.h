#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sqlprov/DataSource.h"
#include "wizard/SetupExit.h"

namespace keplo::wizard {

class TMainFrm;

/// The engine packages an installation may use.
struct EnginePackages {
    std::string downloaded;  ///< looked for beside the setup: StartDir + "\SQL64.zip" or "\SQL32.zip"
    std::string shipped;     ///< from the payload: InstallRoot + "\KeploSystem\SQL64E.zip" or "\SQL32E.zip"
};
EnginePackages EnginePackagePaths(std::string_view startDir, std::string_view installRoot, bool windows64);

/// Writes the current user's regional formats (decimal separator, date and time formats). Each value is
/// written on its own; failures are ignored.
void WriteRegionalFormats();

/// The install button of the options page: validates the page in a fixed order, stopping at the first
/// failure with a toast; asks before a download; fixes InstallRoot, writes the regional formats, creates
/// the application folder, and opens the download page or starts the installation. Returns after the
/// installation sequence when it started one. A click that arrives while a pass runs is ignored. In the
/// automatic modes the system's readiness is checked after the page's own checks (ReadinessChecks). Each
/// refusal sets the exit code it means.
class StartChecks {
  public:
    explicit StartChecks(TMainFrm& form) : form_(form) {}
    void Run();

  private:
    [[nodiscard]] bool FolderExists(const std::string& folder);
    [[nodiscard]] bool PackExists();
    [[nodiscard]] bool ModeAllows(sqlprov::TInstallMode mode);
    [[nodiscard]] bool EnoughSpace(int64_t requiredMegabytes, std::string_view refusal);
    /// The checks before anything is written, in the automatic modes.
    [[nodiscard]] bool SystemReady(const std::string& folder, sqlprov::TInstallMode mode,
                                   const EnginePackages& packages, bool windows64);
    /// A refusal: the toast, the exit code it means, and the log's line. Always false.
    bool Refuse(std::string_view toast, uint8_t seconds, SetupExit exit);

    TMainFrm& form_;
};

}  // namespace keplo::wizard
