#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The stand-in engine is a Linux test tool, so its sockets use the POSIX calls directly; every
// socket here is bound to 127.0.0.1 and nothing else.
namespace keplo::sqlengine {

/// A socket descriptor owned by this object; closed by the destructor.
class Socket {
  public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    /// A listening TCP socket on 127.0.0.1:port (0 picks a free port). Throws keplo::Error.
    static Socket ListenTcp(uint16_t port);
    /// A UDP socket bound to 127.0.0.1:port (0 picks a free port). Throws keplo::Error.
    static Socket BindUdp(uint16_t port);

    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    /// The port this socket is bound to.
    uint16_t LocalPort() const;
    /// The peer's port (connected sockets).
    uint16_t PeerPort() const;

    /// A connection accepted from the listening socket; nullopt when none could be taken.
    std::optional<Socket> Accept() const;
    /// Reads exactly n bytes; false at end of stream or on an error.
    [[nodiscard]] bool ReadExact(void* buf, std::size_t n) const;
    /// Writes all n bytes; false when the peer has gone.
    [[nodiscard]] bool WriteAll(const void* buf, std::size_t n) const;
    /// Ends both directions so that a thread blocked on this socket wakes up.
    void Shutdown() const;
    void Close();

  private:
    int fd_ = -1;
};

}  // namespace keplo::sqlengine
