#pragma once

#include "sqlprov/ConnectionFragments.h"
#include "sqlprov/OdbcConnection.h"

namespace keplo::sqlprov {

/// Every connection attempt waits at most this long for each answer of the login, and a named instance
/// is looked up for at most as long.
inline constexpr int kConnectTimeoutSeconds = 5;

/// Where the driver should connect for a data source. With FreeTDS the host aliases of this machine
/// become 127.0.0.1 and a named instance is resolved to its TCP port here (the driver's own look-up
/// would take 16 seconds to give up); the Windows driver gets the data source unchanged, since a local
/// instance may only be reachable through shared memory. Throws keplo::Error for a malformed data
/// source or an instance that cannot be found.
OdbcServer ResolveServer(OdbcDriverKind kind, std::string_view dataSource);

/// Opens a connection for the fragments with the login time-out of kConnectTimeoutSeconds. Throws
/// keplo::Error (OdbcError for the driver's own failures).
OdbcConnection OpenSqlConnection(const ConnectionFragments& fragments);

}  // namespace keplo::sqlprov
