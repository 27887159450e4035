#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Socket.h"

namespace keplo::sqlengine {

/// Message types of the tabular data stream.
enum class TdsType : uint8_t {
    SqlBatch = 0x01,
    Rpc = 0x03,
    Reply = 0x04,
    Attention = 0x06,
    Login7 = 0x10,
    Sspi = 0x11,
    PreLogin = 0x12,
};

struct TdsMessage {
    TdsType type{};
    std::vector<uint8_t> payload;
};

/// Packet framing on one client connection: joins packets up to end-of-message on input and splits
/// replies at the negotiated packet size on output. Packet ids and SPIDs from the client are not
/// checked (some clients send the same id on every packet).
class TdsConnection {
  public:
    static constexpr std::size_t kMaxMessage = 16u << 20;

    explicit TdsConnection(Socket socket) : socket_(std::move(socket)) {}

    const Socket& Sock() const { return socket_; }

    /// The next complete message; nullopt when the client has gone or broke the framing.
    std::optional<TdsMessage> Read();
    /// Sends one reply message, split into packets; false when the client has gone.
    [[nodiscard]] bool Write(const std::vector<uint8_t>& payload);

    /// Packet size for replies, from the login (clamped to what the protocol allows).
    void SetPacketSize(uint32_t size);
    uint32_t PacketSize() const { return packetSize_; }

  private:
    Socket socket_;
    uint32_t packetSize_ = 4096;
};

}  // namespace keplo::sqlengine
