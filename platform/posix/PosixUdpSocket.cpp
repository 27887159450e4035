/*
 * Implements the platform's UDP socket and IPv4 helpers on POSIX sockets. In this file an
 * Ipv4Endpoint holds its address in host byte order: ResolveIpv4 and the receive path convert with
 * ntohl, and ToSockaddr converts back with htonl. Creating or binding a socket throws Error, while
 * sending and receiving report failure through their return values.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/Error.h"
#include "platform/UdpSocket.h"

namespace keplo::platform {
namespace {

sockaddr_in ToSockaddr(const Ipv4Endpoint& e) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(e.address);
    sa.sin_port = htons(e.port);
    return sa;
}

}  // namespace

std::optional<uint32_t> ResolveIpv4(std::string_view host) {
    const std::string name(host);
    in_addr numeric{};
    // A dotted numeric address is converted directly, with no resolver lookup.
    if (::inet_pton(AF_INET, name.c_str(), &numeric) == 1)
        return ntohl(numeric.s_addr);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || !list)
        return std::nullopt;
    const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(list);
    return address;
}

std::string FormatIpv4(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

UdpSocket::UdpSocket() {
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        throw Error("Unable to create a UDP socket", "", std::strerror(errno));
}

UdpSocket::~UdpSocket() {
    Close();
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : socket_(std::exchange(other.socket_, -1)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        socket_ = std::exchange(other.socket_, -1);
    }
    return *this;
}

// Leaves -1 behind, so a second call, or the destructor of a moved-from socket, does nothing.
void UdpSocket::Close() noexcept {
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
}

void UdpSocket::Bind(const Ipv4Endpoint& local) {
    const sockaddr_in sa = ToSockaddr(local);
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0)
        throw Error("Unable to bind a UDP socket", FormatIpv4(local.address) + ":" + std::to_string(local.port),
                    std::strerror(errno));
}

Ipv4Endpoint UdpSocket::LocalEndpoint() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return {};
    return {ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)};
}

void UdpSocket::EnableBroadcast() {
    const int on = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
}

bool UdpSocket::SendTo(const Ipv4Endpoint& to, const void* data, std::size_t size) {
    const sockaddr_in sa = ToSockaddr(to);
    const ssize_t sent = ::sendto(socket_, data, size, 0, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    // True only when the whole datagram went out. A partial or failed send gives false.
    return sent == static_cast<ssize_t>(size);
}

std::optional<Datagram> UdpSocket::Receive(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so retries after EINTR or ECONNREFUSED wait only for the time
    // left. A negative timeout polls once without waiting.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // Rounding up keeps a remainder such as 0.3 ms from turning into a zero-length poll before
        // the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd pfd{socket_, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        Datagram d;
        // 65536 bytes hold any UDP datagram. The buffer is then shrunk to the received length,
        // which is 0 for an empty datagram.
        d.bytes.resize(65536);
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n =
            ::recvfrom(socket_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            // A port-unreachable report from an earlier send is not a datagram: keep waiting.
            if (errno == EINTR || errno == ECONNREFUSED)
                continue;
            return std::nullopt;
        }
        d.bytes.resize(static_cast<std::size_t>(n));
        d.from = {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
        return d;
    }
}

}  // namespace keplo::platform
