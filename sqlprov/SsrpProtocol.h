#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The engine's instance resolution protocol over UDP: one-byte request codes, and answers made of
/// "key;value;...;;" records describing the instances of one machine.
namespace keplo::sqlprov {

/// One instance record of an answer.
struct SsrpInstance {
    std::string serverName;
    std::string instanceName;
    std::string version;
    std::optional<uint16_t> tcpPort;  ///< absent when the instance does not listen on TCP

    /// The name a user types to reach it: "server\instance", or "server" for the default instance.
    std::string DisplayName() const;
};

/// Asks one machine for one instance (CLNT_UCAST_INST).
std::vector<uint8_t> SsrpInstanceRequest(std::string_view instanceName);
/// Asks for every instance: one machine (CLNT_UCAST_EX), or all that hear a broadcast (CLNT_BCAST_EX).
std::vector<uint8_t> SsrpEnumerationRequest(bool broadcast);

/// The records of an answer (SVR_RESP, a little-endian 16-bit size, then the text); nothing when the
/// datagram is not a well-formed answer.
std::optional<std::vector<SsrpInstance>> ParseSsrpResponse(std::span<const uint8_t> datagram);

}  // namespace keplo::sqlprov
