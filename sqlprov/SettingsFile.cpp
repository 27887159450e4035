/*
 * Records the chosen data source in the installed application's ConStr.ini through the platform's
 * profile writer, which uses the key name as the section name as well.
 */
#include "sqlprov/SettingsFile.h"

#include "platform/Error.h"
#include "platform/Platform.h"

namespace keplo::sqlprov {

void WriteIniValue(std::string_view fileName, std::string_view keyName, std::string_view value) {
    // A false result from the writer becomes an Error naming the file.
    if (!platform::Current().WriteProfileString(fileName, keyName, keyName, value))
        throw Error("Unable to write to " + std::string(fileName));
}

std::string SettingsFilePath(std::string_view installRoot) {
    return std::string(installRoot) + "\\KeploSystem\\ConStr.ini";
}

void RecordServer(std::string_view installRoot, std::string_view dataSource) {
    WriteIniValue(SettingsFilePath(installRoot), "ServerName", dataSource);
}

}  // namespace keplo::sqlprov
