#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace keplo::sqlengine {

/// The answer to a client's PRELOGIN: server version 11.0.2100, encryption not supported (so the
/// client goes on with a plain login), instance accepted, MARS off. Throws ProtocolError when the
/// request's option table is malformed.
std::vector<uint8_t> BuildPreLoginReply(std::span<const uint8_t> request);

}  // namespace keplo::sqlengine
