/*
 * Frames messages on one client socket using an 8-byte packet header. Read joins packet bodies
 * until one carries the end-of-message bit, and Write cuts a reply into packets no longer than the
 * size set by SetPacketSize.
 */
#include "TdsConnection.h"

#include <algorithm>

namespace keplo::sqlengine {
namespace {

constexpr std::size_t kHeader = 8;
constexpr uint8_t kEndOfMessage = 0x01;

}  // namespace

std::optional<TdsMessage> TdsConnection::Read() {
    TdsMessage msg;
    for (bool first = true;; first = false) {
        uint8_t h[kHeader];
        if (!socket_.ReadExact(h, kHeader))
            return std::nullopt;
        // The length is big-endian and counts the header: bytes 00 2F give 47, so a 39-byte body.
        const std::size_t length = (static_cast<std::size_t>(h[2]) << 8) | h[3];
        if (length < kHeader)
            return std::nullopt;
        if (first)
            msg.type = static_cast<TdsType>(h[0]);
        const std::size_t body = length - kHeader;
        // Written as a subtraction so it cannot overflow, since the joined payload never passes
        // kMaxMessage.
        if (body > kMaxMessage - msg.payload.size())
            return std::nullopt;
        const std::size_t at = msg.payload.size();
        msg.payload.resize(at + body);
        if (body > 0 && !socket_.ReadExact(msg.payload.data() + at, body))
            return std::nullopt;
        if (h[1] & kEndOfMessage)
            return msg;
    }
}

bool TdsConnection::Write(const std::vector<uint8_t>& payload) {
    const std::size_t chunk = packetSize_ - kHeader;
    std::vector<uint8_t> packet;
    uint8_t packetId = 1;
    std::size_t pos = 0;
    // A do-while, so an empty payload still sends one header-only packet marked end-of-message.
    // With 4096-byte packets, a 5000-byte reply goes out as 4088 bytes with id 1, then 912 bytes
    // with id 2 and the end bit.
    do {
        const std::size_t n = std::min(chunk, payload.size() - pos);
        const bool last = pos + n == payload.size();
        const std::size_t length = n + kHeader;
        packet.assign({static_cast<uint8_t>(TdsType::Reply), static_cast<uint8_t>(last ? kEndOfMessage : 0),
                       static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0, 0, packetId++, 0});
        packet.insert(packet.end(), payload.begin() + static_cast<std::ptrdiff_t>(pos),
                      payload.begin() + static_cast<std::ptrdiff_t>(pos + n));
        if (!socket_.WriteAll(packet.data(), packet.size()))
            return false;
        pos += n;
    } while (pos < payload.size());
    return true;
}

void TdsConnection::SetPacketSize(uint32_t size) {
    if (size == 0)
        return;  // 0 asks for the server's default
    // Out-of-range sizes move to the nearest bound, so 100 becomes 512.
    packetSize_ = std::clamp<uint32_t>(size, 512, 32767);
}

}  // namespace keplo::sqlengine
