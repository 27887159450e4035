#pragma once

#include <string_view>
#include <vector>

#include "Catalog.h"
#include "DataFileResolver.h"
#include "Principal.h"
#include "ResultSet.h"
#include "Statement.h"

namespace keplo::sqlengine {

/// Runs batches for one logged-in principal. The batch is parsed as a whole first; a syntax error
/// rejects it without running anything. Otherwise every statement runs in order, and a failing
/// statement does not stop the ones after it.
class StatementExecutor {
  public:
    StatementExecutor(Catalog& catalog, Principal caller, const DataFileResolver& dataFiles)
        : catalog_(catalog), caller_(std::move(caller)), dataFiles_(dataFiles) {}

    /// One outcome per statement, or a single error outcome for a batch that does not parse.
    std::vector<StatementOutcome> RunBatch(std::string_view sql);

    /// The catalog procedure behind a client's table listing: one row per database when asked for
    /// every catalog (qualifier "%", empty owner and name), no rows otherwise.
    ResultSet Tables(const std::optional<std::string>& qualifier, const std::optional<std::string>& owner,
                     const std::optional<std::string>& name) const;

  private:
    StatementOutcome Run(const Statement& st);
    StatementOutcome CreateLogin(const CreateLoginStatement& st);
    StatementOutcome Select(const SelectStatement& st) const;

    Catalog& catalog_;
    Principal caller_;
    const DataFileResolver& dataFiles_;
};

}  // namespace keplo::sqlengine
