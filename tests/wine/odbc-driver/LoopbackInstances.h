#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sqlprov/ConnectionFragments.h"

/// Where FreeTDS is sent for a data source of the Windows build, as the Windows driver would find it.
namespace keplo::winetest {

/// The explicit host and port of a data source on this machine: "host,port" as written, "host\instance"
/// through an instance look-up on 127.0.0.1 at `ssrpPort`, "host" on 1433. Only this machine is ever
/// asked: nothing for an instance on another host, or an instance that does not answer.
std::optional<sqlprov::OdbcServer> ResolveOnLoopback(const sqlprov::DataSourceAddress& address, uint16_t ssrpPort);

}  // namespace keplo::winetest
