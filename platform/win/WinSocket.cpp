// Winsock first: windows.h would otherwise bring in the old winsock.h.
#include <winsock2.h>

#include <windows.h>
#include <ws2tcpip.h>

#include <utility>

#include "platform/Socket.h"

namespace keplo::platform {
namespace {

// Winsock is started once for the process and never stopped (the process ends first).
void EnsureStarted() {
    // A function-local static runs its initialiser once, even with concurrent first calls. A
    // failed start is never retried, and later socket calls then fail with their own errors.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

// Gives fixed English texts for common connection errors. Other errors take the system message,
// with trailing CR, LF and spaces removed and a final period added, unless the text turns out
// blank.
std::string Describe(int err) {
    switch (err) {
        case WSAECONNREFUSED:
            return "Connection refused.";
        case WSAETIMEDOUT:
            return "Connection timed out.";
        case WSAHOST_NOT_FOUND:
            return "Host not found.";
        case WSAECONNRESET:
            return "Connection reset by peer.";
        case WSAECONNABORTED:
            return "Software caused connection abort.";
        case WSAENETUNREACH:
            return "Network is unreachable.";
        case WSAEHOSTUNREACH:
            return "No route to host.";
        case WSAENOTCONN:
            return "Socket is not connected.";
        default:
            break;
    }
    char* text = nullptr;
    // ALLOCATE_BUFFER makes the call store a LocalAlloc'd pointer into text, hence the cast of
    // &text; text stays null on failure.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(err), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string s = text ? text : "Unknown error";
    if (text)
        LocalFree(text);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    if (!s.empty() && s.back() != '.')
        s += '.';
    return s;
}

[[noreturn]] void Fail(int err) {
    throw SocketError(err, Describe(err));
}

// Waits until the socket is readable (or, with write, connected); false on time-out.
bool WaitReady(SOCKET s, bool write, int timeoutMs) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(s, &failed);
    // Splits milliseconds into seconds and microseconds: 2500 gives 2 s and 500000 µs.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // Winsock ignores the first argument. When waiting on a connect, the exception set reports one
    // that failed. A timeoutMs of 0 or below passes null, which waits without limit.
    const int r = select(0, write ? nullptr : &set, write ? &set : nullptr, write ? &failed : nullptr,
                         timeoutMs > 0 ? &tv : nullptr);
    if (r == SOCKET_ERROR)
        Fail(WSAGetLastError());
    // r is the number of ready sockets, and 0 means the time-out passed. A failed connect also
    // returns true, so the caller reads SO_ERROR to tell success from failure.
    return r > 0;
}

sockaddr_in ToSockaddr(const Ipv4Endpoint& e) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(e.port);
    // address is already in network order, as ResolveIpv4 and LoopbackIpv4 produce it.
    sa.sin_addr.s_addr = e.address;
    return sa;
}

}  // namespace

Ipv4Endpoint ResolveIpv4(const std::string& host, uint16_t port) {
    EnsureStarted();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // getaddrinfo returns a WSA error code itself, which Fail turns into a message. The hints
    // restrict the results to IPv4 stream addresses.
    const int r = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (r != 0 || list == nullptr)
        Fail(r != 0 ? r : WSAHOST_NOT_FOUND);
    Ipv4Endpoint e;
    // Only the first address is used. No service is given, so the port comes from the argument.
    e.address = reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr.s_addr;
    e.port = port;
    freeaddrinfo(list);
    return e;
}

uint32_t LoopbackIpv4() {
    return htonl(INADDR_LOOPBACK);
}

// --- TcpSocket ------------------------------------------------------------------------------------

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : handle_(std::exchange(other.handle_, kInvalid)) {}

// A self-move does nothing. Otherwise the current socket is closed before the other's is taken,
// and the other is left invalid so its destructor does nothing.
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

