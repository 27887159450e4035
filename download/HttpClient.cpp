/*
 * An HTTP client over a Transport. Head and Get both go through DoRequest, which parses the URL,
 * reuses or opens the connection in ConnectFor, and runs Exchange to send the request, skip
 * interim answers, read the headers and hand a 2xx body to the target stream. Other codes become
 * Protocol HttpErrors carrying the code and a bounded body. After each request EvaluateKeepAlive
 * decides whether the connection stays open; any other failure disconnects. Work and status events
 * reach the owner's handlers only when those are set.
 */
#include "download/HttpClient.h"

#include <utility>

#include "download/ByteRanges.h"
#include "download/HttpError.h"
#include "download/Url.h"
#include "platform/Socket.h"

namespace keplo::download {
namespace {

HttpError ToHttpError(const platform::SocketError& e) {
    return HttpError(HttpError::Kind::Socket, "Socket error " + std::to_string(e.Code()) + "\r\n" + e.Description(),
                     e.Code());
}

HttpError ClosedByServer() {
    return HttpError(HttpError::Kind::ConnectionClosed, "Connection closed by the server.");
}

}  // namespace

THttpClient::THttpClient(std::unique_ptr<Transport> transport) : transport_(std::move(transport)) {
    // The handlers are looked up at each event, so the owner may set or replace them after
    // construction.
    work_.onBegin = [this](WorkMode m, int64_t n) {
        if (OnWorkBegin)
            OnWorkBegin(*this, m, n);
    };
    work_.onWork = [this](WorkMode m, int64_t n) {
        if (OnWork)
            OnWork(*this, m, n);
    };
    work_.onEnd = [this](WorkMode m) {
        if (OnWorkEnd)
            OnWorkEnd(*this, m);
    };
}

// The owner's handlers may already be gone: close without reporting.
THttpClient::~THttpClient() {
    transport_->Close();
}

void THttpClient::Head(std::string_view url) {
    DoRequest("HEAD", url, nullptr);
}

void THttpClient::Get(std::string_view url, OutputStream& target) {
    DoRequest("GET", url, &target);
}

bool THttpClient::Connected() const {
    return transport_->IsOpen();
}

void THttpClient::Disconnect() {
    // Reset even when already closed, so the next ConnectFor opens afresh and no stale bytes are
    // parsed as a response.
    keepAlive_ = false;
    buffer_.Reset();
    if (!transport_->IsOpen())
        return;
    Status(HttpStatus::stDisconnecting, "Disconnecting.");
    transport_->Close();
    Status(HttpStatus::stDisconnected, "Disconnected.");
}

void THttpClient::Status(HttpStatus status, const std::string& text) {
    if (OnStatus)
        OnStatus(*this, status, text);
}

void THttpClient::DoRequest(const std::string& method, std::string_view url, OutputStream* target) {
    // Cleared first, so a failed or bodiless request never reports the previous body as complete.
    lastBodyComplete_ = false;
    const Url u = Url::Parse(url);
    request_.Method = method;
    request_.URI = u.RequestUri();
    request_.Host = u.HostHeader();
    try {
        const bool reused = ConnectFor(u.host, u.port);
        Exchange(reused, target);
    } catch (const HttpError& e) {
        // A refused status leaves the connection in step when its body was read; nothing else does.
        if (e.GetKind() == HttpError::Kind::Protocol) {
            // Protocol errors come from Answer after its body was read or found absent, so the
            // connection may still be reusable.
            EvaluateKeepAlive();
        } else {
            Disconnect();
        }
        throw;
    } catch (...) {
        Disconnect();
        throw;
    }
    EvaluateKeepAlive();
}

bool THttpClient::ConnectFor(const std::string& host, uint16_t port) {
    // Reuse needs an open transport, a kept-alive last answer and the same host and port; true
    // tells Exchange a failure may come from a stale connection.
    if (transport_->IsOpen() && keepAlive_ && host == host_ && port == port_)
        return true;
    Disconnect();
    host_ = host;
    port_ = port;
    // A new connection starts with no record of the peer closing.
    peerClosed_ = false;
    try {
        transport_->Connect(host, port, ConnectTimeout, [&](ConnectPhase phase) {
            switch (phase) {
                case ConnectPhase::Resolving:
                    Status(HttpStatus::stResolving, "Resolving " + host + ".");
                    break;
                case ConnectPhase::Connecting:
                    Status(HttpStatus::stConnecting, "Connecting to " + host + ".");
                    break;
                case ConnectPhase::Connected:
                    Status(HttpStatus::stConnected, "Connected.");
                    break;
            }
        });
    } catch (const platform::SocketError& e) {
        throw ToHttpError(e);
    }
    return false;
}

void THttpClient::EvaluateKeepAlive() {
    // Bytes left over after a complete answer mean the framing is not to be trusted: start afresh.
    keepAlive_ = transport_->IsOpen() && !peerClosed_ && !response_.AsksToClose() && buffer_.Available().empty();
    response_.KeepAlive = keepAlive_;
    if (!keepAlive_)
        Disconnect();
}

std::string THttpClient::BuildRequest() const {
    std::string r = request_.Method + " " + request_.URI + " HTTP/" + ProtocolVersion + "\r\n";
    auto header = [&r](const char* name, const std::string& value) {
        if (!value.empty())
            r.append(name).append(": ").append(value).append("\r\n");
    };
    header("Host", request_.Host);
    header("Accept", request_.Accept);
    header("User-Agent", request_.UserAgent);
    // The header lambda leaves out empty values, so a request without a range sends no Range line.
    header("Range", RangeHeaderValue(request_.Range));
    if (AllowCookies && cookies_)
        header("Cookie", cookies_->HeaderFor(host_));
    r += "\r\n";
    return r;
}

void THttpClient::SendRequest(const std::string& bytes) {
    try {
        transport_->Send(bytes);
    } catch (const platform::SocketError& e) {
        throw ToHttpError(e);
    }
}

void THttpClient::Exchange(bool reused, OutputStream* target) {
    const std::string request = BuildRequest();
    // Reset so ReceivedTotal below tells whether any byte of this answer arrived.
    buffer_.ResetCount();
    bool answered = false;
    try {
        SendRequest(request);
        answered = ReadHead();
    } catch (const HttpError& e) {
        // Only a socket failure on a reused connection with nothing received is held back for the
        // retry below; every other error propagates.
        if (!reused || e.GetKind() != HttpError::Kind::Socket || buffer_.ReceivedTotal() != 0)
            throw;
    }
    // Also covers ReadHead returning false before any byte came: the request is sent once more on
    // a new connection, and a second failure is not retried.
    if (!answered && reused && buffer_.ReceivedTotal() == 0) {
        // The server had already dropped the kept-alive connection: one more try on a new one.
        Disconnect();
        (void)ConnectFor(host_, port_);
        SendRequest(request);
        answered = ReadHead();
    }
    if (!answered)
        throw ClosedByServer();
    Answer(target);
}

bool THttpClient::ReadHead() {
    // Each pass clears the response and reads a new status line; 100 answers are skipped, and one
    // whose header block was cut short is returned as it is.
    for (int interim = 0;; ++interim) {
        response_.Clear();
        std::string line;
        if (!buffer_.ReadLine(*transport_, line, kMaxHeaderLine, ReadTimeout)) {
            peerClosed_ = true;
            return false;
        }
        response_.SetStatusLine(line);
        headersComplete_ = ReadHeaderBlock();
        if (response_.ResponseCode != 100 || !headersComplete_)
            return true;
        // Bounds how many 100 answers a server may send before the real one.
        if (interim >= kMaxInterimResponses)
            throw HttpError(HttpError::Kind::BadResponse, "Too many interim responses.");
    }
}

bool THttpClient::ReadHeaderBlock() {
    std::size_t total = 0;
    std::string line;
    for (;;) {
        if (!buffer_.ReadLine(*transport_, line, kMaxHeaderLine, ReadTimeout)) {
            peerClosed_ = true;
            return false;
        }
        if (line.empty())
            return true;
        // Counts each line with its CRLF, so the limit applies to the block as sent.
        total += line.size() + 2;
        if (total > kMaxHeaderBlock)
            throw HttpError(HttpError::Kind::BadResponse, "Response headers too long.");
        response_.AddHeaderLine(line);
    }
}

void THttpClient::Answer(OutputStream* target) {
    // Cookies are kept per host_ and sent back by BuildRequest only while AllowCookies holds.
    if (AllowCookies && !response_.SetCookies.empty()) {
        if (!cookies_)
            cookies_.emplace();
        for (const auto& c : response_.SetCookies)
            cookies_->Store(host_, c);
    }
    const int code = response_.ResponseCode;
    const bool head = request_.Method == "HEAD";
    if (code >= 200 && code <= 299) {
        // HEAD, 204 and a request without a target read no body; DoRequest then decides on
        // keep-alive.
        if (head || code == 204 || target == nullptr)
            return;
        // A header block cut short says nothing reliable about the body: write nothing.
        if (!headersComplete_)
            throw ClosedByServer();
        const bool cutAtFirstByte = PrepareTarget(*target);
        ReadBody(*target, true, cutAtFirstByte);
        return;
    }
    // 1xx, 304 and answers to HEAD carry no body.
    const bool hasBody = !head && code != 304 && !(code >= 100 && code <= 199) && headersComplete_;
    std::string body = hasBody ? ReadErrorBody() : std::string();
    throw HttpError(HttpError::Kind::Protocol, response_.ResponseText, code, std::move(body));
}

// Refuses an answer that does not fit the request before a byte is written, and places a whole-file
// answer to a range request at the file's start. True when the file is to be cut there once the first
// byte of that answer arrives: until then what the file holds stays.
bool THttpClient::PrepareTarget(OutputStream& target) const {
    // Without a Range (start below 0) nothing is checked and the target's position stays as it is.
    const ByteRange asked = FirstRange(request_.Range);
    if (asked.start < 0)
        return false;
    const HttpResponse& r = response_;
    const int64_t known = request_.EntityLength;
    if (r.ResponseCode == 206) {
        // With Range "4096-" and a known length of 10000, a fit is "bytes 4096-9999/10000" with
        // Content-Length 5904 or none.
        const bool fits = r.ContentRangeStart == asked.start && (known < 0 || r.ContentRangeInstanceLength == known) &&
                          (r.ContentLength < 0 || r.ContentLength == r.ContentRangeLength()) &&
                          (asked.end < 0 || r.ContentRangeEnd <= asked.end);
        if (!fits)
            throw HttpError(HttpError::Kind::BadResponse, "Unexpected Content-Range: " + r.ContentRange);
    } else if (r.ResponseCode == 200) {
        if (known >= 0 && r.ContentLength >= 0 && r.ContentLength != known)
            throw HttpError(HttpError::Kind::BadResponse,
                            "Unexpected Content-Length: " + std::to_string(r.ContentLength));
        // The server ignored the range and sent the whole file: stepping back by asked.start puts
        // it at the file's start. FetchRest seeks to 4096 and asks "4096-", giving 4096-4096 = 0;
        // the clamp keeps a position below the range start at 0.
        const int64_t origin = target.Position() - asked.start;
        target.Seek(origin > 0 ? origin : 0);
        // True asks ReadBody to cut the file here once the first byte arrives, so an answer that
        // brings nothing leaves the file intact.
        return true;
    }
    return false;
}

}  // namespace keplo::download
