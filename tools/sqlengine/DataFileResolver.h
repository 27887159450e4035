#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keplo::sqlengine {

/// Finds the file a client named in an attach statement. Paths arrive in Windows form; backslashes
/// become "/" and each component is matched case-insensitively (ASCII letters), as on the system the
/// clients were written for, where "Keplo.MDF" and "Keplo.mdf" are one file.
class DataFileResolver {
  public:
    /// The host path of an existing regular file, or nullopt. Relative paths are never found.
    static std::optional<std::string> Resolve(std::string_view clientPath);
};

}  // namespace keplo::sqlengine