// The socket is non-blocking only during connect, so the wait can be bounded by timeoutMs; then it
// is set back to blocking. If any Fail throws, the local s closes the handle as it unwinds.
TcpSocket TcpSocket::Connect(const Ipv4Endpoint& to, int timeoutMs) {
    EnsureStarted();
    TcpSocket s(static_cast<Handle>(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
    if (!s.IsOpen())
        Fail(WSAGetLastError());
    const SOCKET h = static_cast<SOCKET>(s.handle_);
    const BOOL one = TRUE;
    // TCP_NODELAY turns off Nagle's algorithm, so small writes go out at once.
    setsockopt(h, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    u_long nonBlocking = 1;
    ioctlsocket(h, FIONBIO, &nonBlocking);
    const sockaddr_in sa = ToSockaddr(to);
    if (connect(h, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == SOCKET_ERROR) {
        const int err = WSAGetLastError();
        // WSAEWOULDBLOCK is the normal result while a non-blocking connect is still in progress;
        // any other error is an immediate failure.
        if (err != WSAEWOULDBLOCK)
            Fail(err);
        if (!WaitReady(h, true, timeoutMs))
            Fail(WSAETIMEDOUT);
        int soError = 0;
        int len = sizeof soError;
        // Once select reports the socket ready, SO_ERROR holds the connect's outcome, such as
        // WSAECONNREFUSED; 0 means connected.
        getsockopt(h, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len);
        if (soError != 0)
            Fail(soError);
    }
    nonBlocking = 0;
    ioctlsocket(h, FIONBIO, &nonBlocking);
    return s;
}

bool TcpSocket::IsOpen() const {
    return handle_ != kInvalid;
}

void TcpSocket::SendAll(const void* data, std::size_t n) {
    if (!IsOpen())
        Fail(WSAENOTCONN);
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        // send takes an int length, so each call sends at most 1 << 30 bytes. send may accept
        // fewer bytes than asked, so the loop advances by r.
        const int chunk = static_cast<int>(n > 1 << 30 ? 1 << 30 : n);
        const int r = send(static_cast<SOCKET>(handle_), p, chunk, 0);
        if (r == SOCKET_ERROR)
            Fail(WSAGetLastError());
        p += r;
        n -= static_cast<std::size_t>(r);
    }
}

std::size_t TcpSocket::Receive(void* buf, std::size_t n, int timeoutMs) {
    if (!IsOpen())
        Fail(WSAENOTCONN);
    if (!WaitReady(static_cast<SOCKET>(handle_), false, timeoutMs))
        Fail(WSAETIMEDOUT);
    const int chunk = static_cast<int>(n > 1 << 30 ? 1 << 30 : n);
    // A single recv may return fewer than n bytes, and 0 means the peer has closed its sending
    // side.
    const int r = recv(static_cast<SOCKET>(handle_), static_cast<char*>(buf), chunk, 0);
    if (r == SOCKET_ERROR)
        Fail(WSAGetLastError());
    return static_cast<std::size_t>(r);
}

void TcpSocket::ShutdownSend() {
    // Sends a FIN so the peer's recv returns 0, while this side can still receive.
    if (IsOpen())
        shutdown(static_cast<SOCKET>(handle_), SD_SEND);
}

void TcpSocket::Close(bool abort) {
    if (!IsOpen())
        return;
    // The handle is cleared before closing, so a second Close does nothing.
    const SOCKET h = static_cast<SOCKET>(std::exchange(handle_, kInvalid));
    if (abort) {
        const linger l{1, 0};
        // A zero linger time makes closesocket reset the connection and discard any unsent data
        // instead of closing gracefully.
        setsockopt(h, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
    }
    closesocket(h);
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
    EnsureStarted();
    TcpListener l;
    l.handle_ = static_cast<TcpSocket::Handle>(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!l.IsOpen())
        Fail(WSAGetLastError());
    const SOCKET h = static_cast<SOCKET>(l.handle_);
    sockaddr_in sa = ToSockaddr({LoopbackIpv4(), port});
    if (bind(h, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == SOCKET_ERROR)
        Fail(WSAGetLastError());
    if (listen(h, 64) == SOCKET_ERROR)
        Fail(WSAGetLastError());
    int len = sizeof sa;
    if (getsockname(h, reinterpret_cast<sockaddr*>(&sa), &len) == SOCKET_ERROR)
        Fail(WSAGetLastError());
    l.port_ = ntohs(sa.sin_port);
    return l;
}

bool TcpListener::IsOpen() const {
    return handle_ != TcpSocket::kInvalid;
}

uint16_t TcpListener::Port() const {
    return port_;
}

// Time-out, a closed listener or a failed accept give false rather than an exception; WaitReady
// can still throw if select fails.
bool TcpListener::Accept(TcpSocket& out, int timeoutMs) {
    if (!IsOpen() || !WaitReady(static_cast<SOCKET>(handle_), false, timeoutMs))
        return false;
    const SOCKET s = accept(static_cast<SOCKET>(handle_), nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return false;
    const BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    // Move assignment closes any socket that out held before.
    out = TcpSocket(static_cast<TcpSocket::Handle>(s));
    return true;
}

void TcpListener::Close() {
    if (IsOpen())
        closesocket(static_cast<SOCKET>(std::exchange(handle_, TcpSocket::kInvalid)));
}

uint16_t FindFreeLoopbackPort() {
    // The temporary listener is closed at the end of this expression, so the returned port is no
    // longer held by this process.
    return TcpListener::ListenLoopback(0).Port();
}

}  // namespace keplo::platform
