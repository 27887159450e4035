#pragma once

#include <string>
#include <string_view>

namespace keplo::sqlprov {

/// Writes `value` under [keyName] keyName= of the profile file `fileName`, creating the file, the section
/// and the key as needed and keeping every other line. Throws keplo::Error "Unable to write to <file>"
/// when the value cannot be written.
void WriteIniValue(std::string_view fileName, std::string_view keyName, std::string_view value);

/// The installed application's settings file: InstallRoot + "\KeploSystem\ConStr.ini".
std::string SettingsFilePath(std::string_view installRoot);

/// Records the data source as the application's server ([ServerName] ServerName=...). Throws like
/// WriteIniValue.
void RecordServer(std::string_view installRoot, std::string_view dataSource);

}  // namespace keplo::sqlprov
