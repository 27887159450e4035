// The client's conversation with a server: request bytes, events, connection reuse and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FaultServer.h"
#include "download/HttpClient.h"
#include "download/HttpError.h"
#include "download/MemoryStream.h"
#include "platform/Socket.h"

namespace keplo::download {
namespace {

using test::FaultServer;
using test::SeenRequest;
using test::ServerConnection;

// Records every event of a client as one line each.
struct EventLog {
    // One entry per event, in the order the client fired them.
    std::vector<std::string> lines;
    // Attach replaces all four handlers on the client. A test that sets OnWork afterwards stops
    // the "work" lines from being logged.
    void Attach(THttpClient& c) {
        c.OnWorkBegin = [this](THttpClient&, WorkMode, int64_t n) { lines.push_back("begin " + std::to_string(n)); };
        c.OnWork = [this](THttpClient&, WorkMode, int64_t n) { lines.push_back("work " + std::to_string(n)); };
        c.OnWorkEnd = [this](THttpClient&, WorkMode) { lines.push_back("end"); };
        // Only three statuses are recorded, so the other statuses leave no trace in the log.
        c.OnStatus = [this](THttpClient&, HttpStatus s, const std::string& t) {
            if (s == HttpStatus::stStatusText)
                lines.push_back("status " + t);
            if (s == HttpStatus::stConnected)
                lines.push_back("connected");
            if (s == HttpStatus::stDisconnected)
                lines.push_back("disconnected");
        };
    }
    // Counts exact matches, for example how many times "connected" appeared.
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
};

// Returns the HttpError message, or an empty string when f completes. Exceptions of other types
// pass through.
std::string Error(const std::function<void()>& f) {
    try {
        f();
    } catch (const HttpError& e) {
        return e.what();
    }
    return {};
}

// Checks the exact bytes on the wire: the header order, the Host port, the "bytes=" prefix added
// to the Range, and the Cookie line. That line joins the two Set-Cookie values with "; " and drops
// attributes such as Path. The HEAD length of 2621440000 needs more than 32 bits.
TEST(HttpClient, SendsExactRequestBytesAndEchoesCookies) {
    FaultServer server([](const SeenRequest& r, ServerConnection& c) {
        if (r.method == "HEAD") {
            c.Send(
                "HTTP/1.1 200 OK\r\nSet-Cookie: sid=abc; Path=/\r\nSet-Cookie: lang=fa\r\n"
                "Content-Length: 2621440000\r\n\r\n");
        } else {
            c.Send("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-1/9\r\nContent-Length: 2\r\n\r\nok");
        }
    });
    THttpClient client;
    client.Head(server.Url("/download/SQL64.zip"));
    EXPECT_EQ(client.Response().ContentLength, 2621440000);
    client.Request().Range = "0-50000";
    MemoryStream out;
    client.Get(server.Url("/download/SQL64.zip?a=1"), out);

    const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
    const std::string common =
        "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
        "User-Agent: Mozilla/3.0 (compatible; KeploSetup)\r\n";
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].raw, "HEAD /download/SQL64.zip HTTP/1.1\r\n" + host + common + "\r\n");
    EXPECT_EQ(requests[1].raw, "GET /download/SQL64.zip?a=1 HTTP/1.1\r\n" + host + common +
                                   "Range: bytes=0-50000\r\nCookie: sid=abc; lang=fa\r\n\r\n");
    // The GET goes out on the connection the HEAD opened, because neither answer asked to close
    // it.
    EXPECT_EQ(server.Connections(), 1) << "keep-alive: one connection for both requests";
    EXPECT_EQ(out.Data(), "ok");
}

