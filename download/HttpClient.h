#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "download/CookieStore.h"
#include "download/HttpResponse.h"
#include "download/OutputStream.h"
#include "download/ReceiveBuffer.h"
#include "download/Transport.h"
#include "download/WorkCounter.h"

namespace keplo::download {

class BodySink;

enum class HttpStatus { stResolving, stConnecting, stConnected, stDisconnecting, stDisconnected, stStatusText };

/// The request settings kept between requests.
struct HttpRequest {
    std::string Method;
    std::string URI;
    std::string Host;
    std::string Accept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    std::string UserAgent = "Mozilla/3.0 (compatible; KeploSetup)";
    /// Byte ranges: "0-50000", "45905-", "-500", comma-separated, optionally "unit=" first. Empty: none.
    std::string Range;
    /// The length of the whole file when the caller knows it (-1: unknown). A range answer that
    /// reports another total, or a whole answer of another length, is refused before any byte is written,
    /// and no answer is taken past the length it should have.
    int64_t EntityLength = -1;
};

/// A small blocking HTTP/1.1 client over plain TCP: HEAD, and GET with byte ranges written straight
/// into a stream at its position, with progress events. Used from one thread; event handlers run
/// inside the blocking call and may call Disconnect() to abort the transfer in progress.
class THttpClient {
  public:
    using WorkBeginHandler = std::function<void(THttpClient&, WorkMode, int64_t expected)>;
    using WorkHandler = std::function<void(THttpClient&, WorkMode, int64_t runningTotal)>;
    using WorkEndHandler = std::function<void(THttpClient&, WorkMode)>;
    using StatusHandler = std::function<void(THttpClient&, HttpStatus, const std::string& text)>;

    // Limits against hostile answers.
    static constexpr std::size_t kMaxHeaderLine = 16384;
    static constexpr std::size_t kMaxHeaderBlock = 65536;
    static constexpr int kMaxInterimResponses = 16;
    static constexpr int64_t kMaxChunkSize = int64_t{1} << 40;
    static constexpr std::size_t kMaxMarkupInMemory = 1 << 20;
    static constexpr std::size_t kMaxErrorBody = 65536;

    explicit THttpClient(std::unique_ptr<Transport> transport = MakeSocketTransport());
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    /// Sends HEAD and reads the status line and headers; Response() then describes the file.
    void Head(std::string_view url);
    /// Sends GET with the Request() settings and writes the body at the stream's position.
    void Get(std::string_view url, OutputStream& target);
    /// Closes the connection if it is open.
    void Disconnect();
    bool Connected() const;

    HttpRequest& Request() { return request_; }
    const HttpResponse& Response() const { return response_; }
    /// The last 2xx body arrived whole (its full length, or a clean end of a chunked or
    /// read-to-close body). False after any failure.
    bool LastBodyComplete() const { return lastBodyComplete_; }

    std::string ProtocolVersion = "1.1";
    bool HandleRedirects = false;  ///< redirects are never followed; a 3xx answer raises its status line
    int ConnectTimeout = 30000;    ///< milliseconds; <= 0 waits as long as the system does
    int ReadTimeout = 30000;       ///< milliseconds without any byte arriving; <= 0 waits for ever
    bool AllowCookies = true;

    WorkBeginHandler OnWorkBegin;
    WorkHandler OnWork;
    WorkEndHandler OnWorkEnd;
    StatusHandler OnStatus;

  private:
    void DoRequest(const std::string& method, std::string_view url, OutputStream* target);
    void Exchange(bool reused, OutputStream* target);
    void Answer(OutputStream* target);
    [[nodiscard]] bool ConnectFor(const std::string& host, uint16_t port);
    void EvaluateKeepAlive();
    std::string BuildRequest() const;
    void SendRequest(const std::string& bytes);
    [[nodiscard]] bool ReadHead();
    [[nodiscard]] bool ReadHeaderBlock();
    [[nodiscard]] bool PrepareTarget(OutputStream& target) const;
    int64_t ExpectedBodyLength() const;
    void ReadBody(OutputStream& target, bool success, bool cutAtFirstByte);
    void ReadChunked(BodySink& sink);
    void ReadKnownLength(int64_t length, BodySink& sink);
    void ReadToClose(BodySink& sink);
    std::string ReadErrorBody();
    std::size_t FillBuffer();
    void Status(HttpStatus status, const std::string& text);

    std::unique_ptr<Transport> transport_;
    ReceiveBuffer buffer_;
    HttpRequest request_;
    HttpResponse response_;
    std::optional<CookieStore> cookies_;
    WorkCounter work_;
    std::string host_;
    uint16_t port_ = 0;
    bool keepAlive_ = false;
    bool peerClosed_ = false;
    bool headersComplete_ = false;
    bool lastBodyComplete_ = false;
};

}  // namespace keplo::download
