/*
 * Wraps the ODBC driver manager's wide-character API in one connection object. Open allocates the
 * environment, connection and a single statement handle, in that order, into a Handles block that
 * the connection owns. Execute, ListCatalogs and Cancel all reuse that one statement handle and
 * close its cursor when they finish, so each call starts from an idle statement. Failures read the
 * failing handle's diagnostic records and throw OdbcError. Text crosses the API as UTF-16 and is
 * converted from and back to UTF-8.
 */
#include "sqlprov/OdbcConnection.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/Text.h"

namespace keplo::sqlprov {
namespace {

// W and Narrow reinterpret char16_t buffers as SQLWCHAR, which is only valid when both are 16-bit.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver's wide characters must be UTF-16 code units");

// A driver manager handle, freed by the destructor.
class Handle {
  public:
    Handle() = default;
    // A failed allocation leaves the handle null; callers test it through operator bool.
    Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &handle_)))
            handle_ = nullptr;
    }
    Handle(Handle&& o) noexcept : type_(o.type_), handle_(std::exchange(o.handle_, nullptr)) {}
    // Swapping hands the old handle to o, whose destructor then frees it.
    Handle& operator=(Handle&& o) noexcept {
        std::swap(type_, o.type_);
        std::swap(handle_, o.handle_);
        return *this;
    }
    ~Handle() { Reset(); }
    void Reset() noexcept {
        if (handle_ != nullptr)
            SQLFreeHandle(type_, handle_);
        handle_ = nullptr;
    }
    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }
    explicit operator bool() const { return handle_ != nullptr; }

  private:
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = nullptr;
};

std::u16string Wide(std::string_view s) {
    return text::Utf8ToUtf16(s);
}
// Points into s's own buffer, so s must stay alive and unchanged while the driver uses the
// pointer.
SQLWCHAR* W(std::u16string& s) {
    return reinterpret_cast<SQLWCHAR*>(s.data());
}
std::string Narrow(const SQLWCHAR* p, std::size_t n) {
    return text::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(p), n));
}

std::vector<OdbcDiagnostic> Diagnostics(const Handle& h) {
    std::vector<OdbcDiagnostic> out;
    // Records are numbered from 1. The loop stops at the first record the driver does not return,
    // and asks nothing of a null handle.
    for (SQLSMALLINT i = 1; h; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(h.type(), h.get(), i, state, &native, message, 1024, &length)))
            break;
        // length is the full message length, which may exceed the buffer. The clamp keeps only the
        // 1023 characters stored before the terminator, and counts a negative length as 0.
        const auto chars = static_cast<std::size_t>(std::clamp<SQLSMALLINT>(length, 0, 1023));
        // A SQLSTATE is always five characters, the sixth slot being its terminator.
        out.push_back({Narrow(state, 5), static_cast<int32_t>(native), Narrow(message, chars)});
    }
    return out;
}

bool IsSequenceError(const std::vector<OdbcDiagnostic>& d) {
    // HY010 from SQLMoreResults means no result was open to advance, not that the batch failed.
    return !d.empty() && d.front().sqlState == "HY010";
}

// Results a batch may leave behind are bounded by its statements; the cap only guards a misbehaving driver.
constexpr int kMaxResults = 4096;

}  // namespace

struct OdbcConnection::Handles {
    Handle env;
    Handle dbc;
    Handle stmt;
    bool connected = false;

    ~Handles() {
        // The statement is freed before disconnecting. The members are then destroyed in reverse
        // order, so dbc is freed before env, as the driver manager requires.
        stmt.Reset();
        // connected is set only after a successful SQLDriverConnectW, so a failed Open never
        // disconnects.
        if (connected)
            SQLDisconnect(dbc.get());
    }

    [[noreturn]] void Fail(const std::string& operation, const Handle& h) const {
        throw OdbcError(operation, Diagnostics(h));
    }

    // Reads every result that is still pending and returns the diagnostics of the first failing one.
    std::vector<OdbcDiagnostic> Drain(bool& failed) {
        std::vector<OdbcDiagnostic> first;
        // Each success means another result existed and was skipped; SQL_NO_DATA ends the loop at
        // the batch's end.
        for (int n = 0; n < kMaxResults; ++n) {
            const SQLRETURN rc = SQLMoreResults(stmt.get());
            if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
                continue;
            if (rc != SQL_ERROR)
                break;
            auto d = Diagnostics(stmt);
            if (IsSequenceError(d))
                break;  // nothing was pending
            // Later errors still mark the batch failed, but only the first keeps its diagnostics;
            // draining continues so every result is consumed.
            if (!failed)
                first = std::move(d);
            failed = true;
        }
        return first;
    }

