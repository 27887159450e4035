// Winsock first: the other headers build on it.
#include <winsock2.h>

#include <mswsock.h>
#include <ws2tcpip.h>

#include <chrono>
#include <mutex>
#include <utility>

#include "platform/Error.h"
#include "platform/UdpSocket.h"

namespace keplo::platform {
namespace {

// Runs WSAStartup for version 2.2 once per process, even when several threads reach it together.
// ResolveIpv4 and the constructor call it before their first Winsock call.
void EnsureWinsock() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    });
}

sockaddr_in ToSockaddr(const Ipv4Endpoint& e) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(e.address);
    sa.sin_port = htons(e.port);
    return sa;
}

}  // namespace

std::optional<uint32_t> ResolveIpv4(std::string_view host) {
    EnsureWinsock();
    const std::string name(host);
    in_addr numeric{};
    if (::inet_pton(AF_INET, name.c_str(), &numeric) == 1)
        return ntohl(numeric.s_addr);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || !list)
        return std::nullopt;
    // Only the first address is used, and it is read before the list is freed.
    const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(list);
    return address;
}

std::string FormatIpv4(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

UdpSocket::UdpSocket() : socket_(INVALID_SOCKET) {
    EnsureWinsock();
    socket_ = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (socket_ == INVALID_SOCKET)
        throw Error("Unable to create a UDP socket", "", "Winsock error " + std::to_string(::WSAGetLastError()));
    // Without this, a port-unreachable answer to an earlier send fails the next receive.
    BOOL report = FALSE;
    // The result of this control call is ignored. Receive also loops past WSAECONNRESET, so the
    // stale error is skipped either way.
    DWORD returned = 0;
    ::WSAIoctl(socket_, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
}

UdpSocket::~UdpSocket() {
    Close();
}

// The source is left holding INVALID_SOCKET, so its destructor's Close does nothing.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept : socket_(std::exchange(other.socket_, INVALID_SOCKET)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // Without this check, Close would shut the socket that is about to be taken over.
    if (this != &other) {
        Close();
        socket_ = std::exchange(other.socket_, INVALID_SOCKET);
    }
    return *this;
}

void UdpSocket::Close() noexcept {
    if (socket_ != INVALID_SOCKET)
        ::closesocket(socket_);
    // A second Close finds INVALID_SOCKET and leaves the handle alone.
    socket_ = INVALID_SOCKET;
}

void UdpSocket::Bind(const Ipv4Endpoint& local) {
    const sockaddr_in sa = ToSockaddr(local);
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0)
        throw Error("Unable to bind a UDP socket", FormatIpv4(local.address) + ":" + std::to_string(local.port),
                    "Winsock error " + std::to_string(::WSAGetLastError()));
}

Ipv4Endpoint UdpSocket::LocalEndpoint() const {
    sockaddr_in sa{};
    int len = sizeof sa;
    // If the query fails, the result is a value-initialized endpoint.
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return {};
    return {ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)};
}

// Without this option, sends to a broadcast address are refused. The result of setsockopt is
// ignored.
void UdpSocket::EnableBroadcast() {
    const BOOL on = TRUE;
    ::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
}

bool UdpSocket::SendTo(const Ipv4Endpoint& to, const void* data, std::size_t size) {
    const sockaddr_in sa = ToSockaddr(to);
    const int sent = ::sendto(socket_, static_cast<const char*>(data), static_cast<int>(size), 0,
                              reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    // Both a partial send and SOCKET_ERROR (-1) give false.
    return sent == static_cast<int>(size);
}

std::optional<Datagram> UdpSocket::Receive(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // A negative timeout counts as zero, which means one poll that does not wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // The remaining time is recomputed on each pass, so a reset-and-retry does not extend the
        // total wait. Rounding up keeps 0.4 ms as 1 ms instead of 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        WSAPOLLFD pfd{socket_, POLLRDNORM, 0};
        const int ready = ::WSAPoll(&pfd, 1, left > 0 ? static_cast<int>(left) : 0);
        // Zero means the wait timed out and a negative value means the poll failed; both return
        // nothing.
        if (ready <= 0)
            return std::nullopt;
        Datagram d;
        // 65536 bytes holds any UDP payload, so a datagram is never truncated.
        d.bytes.resize(65536);
        sockaddr_in from{};
        int fromLen = sizeof from;
        const int n = ::recvfrom(socket_, reinterpret_cast<char*>(d.bytes.data()), static_cast<int>(d.bytes.size()), 0,
                                 reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n == SOCKET_ERROR) {
            // This is a leftover reset from an earlier send. The loop polls again within the same
            // deadline.
            if (::WSAGetLastError() == WSAECONNRESET)
                continue;
            return std::nullopt;
        }
        // The buffer shrinks to the received length, so a 12-byte datagram gives 12 bytes.
        d.bytes.resize(static_cast<std::size_t>(n));
        d.from = {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
        return d;
    }
}

}  // namespace keplo::platform
