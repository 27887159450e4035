#pragma once

#include <string>

namespace keplo::sqlengine {

/// Who a connection is logged in as.
struct Principal {
    std::string name;      ///< a SQL login, or HOST\user for a Windows login
    bool windows = false;  ///< Windows logins are admitted only for the administrator set: always sysadmin
};

}  // namespace keplo::sqlengine
