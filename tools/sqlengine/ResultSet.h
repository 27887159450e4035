#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SqlError.h"

namespace keplo::sqlengine {

/// Rows of NVARCHAR columns; a missing value is NULL.
struct ResultSet {
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
};

/// What one statement produced: rows, an error, or neither (a statement without results).
struct StatementOutcome {
    std::optional<ResultSet> rows;
    std::optional<SqlError> error;
};

}  // namespace keplo::sqlengine
