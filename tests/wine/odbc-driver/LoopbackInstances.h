#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sqlprov/ConnectionFragments.h"

/// Where FreeTDS is sent for a data source of the Windows build, as the Windows driver would find it.
namespace keplo::winetest {

/// Whether a data source's host is this machine: 127.0.0.1, "localhost", or the machine's name
/// (`machineName`, as gethostname gives it; its first label is enough), letter case aside. Instance
/// look-ups answer with the machine's name, so a discovered server names its host that way.
bool IsThisMachine(std::string_view host, std::string_view machineName);

/// The explicit host and port of a data source on this machine (`machineName`): "host,port" as written,
/// "host\instance" through an instance look-up on 127.0.0.1 at `ssrpPort`, "host" on 1433, always on
/// 127.0.0.1. Only this machine is ever asked: nothing for another host, or an instance that does not
/// answer.
std::optional<sqlprov::OdbcServer> ResolveOnLoopback(const sqlprov::DataSourceAddress& address,
                                                     std::string_view machineName, uint16_t ssrpPort);

}  // namespace keplo::winetest
