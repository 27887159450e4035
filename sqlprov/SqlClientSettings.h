#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/UdpSocket.h"

namespace keplo::sqlprov {

/// How the database client finds servers. The defaults fit an installed system; tests and the demo
/// point the look-ups at a stand-in engine's own UDP port.
struct SqlClientSettings {
    /// UDP port of the instance resolver (the engine's browser service).
    uint16_t ssrpPort = 1434;
    /// Where server discovery asks. Unset means the default: this machine's resolver (127.0.0.1 at
    /// ssrpPort) on POSIX, the local network's broadcast address at ssrpPort on Windows. An empty list asks
    /// nobody.
    std::optional<std::vector<platform::Ipv4Endpoint>> discoveryTargets;
    /// How long discovery collects answers when not every target has answered.
    int discoveryWaitMs = 2000;
    /// How long each statement of the login creation and attachment may run. Attaching a large database
    /// on a slow disk takes a while, but a server that stops answering must not hold the installation
    /// for good: past this the statement fails like any other.
    int attachCommandTimeoutSeconds = 600;
};

/// The settings the environment asks for, given the values of KEPLO_SSRP_PORT and
/// KEPLO_DISCOVERY_TARGETS (null when unset). The port is taken when it is a valid port. The targets are
/// "ADDRESS[:PORT]" items separated by commas, the address as four decimal numbers, a missing port being
/// the resolver port; a text that is not exactly that gives an empty list, never the default, so that a
/// mistyped value cannot fall back to a broadcast.
SqlClientSettings ClientSettingsFrom(const char* ssrpPort, const char* discoveryTargets);

/// The settings in force. The first call takes them from the environment (ClientSettingsFrom).
SqlClientSettings CurrentClientSettings();
/// The discovery targets of the settings, with the default applied.
std::vector<platform::Ipv4Endpoint> DiscoveryTargets(const SqlClientSettings& settings);

/// Replaces the settings for the lifetime of the guard (tests), restoring the previous ones afterwards.
class ScopedClientSettings {
  public:
    explicit ScopedClientSettings(SqlClientSettings settings);
    ~ScopedClientSettings();
    ScopedClientSettings(const ScopedClientSettings&) = delete;
    ScopedClientSettings& operator=(const ScopedClientSettings&) = delete;

  private:
    SqlClientSettings previous_;
};

}  // namespace keplo::sqlprov
