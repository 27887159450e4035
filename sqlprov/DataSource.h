#pragma once

#include <string>
#include <string_view>

namespace keplo::sqlprov {

/// The installation modes of the options page: the engine package downloaded, an existing server, or
/// the engine package shipped in the payload.
enum class TInstallMode { imAuto, imManual, imExpress };

/// The server instance an installation works against: the local named instance (".\" + instance name)
/// in both automatic modes, the server text exactly as typed or picked in the manual mode.
std::string DataSource(TInstallMode mode, std::string_view serverText, std::string_view instanceName);

}  // namespace keplo::sqlprov
