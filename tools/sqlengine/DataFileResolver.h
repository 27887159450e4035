#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keplo::sqlengine {

/// Finds the file a client named in an attach statement. Paths arrive in Windows form; backslashes
/// become "/" and each component is matched case-insensitively (ASCII letters), as on the system the
/// clients were written for, where "Keplo.MDF" and "Keplo.mdf" are one file.
///
/// A path that starts with a drive ("C:\") names a file of that drive. Here the only Windows drives are
/// those of a Wine prefix, whose clients run on this machine as they would beside a real engine: with a
/// prefix given, the drive is the prefix's drive link (dosdevices/c:); without one such paths are never
/// found.
class DataFileResolver {
  public:
    explicit DataFileResolver(std::string winePrefix = {}) : winePrefix_(std::move(winePrefix)) {}

    /// The host path of an existing regular file, or nullopt. Relative paths are never found.
    std::optional<std::string> Resolve(std::string_view clientPath) const;

  private:
    std::string winePrefix_;
};

}  // namespace keplo::sqlengine
