/*
 * Wraps one ODBC environment and connection handle. Connect sets the login time-out and connects
 * without prompting. Exec and Catalogs each use a fresh statement with a 10-second query time-out
 * and drain every result set into an Outcome. Each call also gathers the driver's diagnostic
 * records. Only the first column of each row is read, as text of at most 511 bytes.
 */
#include "OdbcClient.h"

namespace keplo::sqlengine::test {
namespace {

bool Succeeded(SQLRETURN r) {
    // SQL_NO_DATA counts as success, so reaching the end of the results is not a failure.
    return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO || r == SQL_NO_DATA;
}

void Collect(SQLSMALLINT type, SQLHANDLE h, std::vector<Diag>& out) {
    // Records are numbered from 1; the loop ends at the first index SQLGetDiagRec cannot return.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR msg[1024] = {};
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, h, i, state, &native, msg, sizeof msg, &len)))
            return;
        out.push_back({reinterpret_cast<char*>(state), static_cast<int>(native), reinterpret_cast<char*>(msg)});
    }
}

}  // namespace

bool Outcome::HasError(int native) const {
    for (const auto& d : diags) {
        if (d.native == native)
            return true;
    }
    return false;
}

OdbcClient::OdbcClient() {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    // ODBC requires the version to be set on the environment before a connection handle is
    // allocated from it.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
}

OdbcClient::~OdbcClient() {
    // Disconnects only after a successful connect; the connection handle is freed before its
    // environment.
    if (connected_)
        SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

Outcome OdbcClient::Connect(const std::string& connectionString, int loginTimeoutSeconds) {
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(loginTimeoutSeconds)), 0);
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    std::string cs = connectionString;
    // SQLDriverConnect takes a non-const SQLCHAR*, which is why the string is copied first.
    const SQLRETURN r = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQL_NTS, out, sizeof out,
                                         &outLen, SQL_DRIVER_NOPROMPT);
    Outcome o;
    o.ok = SQL_SUCCEEDED(r);
    connected_ = o.ok;
    // Diagnostics are gathered even on success, where SQL_SUCCESS_WITH_INFO leaves informational
    // records.
    Collect(SQL_HANDLE_DBC, dbc_, o.diags);
    return o;
}

SQLHSTMT OdbcClient::NewStatement() {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
    SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
    return stmt;
}

Outcome OdbcClient::Exec(const std::string& sql) {
    SQLHSTMT stmt = NewStatement();
    std::string text = sql;
    const SQLRETURN r = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    Outcome o = Drain(stmt, r);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return o;
}

Outcome OdbcClient::Catalogs() {
    SQLHSTMT stmt = NewStatement();
    const SQLRETURN r = SQLTables(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(SQL_ALL_CATALOGS)), SQL_NTS,
                                  reinterpret_cast<SQLCHAR*>(const_cast<char*>("")), 0,
                                  reinterpret_cast<SQLCHAR*>(const_cast<char*>("")), 0, nullptr, 0);
    Outcome o = Drain(stmt, r);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return o;
}

// Reads every row of every result set; the outcome fails at the first SQL_ERROR on the way.
Outcome OdbcClient::Drain(SQLHSTMT stmt, SQLRETURN r) {
    Outcome o;
    o.ok = true;
    for (;;) {
        Collect(SQL_HANDLE_STMT, stmt, o.diags);
        // An error does not stop the loop, so later result sets and their diagnostics are still
        // read.
        if (!Succeeded(r))
            o.ok = false;
        // After SQLMoreResults, SQL_NO_DATA means there are no more result sets.
        if (r == SQL_NO_DATA || r == SQL_INVALID_HANDLE)
            return o;
        SQLSMALLINT columns = 0;
        if (SQL_SUCCEEDED(r) && SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns)) && columns > 0) {
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                SQLCHAR value[512] = {};
                SQLLEN len = 0;
                SQLGetData(stmt, 1, SQL_C_CHAR, value, sizeof value, &len);
                // Longer values are cut to 511 bytes; a NULL becomes "<NULL>".
                o.rows.push_back(len == SQL_NULL_DATA ? "<NULL>" : reinterpret_cast<char*>(value));
            }
        }
        r = SQLMoreResults(stmt);
    }
}

bool OdbcClient::ExecAndCancel(const std::string& sql) {
    SQLHSTMT stmt = NewStatement();
    std::string text = sql;
    bool ok = SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS));
    // Cancel is only sent after a successful execute; the cursor is then closed and the handle
    // freed.
    ok = ok && SQL_SUCCEEDED(SQLCancel(stmt));
    SQLFreeStmt(stmt, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return ok;
}

}  // namespace keplo::sqlengine::test
