/*
 * Scriptable HTTP server for tests, on a loopback port. One acceptor thread polls for connections
 * and starts a worker thread per connection. Each worker reads request heads one after another,
 * records them under a mutex for Requests(), and passes each to the handler, which writes any
 * bytes it likes or breaks the connection. The destructor sets stop_, which both loops check at
 * least every 50 ms, then joins every thread. RequestedSpan and FileResponse build a 200 or 206
 * answer for a file from the request's Range header.
 */
#include "FaultServer.h"

#include <algorithm>
#include <charconv>

#include "platform/Text.h"

namespace keplo::test {

std::string SeenRequest::Header(const std::string& lowerName) const {
    const auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

// Returns false instead of throwing when the peer is gone, so a handler can stop sending.
bool ServerConnection::Send(std::string_view bytes) {
    try {
        socket_.SendAll(bytes.data(), bytes.size());
        return true;
    } catch (const platform::SocketError&) {
        return false;
    }
}

// Port 0 lets the system choose a free port; Url reads it back through Port().
FaultServer::FaultServer(Handler handler)
    : handler_(std::move(handler)), listener_(platform::TcpListener::ListenLoopback(0)) {
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

FaultServer::~FaultServer() {
    stop_ = true;
    // The acceptor is joined first, so workers_ no longer grows while the workers are joined.
    acceptor_.join();
    for (auto& w : workers_)
        w.join();
}

std::string FaultServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

std::vector<SeenRequest> FaultServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FaultServer::AcceptLoop() {
    while (!stop_) {
        platform::TcpSocket s;
        // The 50 ms accept timeout lets the loop notice stop_.
        if (!listener_.Accept(s, 50))
            continue;
        // Connection numbers start at 1.
        const int number = ++connections_;
        workers_.emplace_back([this, number, sock = std::move(s)]() mutable { Serve(std::move(sock), number); });
    }
}

// Bytes after the head stay in `pending`, so a next request already received on the same
// connection is not lost. Receive timeouts are retried, and any other error or a closed peer ends
// the connection. Header names are lowercased and values trimmed, lines without a colon are
// skipped, and a repeated name keeps its last value.
bool FaultServer::ReadHead(platform::TcpSocket& s, std::string& pending, SeenRequest& out) {
    while (pending.find("\r\n\r\n") == std::string::npos) {
        if (stop_)
            return false;
        char buf[4096];
        std::size_t n = 0;
        try {
            n = s.Receive(buf, sizeof buf, 50);
        } catch (const platform::SocketError& e) {
            if (e.Description().find("timed out") != std::string::npos)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        pending.append(buf, n);
    }
    const auto end = pending.find("\r\n\r\n") + 4;
    out.raw = pending.substr(0, end);
    pending.erase(0, end);
    const auto lineEnd = out.raw.find("\r\n");
    const std::string requestLine = out.raw.substr(0, lineEnd);
    const auto sp1 = requestLine.find(' ');
    const auto sp2 = requestLine.find(' ', sp1 + 1);
    out.method = requestLine.substr(0, sp1);
    out.uri = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    // `at + 2 < end` stops before the empty line that ends the head.
    for (std::size_t at = lineEnd + 2; at + 2 < end;) {
        const auto next = out.raw.find("\r\n", at);
        const std::string line = out.raw.substr(at, next - at);
        const auto colon = line.find(':');
        if (colon != std::string::npos)
            out.headers[text::AsciiLower(line.substr(0, colon))] = text::Trim(line.substr(colon + 1));
        at = next + 2;
    }
    return true;
}

void FaultServer::Serve(platform::TcpSocket socket, int connection) {
    ServerConnection conn(std::move(socket));
    std::string pending;
    while (!stop_ && conn.Open()) {
        SeenRequest req;
        if (!ReadHead(conn.Socket(), pending, req))
            break;
        req.connection = connection;
        {
            std::lock_guard lock(mutex_);
            // `index` is the position among the requests of all connections together.
            req.index = static_cast<int>(requests_.size());
            requests_.push_back(req);
        }
        handler_(req, conn);
    }
}

// Only "bytes=first-" or "bytes=first-last" is read, with `last` clamped to the file's last byte.
// A missing header yields the whole file, e.g. "bytes=55904-" on 120000 bytes gives 55904..119999.
ByteSpan RequestedSpan(const SeenRequest& req, int64_t size) {
    ByteSpan span{0, size - 1};
    const std::string range = req.Header("range");
    if (range.rfind("bytes=", 0) != 0)
        return span;
    const std::string ranges = range.substr(6);
    const auto dash = ranges.find('-');
    int64_t first = 0, last = size - 1;
    std::from_chars(ranges.data(), ranges.data() + dash, first);
    if (dash + 1 < ranges.size())
        std::from_chars(ranges.data() + dash + 1, ranges.data() + ranges.size(), last);
    span.first = first;
    span.last = std::min(last, size - 1);
    return span;
}

std::string FileResponse(const std::string& content, const SeenRequest& req, const std::string& extraHeaders) {
    const auto size = static_cast<int64_t>(content.size());
    // A Range header of any form makes the answer a 206.
    const bool ranged = !req.Header("range").empty();
    const ByteSpan span = RequestedSpan(req, size);
    const int64_t length = span.last - span.first + 1;
    std::string r = ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    r += "Content-Type: application/zip\r\n";
    if (ranged) {
        r += "Content-Range: bytes " + std::to_string(span.first) + "-" + std::to_string(span.last) + "/" +
             std::to_string(size) + "\r\n";
    }
    // Content-Length counts the span for a 206; HEAD gets the same headers without a body.
    r += "Content-Length: " + std::to_string(ranged ? length : size) + "\r\n" + extraHeaders + "\r\n";
    if (req.method != "HEAD") {
        r += ranged ? content.substr(static_cast<std::size_t>(span.first), static_cast<std::size_t>(length)) : content;
    }
    return r;
}

}  // namespace keplo::test
