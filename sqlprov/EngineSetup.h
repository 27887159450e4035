#pragma once

#include <string>
#include <string_view>

#include "sqlprov/ProvisioningHost.h"

/// Installing the database engine silently, and its start-up trace flag.
namespace keplo::sqlprov {

/// The status line shown while the engine installs.
inline constexpr std::string_view kEngineSetupStatus = "در حال نصب پایگاه داده، لطفا منتظر بمانید";
/// The process the setup waits for: the engine package's own setup program.
inline constexpr std::string_view kEngineSetupProcess = "setup.exe";
/// The system administrator password the engine is installed with.
inline constexpr std::string_view kEngineSaPassword = "PkLmZ4747$%&";

/// Where the trace flag goes.
inline constexpr std::string_view kTraceFlagKey =
    "SOFTWARE\\Microsoft\\Microsoft SQL Server\\MSSQL11.KEPLO2012\\MSSQLServer\\Parameters";
inline constexpr std::string_view kTraceFlagName = "SQLArg3";
inline constexpr std::string_view kTraceFlagValue = "-T272";

/// The configuration file the engine's setup reads (209 lines, CRLF between them, none after the last).
std::string_view EngineConfigurationText();
/// TempDir + "\rtmp.ini" (TempDir ends with a separator already; the doubled one is kept).
std::string EngineConfigurationPath(std::string_view tempDir);
/// InstallRoot + "\KeploSystem\SQL\setup.exe".
std::string EngineSetupProgram(std::string_view installRoot);
/// The quiet-install arguments: the sa password and the configuration file, each in double quotes.
std::string EngineSetupArguments(std::string_view configurationPath);

/// Writes the configuration file, creating or truncating it. Throws keplo::Error.
void WriteEngineConfiguration(std::string_view path);

/// The engine-setup step: status line, configuration file (its failure propagates), the engine's setup
/// started elevated, then a wait, processing messages, while any process named setup.exe runs. Returns
/// whether the engine's setup could be started; the installation goes on either way.
[[nodiscard]] bool RunEngineSetup(ProvisioningHost& host, std::string_view installRoot, std::string_view tempDir);

/// Deletes the configuration file; a missing file is no error.
void RemoveEngineConfiguration(std::string_view tempDir);

/// Adds the start-up trace flag to the instance's parameters, in the 64-bit registry on 64-bit Windows
/// where the native engine keeps them. Never fails: the flag is an optimisation; the result only says
/// whether the value was written.
[[nodiscard]] bool WriteTraceFlag() noexcept;

}  // namespace keplo::sqlprov
