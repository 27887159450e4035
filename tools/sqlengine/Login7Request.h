#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace keplo::sqlengine {

/// The fields of a LOGIN7 message the engine uses. The password arrives obfuscated and is decoded here.
struct Login7Request {
    uint32_t tdsVersion = 0;
    uint32_t packetSize = 0;
    bool integratedSecurity = false;  ///< the client asks for a Windows (SSPI) login
    std::string hostName;
    std::string userName;
    std::string password;
    std::string appName;
    std::string serverName;
    std::string language;
    std::string database;
    std::vector<uint8_t> sspi;  ///< the first security token of an integrated login

    /// Throws ProtocolError when the fixed part is short or a field lies outside the message.
    static Login7Request Parse(std::span<const uint8_t> payload);
};

/// Reverses the password obfuscation: XOR 0xA5, then swap the two nibbles of every byte.
std::vector<uint8_t> DecodeLoginPassword(std::span<const uint8_t> obfuscated);

}  // namespace keplo::sqlengine
