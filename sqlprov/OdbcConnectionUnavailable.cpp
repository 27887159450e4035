// Built instead of OdbcConnection.cpp when the build has no ODBC client: every connection fails.
#include "sqlprov/OdbcConnection.h"

namespace keplo::sqlprov {

struct OdbcConnection::Handles {};

OdbcConnection::OdbcConnection(std::unique_ptr<Handles> handles) : h_(std::move(handles)) {}
OdbcConnection::OdbcConnection(OdbcConnection&& other) noexcept = default;
OdbcConnection& OdbcConnection::operator=(OdbcConnection&& other) noexcept = default;
OdbcConnection::~OdbcConnection() = default;

OdbcConnection OdbcConnection::Open(std::string_view, int) {
    throw OdbcError("Unable to connect", {{"IM001", 0, "this build has no database client"}});
}

void OdbcConnection::Execute(std::string_view) {}
void OdbcConnection::Cancel() noexcept {}
void OdbcConnection::ListCatalogs(std::vector<std::string>&) {}

}  // namespace keplo::sqlprov
