// How the client reads answers: one table of raw server bytes against what Head/Get make of them.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "FaultServer.h"
#include "download/HttpClient.h"
#include "download/HttpError.h"
#include "download/MemoryStream.h"

namespace keplo::download {
namespace {

// One row of the table: the raw answer and what the client should make of it.
struct Case {
    const char* name;
    std::string response;  // sent as is; the server then closes the connection
    // The message comes from HttpError::what().
    const char* error;     // expected message, nullptr for success
    // -1 where no status line could be read.
    int code;
    // -1 where the length was absent or was refused, as with negative, junk, overflowing or
    // conflicting values.
    int64_t contentLength;
    std::string body;  // what the stream holds afterwards
    // The expected LastBodyComplete(). It is false for answers without a body, such as 204 and
    // HEAD.
    bool complete;
    const char* method = "GET";
    // A non-empty range also sets EntityLength to 100 in the test, which is the total the 206 rows
    // must match.
    const char* range = "";
};

std::string Big(std::size_t n, char c) {
    return std::string(n, c);
}

// Notable rows are listed here. With chunked encoding the chunked body is read, but ContentLength
// still reports the header's 99. Up to 100 Continue is skipped. Answers other than 2xx become
// errors whose text is the status line. A 200 answer to a range request is refused when its length
// differs from the known total of 100.
const Case kCases[] = {
    {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", nullptr, 200, 5, "hello", true},
    {"bare LF line ends", "HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", nullptr, 200, 2, "hi", true},
    {"chunked with trailer",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n5;ext=1\r\nhello\r\n1\r\n!\r\n0\r\nX-Sum: 1\r\n\r\n",
     nullptr, 200, -1, "hello!", true},
    {"chunked beats length",
     "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", nullptr, 200,
     99, "ab", true},
    {"read to close", "HTTP/1.1 200 OK\r\n\r\nuntil the end", nullptr, 200, -1, "until the end", true},
    {"negative length means absent", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc", nullptr, 200, -1, "abc", true},
    {"junk length means absent", "HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\nabc", nullptr, 200, -1, "abc", true},
    {"overflowing length means absent", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nab", nullptr,
     200, -1, "ab", true},
    {"conflicting lengths mean absent", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
     nullptr, 200, -1, "abcd", true},
    {"100 continue then answer", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", nullptr,
     200, 2, "ok", true},
    {"zero length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", nullptr, 200, 0, "", true},
    {"204 has no body", "HTTP/1.1 204 No Content\r\n\r\n", nullptr, 204, -1, "", false},
    {"markup collected then written", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 7\r\n\r\n<p>x</p",
     nullptr, 200, 7, "<p>x</p", true},
    {"head reads no body", "HTTP/1.1 200 OK\r\nContent-Length: 2621440000\r\n\r\n", nullptr, 200, 2621440000, "", false,
     "HEAD"},
    {"head headers cut by close count", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nX-Cut", nullptr, 200, 7, "", false,
     "HEAD"},
    {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", "HTTP/1.1 404 Not Found", 404, 4, "",
     false},
    {"redirect is not followed", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/x\r\nContent-Length: 0\r\n\r\n",
     "HTTP/1.1 302 Found", 302, 0, "", false},
    {"301 raises its status line", "HTTP/1.1 301 Moved Permanently\r\nLocation: /y\r\n\r\n",
     "HTTP/1.1 301 Moved Permanently", 301, -1, "", false},
    {"unreadable status", "garbage\r\n\r\n", "garbage", -1, -1, "", false},
    {"interim other than 100", "HTTP/1.1 101 Switching\r\n\r\n", "HTTP/1.1 101 Switching", 101, -1, "", false},
    {"closed before status", "", "Connection closed by the server.", -1, -1, "", false},
    {"closed in status line", "HTTP/1.1 200", "Connection closed by the server.", -1, -1, "", false},
    {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd", "Connection closed by the server.", 200, 10,
     "abcd", false},
    {"cut header block writes nothing", "HTTP/1.1 200 OK\r\nContent-Le", "Connection closed by the server.", 200, -1,
     "", false},
    {"chunked body cut", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel",
     "Connection closed by the server.", 200, -1, "hel", false},
    {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "Invalid chunk size.", 200,
     -1, "", false},
    {"chunk size overflow", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffff\r\n",
     "Chunk size too large.", 200, -1, "", false},
    {"chunk without line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabX\r\n0\r\n\r\n",
     "Invalid chunked body.", 200, -1, "ab", false},
    {"header line too long", "HTTP/1.1 200 OK\r\nX: " + Big(20000, 'a') + "\r\n\r\n", "Response line too long.", 200,
     -1, "", false},
    {"header block too long",
     "HTTP/1.1 200 OK\r\n" +
         [] {
             // This builds 100 header lines of about 1007 bytes each. Each line is far below the
             // 20000-byte line the row above uses to exceed the per-line limit, but together they
             // exceed the limit on the whole header block.
             std::string s;
             for (int i = 0; i < 100; ++i)
                 s += "X-" + std::to_string(i) + ": " + Big(1000, 'b') + "\r\n";
             return s;
         }() +
         "\r\n",
     "Response headers too long.", 200, -1, "", false},
    {"endless interim answers",
     [] {
         std::string s;
         // Forty 100 Continue answers in a row must hit the client's cap on interim answers. The
         // code reported is still 100, from the last one read.
         for (int i = 0; i < 40; ++i)
             s += "HTTP/1.1 100 Continue\r\n\r\n";
         return s;
     }(),
     "Too many interim responses.", 100, -1, "", false},
    {"206 from the wrong start writes nothing",
     "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 10-14/100\r\nContent-Length: 5\r\n\r\nabcde",
     "Unexpected Content-Range: bytes 10-14/100", 206, 5, "", false, "GET", "0-4"},
    {"206 of another total writes nothing",
     "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/99\r\nContent-Length: 5\r\n\r\nabcde",
     "Unexpected Content-Range: bytes 0-4/99", 206, 5, "", false, "GET", "0-4"},
    {"206 without a length reads its range",
     "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/100\r\n\r\nabcde", nullptr, 206, -1, "abcde", true,
     "GET", "0-4"},
    {"206 without a length cut short", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/100\r\n\r\nabc",
     "Connection closed by the server.", 206, -1, "abc", false, "GET", "0-4"},
    {"200 of another length writes nothing", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc",
     "Unexpected Content-Length: 3", 200, 3, "", false, "GET", "0-4"},
};

// Lets gtest print a failing parameter by its name instead of dumping the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ResponseTable : public ::testing::TestWithParam<Case> {};

// The server sends the row's bytes and closes, so every read ends at a known point.
TEST_P(ResponseTable, ReadsAsExpected) {
    const Case& c = GetParam();
    test::FaultServer server([&](const test::SeenRequest&, test::ServerConnection& conn) {
        conn.Send(c.response);
        conn.Close();
    });
    THttpClient client;
    // Every answer ends with a close, so no case waits for this; it only stops a broken client from hanging.
    // It is generous because a loaded machine (Wine in particular) can stall a loopback reply for seconds.
    client.ReadTimeout = 30000;
    client.Request().Range = c.range;
    // Without a range there is no known total, so EntityLength is left as it is.
    if (*c.range)
        client.Request().EntityLength = 100;
    MemoryStream stream;
    std::string error;
    try {
        if (std::string(c.method) == "HEAD") {
            client.Head(server.Url("/f"));
        } else {
            client.Get(server.Url("/f"), stream);
        }
    } catch (const HttpError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, c.error ? c.error : "");
    // The response fields are checked even after a throw. The client keeps what it parsed before
    // failing.
    EXPECT_EQ(client.Response().ResponseCode, c.code);
    EXPECT_EQ(client.Response().ContentLength, c.contentLength);
    EXPECT_EQ(stream.Data(), c.body);
    EXPECT_EQ(client.LastBodyComplete(), c.complete);
}

// gtest names may hold only letters, digits and underscores, so every other character becomes '_',
// and "bare LF line ends" becomes "bare_LF_line_ends".
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string s;
    for (const char ch : std::string(info.param.name))
        s += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Answers, ResponseTable, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace keplo::download
