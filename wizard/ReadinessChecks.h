#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keplo::wizard {

class TMainFrm;

/// Whether the system can take the database engine now, asked in the automatic modes before anything is
/// written: the physical sector size of the target drive and of the system drive (the engine's setup
/// fails above 4096 bytes), a pending restart (its setup refuses to run; the user may go on anyway), and
/// room in the temporary folder, which holds the staged payload already, for the engine package the
/// engine's setup unpacks there. Each refusal is a box; the exit code says the system is not ready.
class ReadinessChecks {
  public:
    static constexpr int64_t kLargestSectorSize = 4096;

    explicit ReadinessChecks(TMainFrm& form) : form_(form) {}

    /// `folder`: the chosen root. `packageBytes`: the engine package's size (EnginePackageBytes).
    [[nodiscard]] bool Run(const std::string& folder, int64_t packageBytes);

  private:
    /// Adds the drive's size to `sizes`, for the log.
    [[nodiscard]] bool SectorSizeFits(const std::string& drive, std::string& sizes);
    [[nodiscard]] bool NoRestartPending();
    [[nodiscard]] bool TempSpaceFor(int64_t bytes);
    bool Refuse(std::string_view check, const std::string& message);

    TMainFrm& form_;
};

/// The engine package's size as far as it can be known before it is in place: in the express mode the
/// entry `shippedName` of the staged pack (0 when the pack cannot be read: its extraction fails anyway,
/// with its own exit code); otherwise the package beside the setup (`downloaded`), or for one still to be
/// downloaded kDownloadedPackageEstimate.
int64_t EnginePackageBytes(bool express, const std::string& downloaded, const std::string& packPath,
                           std::string_view shippedName);

/// The estimate for a package still to be downloaded: the two and a half gigabytes the options page
/// announces.
inline constexpr int64_t kDownloadedPackageEstimate = 2560LL * 1048576;

}  // namespace keplo::wizard
