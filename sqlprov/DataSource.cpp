#include "sqlprov/DataSource.h"

namespace keplo::sqlprov {

std::string DataSource(TInstallMode mode, std::string_view serverText, std::string_view instanceName) {
    if (mode == TInstallMode::imAuto || mode == TInstallMode::imExpress)
        return ".\\" + std::string(instanceName);
    // Not trimmed or validated: the start checks have already refused a blank text.
    return std::string(serverText);
}

}  // namespace keplo::sqlprov