    std::string ColumnText(SQLUSMALLINT column) {
        std::string value;
        SQLWCHAR buffer[512];
        for (;;) {
            SQLLEN indicator = 0;
            // The buffer length is in bytes. A long value arrives in pieces: each truncated call
            // fills the buffer and adds a terminator, and the next call continues from there.
            const SQLRETURN rc = SQLGetData(stmt.get(), column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
            // A NULL column yields an empty string; SQL_NO_DATA ends the value after its last
            // piece.
            if (rc == SQL_NO_DATA || indicator == SQL_NULL_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                Fail("Unable to read a result", stmt);
            // 511 characters, because the last slot holds the terminator.
            const std::size_t capacity = sizeof buffer / sizeof buffer[0] - 1;
            const bool whole = rc == SQL_SUCCESS && indicator != SQL_NO_TOTAL;
            // On the final piece, indicator gives the remaining bytes; for example, 20 bytes are
            // 10 characters. A truncated piece, or an unknown total, fills all 511.
            const std::size_t chars =
                whole ? std::min<std::size_t>(static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR), capacity)
                      : capacity;
            value += Narrow(buffer, chars);
            if (whole)
                break;
        }
        return value;
    }

    void FetchFirstColumn(std::vector<std::string>& names) {
        for (;;) {
            const SQLRETURN rc = SQLFetch(stmt.get());
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                Fail("Unable to read a result", stmt);
            // Only column 1 is read: it holds the catalog name from SQLTables and the name column
            // of the fallback query.
            names.push_back(ColumnText(1));
        }
    }
};

OdbcConnection::OdbcConnection(std::unique_ptr<Handles> handles) : h_(std::move(handles)) {}
OdbcConnection::OdbcConnection(OdbcConnection&& other) noexcept = default;
OdbcConnection& OdbcConnection::operator=(OdbcConnection&& other) noexcept = default;
OdbcConnection::~OdbcConnection() = default;

OdbcConnection OdbcConnection::Open(std::string_view connectionString, int loginTimeoutSeconds) {
    auto h = std::make_unique<Handles>();
    h->env = Handle(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!h->env)
        throw OdbcError("Unable to start the database client", {});
    // The ODBC 3 behaviour has to be declared on the environment before a connection handle can be
    // allocated from it.
    SQLSetEnvAttr(h->env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    h->dbc = Handle(SQL_HANDLE_DBC, h->env.get());
    if (!h->dbc)
        h->Fail("Unable to start the database client", h->env);
    // Without a login time-out the driver waits for an answer for ever.
    SQLSetConnectAttrW(h->dbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(loginTimeoutSeconds)), 0);
    std::u16string text = Wide(connectionString);
    const SQLRETURN rc =
        SQLDriverConnectW(h->dbc.get(), nullptr, W(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc))
        h->Fail("Unable to connect", h->dbc);
    h->connected = true;
    h->stmt = Handle(SQL_HANDLE_STMT, h->dbc.get());
    if (!h->stmt)
        h->Fail("Unable to prepare a statement", h->dbc);
    // Until this point, any throw destroys the unique_ptr, which frees every handle allocated so
    // far.
    return OdbcConnection(std::move(h));
}

void OdbcConnection::Execute(std::string_view batch) {
    std::u16string text = Wide(batch);
    const SQLRETURN rc = SQLExecDirectW(h_->stmt.get(), W(text), SQL_NTS);
    // SQL_NO_DATA is not a failure; a statement that affects no rows, such as an UPDATE matching
    // nothing, returns it.
    bool failed = !(SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA);
    std::vector<OdbcDiagnostic> first = failed ? Diagnostics(h_->stmt) : std::vector<OdbcDiagnostic>{};
    // Drain runs even after a failure so that no result is pending when the cursor closes; it may
    // also mark a later statement's error.
    auto later = h_->Drain(failed);
    SQLFreeStmt(h_->stmt.get(), SQL_CLOSE);
    if (failed)
        throw OdbcError("Unable to run the statement", first.empty() ? std::move(later) : std::move(first));
}

void OdbcConnection::SetQueryTimeout(int seconds) {
    // Set on the shared statement handle, so the limit holds for every later Execute and
    // ListCatalogs.
    const SQLRETURN rc = SQLSetStmtAttrW(h_->stmt.get(), SQL_ATTR_QUERY_TIMEOUT,
                                         reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(seconds)), 0);
    if (!SQL_SUCCEEDED(rc))
        h_->Fail("Unable to set the statement time-out", h_->stmt);
}

void OdbcConnection::Cancel() noexcept {
    // A moved-from connection has a null h_ and nothing to drop.
    if (!h_ || !h_->stmt)
        return;
    bool failed = false;
    (void)h_->Drain(failed);
    SQLFreeStmt(h_->stmt.get(), SQL_CLOSE);
}

void OdbcConnection::ListCatalogs(std::vector<std::string>& names) {
    // A catalog pattern of "%" with empty schema and table names asks the driver for one row per
    // catalog.
    std::u16string all = u"%", none;
    const SQLRETURN rc = SQLTablesW(h_->stmt.get(), W(all), SQL_NTS, W(none), SQL_NTS, W(none), SQL_NTS, nullptr, 0);
    if (!SQL_SUCCEEDED(rc)) {
        // Servers without the catalog procedure still answer the plain query.
        Cancel();
        std::u16string query = u"SELECT name FROM sys.databases";
        if (!SQL_SUCCEEDED(SQLExecDirectW(h_->stmt.get(), W(query), SQL_NTS)))
            h_->Fail("Unable to list databases", h_->stmt);
    }
    try {
        h_->FetchFirstColumn(names);
    } catch (...) {
        // The cursor is closed before the error propagates, so the handle stays usable.
        Cancel();
        throw;
    }
    Cancel();
}

}  // namespace keplo::sqlprov
