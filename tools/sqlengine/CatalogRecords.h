#pragma once

#include <string>
#include <vector>

namespace keplo::sqlengine {

/// A SQL login of the instance. Server roles are kept in lower case.
struct LoginRecord {
    std::string name;
    std::string password;
    std::vector<std::string> roles;
    std::string defaultDatabase = "master";
    std::string defaultLanguage = "us_english";
    bool checkPolicy = true;
    bool checkExpiration = false;
};

/// An attached database and the files it was attached from (resolved host paths).
struct DatabaseRecord {
    std::string name;
    std::vector<std::string> files;
};

/// Everything the instance keeps across restarts.
struct CatalogData {
    std::vector<LoginRecord> logins;
    std::vector<DatabaseRecord> databases;  ///< in attach order
};

}  // namespace keplo::sqlengine
