/*
 * Wraps POSIX TCP sockets for the platform's TcpSocket and TcpListener and reports failures by
 * throwing SocketError, which carries the errno and its strerror text. Connect runs a non-blocking
 * connect bounded by poll, then puts the socket back in blocking mode, so later sends block and
 * reads wait through WaitReady. Each type owns one descriptor, hands it over on move by leaving
 * kInvalid behind, and closes it in its destructor. In this file an endpoint carries its IPv4
 * address in network byte order, as getaddrinfo and LoopbackIpv4 give it, and ToSockaddr copies it
 * unchanged.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Socket.h"

namespace keplo::platform {
namespace {

// Makes strerror's text end in a period, so "Connection refused" becomes "Connection refused.".
std::string Describe(int err) {
    std::string text = std::strerror(err);
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

[[noreturn]] void Fail(int err) {
    throw SocketError(err, Describe(err));
}

// Waits until the descriptor is ready for `events`; false on time-out. timeoutMs <= 0 waits for ever.
bool WaitReady(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        // A signal that interrupts poll restarts the wait with the full timeout, not the time
        // left.
        const int r = ::poll(&p, 1, timeoutMs > 0 ? timeoutMs : -1);
        if (r > 0)
            return true;
        if (r == 0)
            return false;
        if (errno != EINTR)
            Fail(errno);
    }
}

void SetNonBlocking(int fd, bool on) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0)
        Fail(errno);
}

sockaddr_in ToSockaddr(const Ipv4Endpoint& e) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(e.port);
    sa.sin_addr.s_addr = e.address;
    return sa;
}

}  // namespace

Ipv4Endpoint ResolveIpv4(const std::string& host, uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int r = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (r != 0 || list == nullptr) {
        if (r == EAI_SYSTEM)
            Fail(errno);
        // A lookup that succeeds but yields no address is reported as not found. Other resolver
        // errors keep their EAI code but carry the host-unreachable text.
        const bool notFound = r == EAI_NONAME || r == EAI_NODATA || r == EAI_FAIL || r == 0;
        throw SocketError(r, notFound ? "Host not found." : Describe(EHOSTUNREACH));
    }
    Ipv4Endpoint e;
    // Only the first address in the list is used, and it stays in network byte order.
    e.address = reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr.s_addr;
    e.port = port;
    ::freeaddrinfo(list);
    return e;
}

uint32_t LoopbackIpv4() {
    return htonl(INADDR_LOOPBACK);
}

// --- TcpSocket ------------------------------------------------------------------------------------

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : handle_(std::exchange(other.handle_, kInvalid)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kInvalid);
    }
    return *this;
}

TcpSocket::~TcpSocket() {
    Close();
}

TcpSocket TcpSocket::Connect(const Ipv4Endpoint& to, int timeoutMs) {
    // The descriptor is wrapped at once, so any Fail below closes it through the destructor.
    TcpSocket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.IsOpen())
        Fail(errno);
    const int one = 1;
    ::setsockopt(s.handle_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const sockaddr_in sa = ToSockaddr(to);
    SetNonBlocking(s.handle_, true);
    // In non-blocking mode connect normally returns EINPROGRESS, and an EINTR connect also carries
    // on in the background. Completion is then signalled as writability, and SO_ERROR tells
    // whether it worked, for example ECONNREFUSED.
    if (::connect(s.handle_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        if (errno != EINPROGRESS && errno != EINTR)
            Fail(errno);
        if (!WaitReady(s.handle_, POLLOUT, timeoutMs))
            Fail(ETIMEDOUT);
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(s.handle_, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            Fail(errno);
        if (err != 0)
            Fail(err);
    }
    SetNonBlocking(s.handle_, false);
    return s;
}

bool TcpSocket::IsOpen() const {
    return handle_ != kInvalid;
}

void TcpSocket::SendAll(const void* data, std::size_t n) {
    if (!IsOpen())
        Fail(ENOTCONN);
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        // send may write only part of the buffer, so the loop advances by what was sent.
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE.
        const ssize_t r = ::send(handle_, p, n, MSG_NOSIGNAL);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        p += r;
        n -= static_cast<std::size_t>(r);
    }
}

std::size_t TcpSocket::Receive(void* buf, std::size_t n, int timeoutMs) {
    if (!IsOpen())
        Fail(ENOTCONN);
    // Returns 0 once the peer has closed its side. Otherwise it returns at most n bytes, possibly
    // fewer than the peer sent in one SendAll.
    if (!WaitReady(handle_, POLLIN, timeoutMs))
        Fail(ETIMEDOUT);
    for (;;) {
        const ssize_t r = ::recv(handle_, buf, n, 0);
        if (r >= 0)
            return static_cast<std::size_t>(r);
        if (errno != EINTR)
            Fail(errno);
    }
}

void TcpSocket::ShutdownSend() {
    if (IsOpen())
        ::shutdown(handle_, SHUT_WR);
}

void TcpSocket::Close(bool abort) {
    if (!IsOpen())
        return;
    // A zero-second linger makes close discard unsent data and reset the connection instead of
    // shutting it down gracefully.
    if (abort) {
        const linger l{1, 0};
        ::setsockopt(handle_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(std::exchange(handle_, kInvalid));
}

// --- TcpListener ----------------------------------------------------------------------------------

TcpListener::TcpListener(TcpListener&& other) noexcept
    : handle_(std::exchange(other.handle_, TcpSocket::kInvalid)), port_(other.port_) {}

TcpListener& TcpListener::operator=(TcpListener&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, TcpSocket::kInvalid);
        port_ = other.port_;
    }
    return *this;
}

TcpListener::~TcpListener() {
    Close();
}

TcpListener TcpListener::ListenLoopback(uint16_t port) {
    TcpListener l;
    l.handle_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!l.IsOpen())
        Fail(errno);
    // SO_REUSEADDR lets the port be bound again while earlier connections on it are still in
    // TIME_WAIT.
    const int one = 1;
    ::setsockopt(l.handle_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa = ToSockaddr({LoopbackIpv4(), port});
    if (::bind(l.handle_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        Fail(errno);
    if (::listen(l.handle_, 64) != 0)
        Fail(errno);
    // Port 0 asks the kernel for any free port, so the port actually bound has to be read back
    // into port_.
    socklen_t len = sizeof sa;
    if (::getsockname(l.handle_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        Fail(errno);
    l.port_ = ntohs(sa.sin_port);
    return l;
}

bool TcpListener::IsOpen() const {
    return handle_ != TcpSocket::kInvalid;
}

uint16_t TcpListener::Port() const {
    return port_;
}

bool TcpListener::Accept(TcpSocket& out, int timeoutMs) {
    // False covers a closed listener, a timeout and a failed accept alike. On success `out` is
    // move-assigned, which closes any socket it held before.
    if (!IsOpen() || !WaitReady(handle_, POLLIN, timeoutMs))
        return false;
    const int fd = ::accept4(handle_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    out = TcpSocket(fd);
    return true;
}

void TcpListener::Close() {
    if (IsOpen())
        ::close(std::exchange(handle_, TcpSocket::kInvalid));
}

uint16_t FindFreeLoopbackPort() {
    // The temporary listener is closed on return, so the port is free again but not reserved.
    return TcpListener::ListenLoopback(0).Port();
}

}  // namespace keplo::platform
