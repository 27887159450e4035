#pragma once

#include <string>

#include "CatalogRecords.h"

namespace keplo::sqlengine {

/// The instance's state file "state.txt" in its state folder: one record per line, tab-separated
/// fields with \t, \n, \r and \\ escaped. Written to a temporary file (mode 0600), forced to disk and
/// renamed over the old file, so a crash leaves either the old or the new state.
class StateFile {
  public:
    explicit StateFile(std::string folder);

    const std::string& Path() const { return path_; }

    /// The saved state; empty when there is no file yet. Throws keplo::Error for an unreadable or
    /// malformed file, naming the line.
    CatalogData Load() const;
    /// Replaces the file with `data`. Throws keplo::Error.
    void Save(const CatalogData& data) const;

  private:
    std::string folder_;
    std::string path_;
};

}  // namespace keplo::sqlengine
