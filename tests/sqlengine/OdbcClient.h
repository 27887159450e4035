#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

namespace keplo::sqlengine::test {

/// One diagnostic record of the driver.
struct Diag {
    std::string state;
    int native = 0;
    std::string message;
};

/// What a request returned: success, every diagnostic, and the first column of every row of every
/// result set in order.
struct Outcome {
    bool ok = false;
    std::vector<Diag> diags;
    std::vector<std::string> rows;

    bool HasError(int native) const;
};

/// A minimal ODBC client over the FreeTDS driver, used the way the setup's own client uses it: login
/// time-out always set, SQL_SUCCESS / SQL_SUCCESS_WITH_INFO / SQL_NO_DATA are success, results drained
/// with SQLMoreResults so that an error of a later statement is seen.
class OdbcClient {
  public:
    OdbcClient();
    OdbcClient(const OdbcClient&) = delete;
    OdbcClient& operator=(const OdbcClient&) = delete;
    ~OdbcClient();

    Outcome Connect(const std::string& connectionString, int loginTimeoutSeconds = 5);
    Outcome Exec(const std::string& sql);
    /// The catalog list (SQLTables with SQL_ALL_CATALOGS), rows are TABLE_CAT.
    Outcome Catalogs();
    /// Runs a SELECT, reads nothing, and cancels it: the driver signals attention to the server.
    bool ExecAndCancel(const std::string& sql);

  private:
    Outcome Drain(SQLHSTMT stmt, SQLRETURN first);
    SQLHSTMT NewStatement();

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
};

}  // namespace keplo::sqlengine::test
