#pragma once

#include <optional>
#include <string>

#include "sqlprov/ConnectionFragments.h"
#include "sqlprov/OdbcConnection.h"

namespace keplo::sqlprov {

/// A command that owns its connection: the connection is opened at the first execution (and again at the
/// next one while it could not be opened) and kept for every later one.
class SqlCommand {
  public:
    explicit SqlCommand(ConnectionFragments fragments) : fragments_(std::move(fragments)) {}

    void SetCommandText(std::string text) { text_ = std::move(text); }
    /// How long each execution may wait for the server, in seconds (0, the default: no limit).
    void SetCommandTimeout(int seconds) { timeoutSeconds_ = seconds; }
    /// Runs the command text as one batch; throws keplo::Error when the connection or any statement fails.
    void Execute();
    /// Drops whatever the last execution left pending; never fails.
    void Cancel() noexcept;

  private:
    ConnectionFragments fragments_;
    std::string text_;
    int timeoutSeconds_ = 0;
    std::optional<OdbcConnection> connection_;
};

}  // namespace keplo::sqlprov