// With chunked encoding the total is unknown, so the log expects begin to report 0. Work reports
// running totals: 3 after the first chunk and 7 after the second, not the chunk sizes 3 and 4.
TEST(HttpClient, ChunkedBodyIsOneTransferWithRunningTotals) {
    FaultServer server([](const SeenRequest&, ServerConnection& c) {
        c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n");
        // The pause makes the second chunk arrive in a separate read, so the client has to carry
        // its chunk state across reads.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a second block on the socket
        c.Send("4\r\ndefg\r\n0\r\nX-Trailer: t\r\n\r\n");
    });
    THttpClient client;
    EventLog log;
    log.Attach(client);
    MemoryStream out;
    client.Get(server.Url("/c"), out);
    EXPECT_EQ(out.Data(), "abcdefg");
    EXPECT_THAT(log.lines,
                ::testing::ElementsAre("connected", "begin 0", "status Chunk Started", "work 3", "work 7", "end"));
    // Trailer lines after the last chunk are expected to be added to the response's raw headers.
    EXPECT_THAT(client.Response().RawHeaders, ::testing::Contains("X-Trailer: t"));
}

// The expected connection count for three GETs on one client is 1 when the answer lets the
// connection stay open and 3 when it asks to close. The cases show that no header means
// keep-alive, and that Close is matched regardless of case and surrounding spaces.
// Proxy-Connection counts as well.
TEST(HttpClient, KeepAliveFollowsConnectionHeaders) {
    const struct {
        const char* header;
        int connections;
    } cases[] = {
        {"", 1}, {"Connection: keep-alive\r\n", 1}, {"Connection:  Close \r\n", 3}, {"Proxy-Connection: CLOSE\r\n", 3}};
    for (const auto& k : cases) {
        FaultServer server([&](const SeenRequest&, ServerConnection& c) {
            c.Send(std::string("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n") + k.header + "\r\nx");
        });
        THttpClient client;
        EventLog log;
        log.Attach(client);
        for (int i = 0; i < 3; ++i) {
            MemoryStream out;
            client.Get(server.Url("/k"), out);
            // KeepAlive must reflect each answer's header on every round, not only on the first
            // one.
            EXPECT_EQ(client.Response().KeepAlive, k.connections == 1) << k.header;
        }
        EXPECT_EQ(server.Connections(), k.connections) << k.header;
        EXPECT_EQ(log.Count("connected"), k.connections) << k.header;
    }
}

// A 416 answer becomes a Protocol error. Its what() is the status line, its code is 416 and its
// message is the body. The body is not written to the output stream. Because Content-Length let
// the client read the whole body, the same connection serves both attempts.
TEST(HttpClient, ProtocolErrorCarriesCodeAndBodyAndKeepsConnection) {
    FaultServer server([](const SeenRequest&, ServerConnection& c) {
        c.Send("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 5\r\n\r\nnope!");
    });
    THttpClient client;
    MemoryStream out;
    for (int i = 0; i < 2; ++i) {
        try {
            client.Get(server.Url("/x"), out);
            FAIL();
        } catch (const HttpError& e) {
            EXPECT_EQ(e.GetKind(), HttpError::Kind::Protocol);
            EXPECT_STREQ(e.what(), "HTTP/1.1 416 Range Not Satisfiable");
            EXPECT_EQ(e.ErrorCode(), 416);
            EXPECT_EQ(e.ErrorMessage(), "nope!");
        }
    }
    EXPECT_EQ(out.Size(), 0);
    EXPECT_EQ(server.Connections(), 1);
}

TEST(HttpClient, SocketErrorsAndUnknownProtocol) {
    // The port is meant to have no listener, so connecting to it is expected to be refused.
    const uint16_t unused = platform::FindFreeLoopbackPort();
    THttpClient client;
    const std::string refused = Error([&] { client.Head("http://127.0.0.1:" + std::to_string(unused) + "/x"); });
    EXPECT_THAT(refused, ::testing::MatchesRegex("Socket error .+\r\nConnection refused\\."));
    // The scheme is refused before any connection is tried, with the same message Url::Parse
    // gives.
    EXPECT_EQ(Error([&] { client.Head("ftp://127.0.0.1/x"); }), "Unknown Protocol");
}

// The server sends 3 of 100 bytes and then stalls for 1500 ms. A 200 ms read timeout must end the
// Get well before the stall would. The 1400 ms bound shows the timeout ended it and not the
// server's close. The bytes already received stay in the stream, and the client is left
// disconnected.
TEST(HttpClient, StalledServerEndsWithReadTimeout) {
    FaultServer server([](const SeenRequest&, ServerConnection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    });
    THttpClient client;
    client.ReadTimeout = 200;
    MemoryStream out;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(Error([&] { client.Get(server.Url("/s"), out); }),
                ::testing::MatchesRegex("Socket error .+\r\nConnection timed out\\."));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400));
    EXPECT_EQ(out.Data(), "abc");
    EXPECT_FALSE(client.Connected());
}

