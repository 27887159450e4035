#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Socket.h"

namespace keplo::test {

/// One request as the test server received it.
struct SeenRequest {
    std::string raw;     ///< every byte of the request head, CR LF included
    std::string method;  ///< "GET", "HEAD"
    std::string uri;
    std::map<std::string, std::string> headers;  ///< names in lower case
    int connection = 0;                          ///< 1 for the first connection accepted, and so on
    int index = 0;                               ///< 0 for the first request the server saw

    std::string Header(const std::string& lowerName) const;
};

/// The server side of one connection, handed to the handler.
class ServerConnection {
  public:
    explicit ServerConnection(platform::TcpSocket socket) : socket_(std::move(socket)) {}
    /// Sends bytes; false once the peer has gone.
    bool Send(std::string_view bytes);
    /// Closes gracefully (the client reads the end of the stream).
    void Close() { socket_.Close(); }
    /// Closes with a reset.
    void Abort() { socket_.Close(true); }
    bool Open() const { return socket_.IsOpen(); }
    platform::TcpSocket& Socket() { return socket_; }

  private:
    platform::TcpSocket socket_;
};

/// A fault-injecting HTTP server on 127.0.0.1 for tests: every request head is handed to the handler,
/// which writes whatever bytes it likes and may close or reset the connection. Each connection runs on
/// its own thread; the destructor stops everything.
class FaultServer {
  public:
    using Handler = std::function<void(const SeenRequest&, ServerConnection&)>;

    explicit FaultServer(Handler handler);
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    uint16_t Port() const { return listener_.Port(); }
    std::string Url(const std::string& path) const;
    std::vector<SeenRequest> Requests() const;
    int Connections() const { return connections_.load(); }

  private:
    void AcceptLoop();
    void Serve(platform::TcpSocket socket, int connection);
    bool ReadHead(platform::TcpSocket& s, std::string& pending, SeenRequest& out);

    Handler handler_;
    platform::TcpListener listener_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<SeenRequest> requests_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

/// A response for `content` as a file server would give it to `req`: HEAD gives the headers only,
/// a "bytes=a-b" or "bytes=a-" range gives 206 with Content-Range, anything else 200.
std::string FileResponse(const std::string& content, const SeenRequest& req, const std::string& extraHeaders = "");

/// The byte range [first, last] a file response to `req` covers for content of `size` bytes.
struct ByteSpan {
    int64_t first = 0;
    int64_t last = -1;
};
ByteSpan RequestedSpan(const SeenRequest& req, int64_t size);

}  // namespace keplo::test
