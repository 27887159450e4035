#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace keplo::sqlengine {

/// CREATE LOGIN name WITH PASSWORD = '...' [, option = value]...
struct CreateLoginStatement {
    std::string name;
    std::string password;
    std::optional<std::string> defaultDatabase;
    std::optional<std::string> defaultLanguage;
    std::optional<bool> checkPolicy;
    std::optional<bool> checkExpiration;
};

/// One argument of EXEC: positional when `name` is empty; `value` nullopt is NULL, DEFAULT sets `isDefault`.
struct ProcArgument {
    std::string name;  ///< "@name" as written, or empty
    std::optional<std::string> value;
    bool isDefault = false;
};

/// EXEC[UTE] procedure arguments...
struct ExecStatement {
    std::string procedure;  ///< the last part of the (possibly qualified) name
    std::vector<ProcArgument> args;
};

/// SELECT column FROM object
struct SelectStatement {
    std::string column;
    std::vector<std::string> objectParts;  ///< database, schema, name as written; omitted parts empty
    std::string objectText;                ///< the object name as the client wrote it, for messages
};

using Statement = std::variant<CreateLoginStatement, ExecStatement, SelectStatement>;

}  // namespace keplo::sqlengine
