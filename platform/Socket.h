#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Error.h"

/// A small portable TCP layer: IPv4 name resolution, a client socket with connect and read time-outs,
/// and a listener for loopback test servers. Every failure throws SocketError with the system's error
/// number and a one-line description ending in a full stop ("Connection refused.").
namespace keplo::platform {

class SocketError : public Error {
  public:
    SocketError(int code, std::string description)
        : Error(description), code_(code), description_(std::move(description)) {}
    /// The system's error number (errno / WSA code; a resolver code for failed look-ups).
    int Code() const { return code_; }
    const std::string& Description() const { return description_; }

  private:
    int code_;
    std::string description_;
};

/// An IPv4 address in network order plus a port.
struct Ipv4Endpoint {
    uint32_t address = 0;  ///< network byte order
    uint16_t port = 0;
};

/// Resolves a host name or dotted address to its first IPv4 address.
Ipv4Endpoint ResolveIpv4(const std::string& host, uint16_t port);

/// The loopback address 127.0.0.1 in network order.
uint32_t LoopbackIpv4();

/// A connected TCP stream socket owned by this object; closed by the destructor.
class TcpSocket {
  public:
    TcpSocket() = default;
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;
    ~TcpSocket();

    /// Connects to the endpoint; timeoutMs <= 0 waits as long as the system does.
    static TcpSocket Connect(const Ipv4Endpoint& to, int timeoutMs);

    bool IsOpen() const;
    /// Sends every byte or throws.
    void SendAll(const void* data, std::size_t n);
    /// Receives up to n bytes; 0 means the peer closed the connection gracefully. Waits at most
    /// timeoutMs for data to arrive (<= 0: without limit); a time-out throws SocketError (timed out).
    std::size_t Receive(void* buf, std::size_t n, int timeoutMs);
    /// Stops sending (half close) so the peer sees the end of the stream; receiving still works.
    void ShutdownSend();
    /// Closes at once; a pending unsent queue is discarded and the peer sees a reset when abort is set.
    void Close(bool abort = false);

  private:
    friend class TcpListener;
#ifdef _WIN32
    using Handle = uintptr_t;
    static constexpr Handle kInvalid = ~Handle{0};
#else
    using Handle = int;
    static constexpr Handle kInvalid = -1;
#endif
    explicit TcpSocket(Handle h) : handle_(h) {}
    Handle handle_ = kInvalid;
};

/// A listening TCP socket on 127.0.0.1 (tests and demos only ever serve loopback).
class TcpListener {
  public:
    TcpListener() = default;
    TcpListener(TcpListener&& other) noexcept;
    TcpListener& operator=(TcpListener&& other) noexcept;
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;
    ~TcpListener();

    /// Binds 127.0.0.1 on `port` (0: a free port chosen by the system) and listens.
    static TcpListener ListenLoopback(uint16_t port = 0);

    bool IsOpen() const;
    uint16_t Port() const;
    /// Waits at most timeoutMs for a connection; false on time-out (or when the listener was closed).
    [[nodiscard]] bool Accept(TcpSocket& out, int timeoutMs);
    void Close();

  private:
    TcpSocket::Handle handle_ = TcpSocket::kInvalid;
    uint16_t port_ = 0;
};

/// Finds a TCP port on 127.0.0.1 that is free right now (for servers that take a port number).
uint16_t FindFreeLoopbackPort();

}  // namespace keplo::platform
