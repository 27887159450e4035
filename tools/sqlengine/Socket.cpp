/*
 * Wraps a POSIX socket descriptor as a move-only owner that closes it exactly once. Bound creates
 * and binds a loopback socket; ListenTcp and BindUdp then finish it for TCP or UDP. Accept
 * produces connected sockets, which ReadExact and WriteAll serve with full-length loops. Shutdown
 * wakes blocked threads without freeing the descriptor, and the descriptor is closed only by Close
 * or the destructor.
 */
#include "Socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/Error.h"

namespace keplo::sqlengine {
namespace {

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Every descriptor gets SOCK_CLOEXEC, so programs started by exec do not inherit it. If bind
// fails, the exception unwinds `s`, and its destructor closes the descriptor.
Socket Bound(int type, uint16_t port) {
    Socket s(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    const std::string where = "127.0.0.1:" + std::to_string(port);
    if (!s.IsOpen())
        throw Error("Cannot create a socket for", where, std::strerror(errno));
    const int one = 1;
    // Only the TCP listener may bind a port still held by old connections from an earlier run.
    if (type == SOCK_STREAM)
        ::setsockopt(s.Fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in addr = Loopback(port);
    if (::bind(s.Fd(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        throw Error("Cannot bind", where, std::strerror(errno));
    }
    return s;
}

// Gives 0 when the lookup fails, for example the peer of a socket that is not connected.
uint16_t PortOf(int fd, bool peer) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    const int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                       : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return r == 0 ? ntohs(addr.sin_port) : 0;
}

}  // namespace

// The source is left at -1, so its destructor closes nothing.
Socket::Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    // The self-check keeps the object from closing its own descriptor.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Socket::~Socket() {
    Close();
}

void Socket::Close() {
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

Socket Socket::ListenTcp(uint16_t port) {
    Socket s = Bound(SOCK_STREAM, port);
    if (::listen(s.Fd(), 64) != 0)
        throw Error("Cannot listen on", "127.0.0.1", std::strerror(errno));
    return s;
}

Socket Socket::BindUdp(uint16_t port) {
    return Bound(SOCK_DGRAM, port);
}

uint16_t Socket::LocalPort() const {
    return PortOf(fd_, false);
}

uint16_t Socket::PeerPort() const {
    return PortOf(fd_, true);
}

std::optional<Socket> Socket::Accept() const {
    // Any failure gives nullopt, including an interrupted call or a listener that was shut down.
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return Socket(fd);
}

bool Socket::ReadExact(void* buf, std::size_t n) const {
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        const ssize_t r = ::recv(fd_, p, n, 0);
        // A call interrupted by a signal is retried. A return of 0, meaning the peer closed, or
        // any other error gives false. Partial reads keep the loop going.
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

bool Socket::WriteAll(const void* buf, std::size_t n) const {
    const auto* p = static_cast<const char*>(buf);
    while (n > 0) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE, which would end the process.
        const ssize_t r = ::send(fd_, p, n, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

void Socket::Shutdown() const {
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

}  // namespace keplo::sqlengine
