#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Catalog.h"
#include "DataFileResolver.h"
#include "Principal.h"
#include "ResultSet.h"
#include "Statement.h"

namespace keplo::sqlengine {

/// The system procedures a setup program calls: sp_addlogin, sp_addsrvrolemember and sp_attach_db,
/// with positional or named arguments. Any other name is error 2812.
class SystemProcedures {
  public:
    SystemProcedures(Catalog& catalog, const Principal& caller, const DataFileResolver& dataFiles)
        : catalog_(catalog), caller_(caller), dataFiles_(dataFiles) {}

    StatementOutcome Execute(const ExecStatement& exec);

  private:
    using Values = std::vector<std::optional<std::string>>;

    std::optional<SqlError> AddLogin(const Values& v);
    std::optional<SqlError> AddServerRoleMember(const Values& v);
    std::optional<SqlError> AttachDatabase(const Values& v);
    bool CallerIsSysadmin() const;

    Catalog& catalog_;
    const Principal& caller_;
    const DataFileResolver& dataFiles_;
};

}  // namespace keplo::sqlengine
