/*
 * Implements Transport on platform::TcpSocket. The class sits in an anonymous namespace, so
 * callers reach it only through MakeSocketTransport. Each method forwards to the socket; Connect
 * reports each phase before its step.
 */
#include <memory>

#include "download/Transport.h"
#include "platform/Socket.h"

namespace keplo::download {
namespace {

class SocketTransport final : public Transport {
  public:
    void Connect(const std::string& host, uint16_t port, int connectTimeoutMs,
                 const std::function<void(ConnectPhase)>& phase) override {
        // Closing first lets one object reconnect. If resolving or connecting throws, the socket
        // stays closed and Connected is not reported.
        socket_.Close();
        phase(ConnectPhase::Resolving);
        const platform::Ipv4Endpoint to = platform::ResolveIpv4(host, port);
        phase(ConnectPhase::Connecting);
        socket_ = platform::TcpSocket::Connect(to, connectTimeoutMs);
        phase(ConnectPhase::Connected);
    }
    bool IsOpen() const override { return socket_.IsOpen(); }
    void Send(std::string_view data) override { socket_.SendAll(data.data(), data.size()); }
    std::size_t Receive(char* buf, std::size_t n, int timeoutMs) override { return socket_.Receive(buf, n, timeoutMs); }
    void Close() override { socket_.Close(); }

  private:
    platform::TcpSocket socket_;
};

}  // namespace

std::unique_ptr<Transport> MakeSocketTransport() {
    return std::make_unique<SocketTransport>();
}

}  // namespace keplo::download
