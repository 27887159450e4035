#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keplo::platform {

/// An IPv4 address and port, both in host byte order.
struct Ipv4Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;
    bool operator==(const Ipv4Endpoint&) const = default;
};

inline constexpr uint32_t kIpv4Loopback = 0x7F000001;   // 127.0.0.1
inline constexpr uint32_t kIpv4Broadcast = 0xFFFFFFFF;  // 255.255.255.255

/// The IPv4 address of a host name or dotted address; nothing when it cannot be resolved.
std::optional<uint32_t> ResolveIpv4(std::string_view host);
/// Dotted form of an address ("127.0.0.1").
std::string FormatIpv4(uint32_t address);

/// One received datagram and where it came from.
struct Datagram {
    Ipv4Endpoint from;
    std::vector<uint8_t> bytes;
};

/// A UDP socket on an ephemeral local port, closed by the destructor. Construction throws keplo::Error
/// when the host refuses a socket.
class UdpSocket {
  public:
    UdpSocket();
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    /// Binds to a local address (port 0: a free port chosen by the host). Throws keplo::Error.
    void Bind(const Ipv4Endpoint& local);
    /// The local address the socket is bound to (after Bind or a first send).
    Ipv4Endpoint LocalEndpoint() const;
    /// Allows sending to the broadcast address.
    void EnableBroadcast();
    /// Sends one datagram; false when the host refused it.
    [[nodiscard]] bool SendTo(const Ipv4Endpoint& to, const void* data, std::size_t size);
    /// Waits at most timeoutMs for one datagram; nothing on time-out or error.
    std::optional<Datagram> Receive(int timeoutMs);

  private:
    void Close() noexcept;
#ifdef _WIN32
    uintptr_t socket_;
#else
    int socket_ = -1;
#endif
};

}  // namespace keplo::platform
