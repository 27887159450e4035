#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sqlprov/OdbcError.h"

namespace keplo::sqlprov {

/// One open connection through the ODBC driver manager, disconnected by the destructor. Every failure
/// throws OdbcError.
class OdbcConnection {
  public:
    /// Connects without prompting; each wait of the login is limited to loginTimeoutSeconds.
    static OdbcConnection Open(std::string_view connectionString, int loginTimeoutSeconds);

    OdbcConnection(OdbcConnection&& other) noexcept;
    OdbcConnection& operator=(OdbcConnection&& other) noexcept;
    ~OdbcConnection();

    /// Runs one batch and reads all of its results: an error of any statement in the batch, also a
    /// later one, makes the call fail (after the rest of the batch's results were consumed).
    void Execute(std::string_view batch);
    /// Limits how long each later statement may wait for the server (0: no limit, the driver's default);
    /// a statement that runs longer fails with the driver's time-out error.
    void SetQueryTimeout(int seconds);
    /// Drops whatever result is still pending; never fails.
    void Cancel() noexcept;
    /// Appends the names of the server's databases in the server's order: the driver's catalog list,
    /// or the sys.databases view when the driver cannot list catalogs.
    void ListCatalogs(std::vector<std::string>& names);

  private:
    struct Handles;
    explicit OdbcConnection(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> h_;
};

}  // namespace keplo::sqlprov
