#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/UdpSocket.h"
#include "sqlprov/SsrpProtocol.h"

namespace keplo::sqlprov {

/// The TCP port of a named instance, asked of the resolver at `resolver`: the question is repeated every
/// second until an answer names the instance (case-insensitively) or `budgetMs` has passed. Nothing when
/// no answer came, or the instance does not listen on TCP.
std::optional<uint16_t> LookupInstancePort(const platform::Ipv4Endpoint& resolver, std::string_view instanceName,
                                           int budgetMs);

/// Asks every target for its instances and returns the records grouped by target, in target order and,
/// within a target, in the order of the answer. A broadcast target collects every answer in arrival
/// order. Collecting ends when every other target has answered, or after `waitMs`.
std::vector<SsrpInstance> EnumerateInstances(const std::vector<platform::Ipv4Endpoint>& targets, int waitMs);

}  // namespace keplo::sqlprov
