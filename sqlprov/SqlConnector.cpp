/*
 * Turns a data source into an open driver connection. The server address is settled first: the
 * Windows driver gets the data source unchanged, while otherwise the data source is parsed and,
 * for a named instance without a port, the host is resolved to IPv4 and the SSRP resolver is asked
 * for the instance's TCP port. The connection string is then built from the fragments, that
 * address and the OS user name when integrated security is on.
 */
#include "sqlprov/SqlConnector.h"

#include "platform/Account.h"
#include "platform/Error.h"
#include "platform/UdpSocket.h"
#include "sqlprov/SqlClientSettings.h"
#include "sqlprov/SsrpClient.h"

namespace keplo::sqlprov {

OdbcServer ResolveServer(OdbcDriverKind kind, std::string_view dataSource) {
    if (kind == OdbcDriverKind::WindowsSqlServer)
        return {std::string(dataSource), std::nullopt};
    const auto address = ParseDataSource(dataSource);
    if (!address)
        throw Error("Invalid server name", std::string(dataSource), "");
    // A default instance, or one given with an explicit port, needs no look-up; the explicit port
    // wins over the instance name.
    if (address->instance.empty() || address->port)
        return {address->host, address->port};
    const auto ip = platform::ResolveIpv4(address->host);
    if (!ip)
        throw Error("Unknown server", address->host, "");
    const platform::Ipv4Endpoint resolver{*ip, CurrentClientSettings().ssrpPort};
    const auto port = LookupInstancePort(resolver, address->instance, kConnectTimeoutSeconds * 1000);
    if (!port)
        throw Error("Server instance not found", std::string(dataSource), "");
    return {platform::FormatIpv4(*ip), port};
}

OdbcConnection OpenSqlConnection(const ConnectionFragments& fragments) {
    const OdbcDriverKind kind = HostDriverKind();
    const OdbcServer server = ResolveServer(kind, fragments.dataSource);
    const std::string osUser = fragments.integratedSecurity ? platform::CurrentUserName() : std::string();
    return OdbcConnection::Open(OdbcConnectionString(kind, fragments, server, osUser), kConnectTimeoutSeconds);
}

}  // namespace keplo::sqlprov
