#pragma once

#include <map>
#include <string>

namespace keplo::demosetup {

/// The settings of an engine configuration file: "KEY=value" or KEY="value" lines of its [OPTIONS]
/// section; ";" starts a comment line. Keys are kept in upper case, values without their quotes.
class EngineConfiguration {
  public:
    /// Reads the file (a Windows-form path is fine). Throws keplo::Error when it cannot be read.
    static EngineConfiguration Load(const std::string& path);
    static EngineConfiguration FromText(const std::string& text);

    /// The value of `key` (any letter case), or `fallback`.
    std::string Get(const std::string& key, const std::string& fallback = "") const;

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace keplo::demosetup
