#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace keplo::download {

/// Connection phases the transport reports while it connects.
enum class ConnectPhase { Resolving, Connecting, Connected };

/// The byte pipe under THttpClient: the socket layer in the product, a scripted fake in tests and
/// the fuzzer. Failures throw platform::SocketError.
class Transport {
  public:
    virtual ~Transport() = default;
    /// Resolves the host and connects, reporting each phase as it begins.
    virtual void Connect(const std::string& host, uint16_t port, int connectTimeoutMs,
                         const std::function<void(ConnectPhase)>& phase) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Send(std::string_view data) = 0;
    /// Up to n bytes; 0 when the peer closed the connection. Waits at most timeoutMs (<= 0: no limit).
    virtual std::size_t Receive(char* buf, std::size_t n, int timeoutMs) = 0;
    virtual void Close() = 0;
};

/// The socket transport of the platform layer.
std::unique_ptr<Transport> MakeSocketTransport();

}  // namespace keplo::download
