#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The pieces of a connection (data source, catalog, credentials, authentication mode) and their
/// mapping to the ODBC connection text of the client library in use.
namespace keplo::sqlprov {

/// What a connection text says, independent of its syntax. With integrated security the user and the
/// password are ignored: the connection is made as the account running the setup.
struct ConnectionFragments {
    std::string dataSource;
    std::string database;
    std::string user;
    std::string password;
    bool integratedSecurity = true;
};

/// The fragments of BuildConnectionString's text for the same arguments (same authentication choice).
ConnectionFragments FragmentsOf(std::string_view server, std::string_view database, std::string_view user,
                                std::string_view password);
/// The fragments of the Windows-authenticated connection used for login creation and attachment.
ConnectionFragments IntegratedFragments(std::string_view dataSource);

/// A data source split into its parts: "host", "host\instance", "host,port" or "host\instance,port".
struct DataSourceAddress {
    std::string host;
    std::string instance;
    std::optional<uint16_t> port;
};
/// Nothing for an empty host or a port that is not a number from 1 to 65535. Blanks around the parts
/// are dropped. "." and "(local)" name this machine and become 127.0.0.1.
std::optional<DataSourceAddress> ParseDataSource(std::string_view dataSource);

enum class OdbcDriverKind {
    FreeTds,           ///< FreeTDS through unixODBC: explicit host and port, named instances resolved by us
    WindowsSqlServer,  ///< the Windows "SQL Server" driver: the data source as written
};
/// The driver this build talks to.
OdbcDriverKind HostDriverKind();

/// Where the driver is told to connect.
struct OdbcServer {
    std::string server;
    std::optional<uint16_t> port;
};

/// The ODBC connection text for the fragments. Integrated security becomes Trusted_Connection with the
/// Windows driver and, with FreeTDS, a login as ".\<osUser>" with an empty password (the engine vouches
/// for the local account itself). Values that would break the syntax are put in braces.
std::string OdbcConnectionString(OdbcDriverKind kind, const ConnectionFragments& fragments, const OdbcServer& server,
                                 std::string_view osUser);

}  // namespace keplo::sqlprov
