#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The server half of the NTLM message exchange, as far as an integrated login on loopback needs it.
// The stand-in identifies the caller by the kernel's owner of the client socket, not by the NTLM
// response, so the response is read for its names only and never verified.
namespace keplo::sqlengine::ntlm {

/// The names an AUTHENTICATE message carries.
struct Identity {
    std::string domain;
    std::string user;
    std::string workstation;
};

/// True when the blob is an NTLMSSP NEGOTIATE message (type 1).
bool IsNegotiate(std::span<const uint8_t> blob);

/// A CHALLENGE message (type 2) naming `target` as domain and computer, with the given server challenge.
std::vector<uint8_t> BuildChallenge(const std::string& target, const std::array<uint8_t, 8>& serverChallenge);

/// The names of an AUTHENTICATE message (type 3). Throws ProtocolError when it is not one or is malformed.
Identity ParseAuthenticate(std::span<const uint8_t> blob);

}  // namespace keplo::sqlengine::ntlm