// Disconnecting inside the work handler must end the Get with ClosedByClient and leave a partial
// stream. OnWorkEnd still fires exactly once, and the body is not marked complete.
TEST(HttpClient, DisconnectFromWorkHandlerFailsTheTransfer) {
    const std::string body(200000, 'z');
    FaultServer server([&](const SeenRequest&, ServerConnection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n" + body);
    });
    THttpClient client;
    EventLog log;
    log.Attach(client);
    // This replaces the handler EventLog set, so no "work" lines appear in the log.
    client.OnWork = [](THttpClient& c, WorkMode, int64_t) { c.Disconnect(); };
    MemoryStream out;
    try {
        client.Get(server.Url("/big"), out);
        FAIL();
    } catch (const HttpError& e) {
        EXPECT_EQ(e.GetKind(), HttpError::Kind::ClosedByClient);
    }
    EXPECT_GT(out.Size(), 0);
    EXPECT_LT(out.Size(), 200000);
    EXPECT_EQ(log.Count("end"), 1);
    EXPECT_FALSE(client.LastBodyComplete());
}

// The server closes after answering without announcing it, so the client still holds a dead
// connection. The second Get is expected to fail on it, connect again once and succeed, giving 2
// server connections.
TEST(HttpClient, RetriesOnceWhenAKeptConnectionWasDropped) {
    FaultServer server([](const SeenRequest&, ServerConnection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        c.Close();  // without saying so in a Connection header
    });
    THttpClient client;
    MemoryStream a, b;
    client.Get(server.Url("/1"), a);
    // Gives the server's close time to reach the client before it reuses the connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.Get(server.Url("/2"), b);
    EXPECT_EQ(b.Data(), "ok");
    EXPECT_EQ(server.Connections(), 2);
}

// A 200 answer to a range request carries the whole file. The expected result has the client write
// it from offset 0 rather than from the seek position 4. The stream then ends at 6 bytes, not 12.
// EntityLength matches the Content-Length of 6, so the answer is accepted.
TEST(HttpClient, WholeFileAnswerToRangeRequestIsWrittenFromTheStart) {
    FaultServer server(
        [](const SeenRequest&, ServerConnection& c) { c.Send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nABCDEF"); });
    THttpClient client;
    MemoryStream out;
    out.Write("abcdefghijkl", 12);
    out.Seek(4);
    client.Request().Range = "4-9";
    client.Request().EntityLength = 6;
    client.Get(server.Url("/w"), out);
    EXPECT_EQ(out.Data(), "ABCDEF");
}

// The 206 body covers bytes 6 to 19, which is 14 bytes. The first send holds all but its last 6,
// so the first work event comes after 8 body bytes. The stream then holds 6 + 8 = 14 bytes,
// showing it was not extended to 20 in advance.
TEST(HttpClient, RangeAnswerOverwritesFromThePositionWithoutPresizing) {
    const std::string content = "0123456789abcdefghij";
    std::vector<int64_t> sizesSeen;
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string all = test::FileResponse(content, r);
        // Holding back the last 6 bytes makes the body arrive in two reads, which gives two work
        // events.
        const auto split = all.size() - 6;  // headers and most of the body, then the rest
        c.Send(all.substr(0, split));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        c.Send(all.substr(split));
    });
    THttpClient client;
    MemoryStream out;
    out.Write(content.data(), 10);
    out.Seek(6);
    client.OnWork = [&](THttpClient&, WorkMode, int64_t) { sizesSeen.push_back(out.Size()); };
    client.Request().Range = "6-";
    client.Request().EntityLength = 20;
    client.Get(server.Url("/r"), out);
    EXPECT_EQ(out.Data(), content);
    ASSERT_EQ(sizesSeen.size(), 2u);
    EXPECT_EQ(sizesSeen[0], 14) << "the stream grows with the data, never ahead of it";
}

}  // namespace
}  // namespace keplo::download
