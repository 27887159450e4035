// Answers to a resumed request that must not harm the file: each case starts from a partial file and
// checks what the client leaves in it.
#include <gtest/gtest.h>

#include <string>

#include "FaultServer.h"
#include "download/HttpClient.h"
#include "download/HttpError.h"
#include "download/HttpResponse.h"
#include "download/MemoryStream.h"

namespace keplo::download {
namespace {

const std::string kFile = "0123456789abcdefghij";  // the whole file: 20 bytes

TEST(HttpMends, AnswersThatCannotHarmThePartialFile) {
    const struct {
        const char* name;
        std::string answer;  // sent as is; the server then closes the connection
        int64_t knownTotal;  // EntityLength
        const char* error;
        std::string after;  // the stream afterwards; it held kFile's first 10 bytes
        int64_t from = 6;   // where the request resumes
    } cases[] = {
        // A whole-file answer without a length that breaks off before its first byte: the partial file
        // stays as it was.
        {"200 without a length, closed at once", "HTTP/1.1 200 OK\r\n\r\n", 20, "Connection closed by the server.",
         kFile.substr(0, 10)},
        {"200 without a length, cut short", "HTTP/1.1 200 OK\r\n\r\n0123", 20, "Connection closed by the server.",
         "0123"},
        {"200 without a length, whole", "HTTP/1.1 200 OK\r\n\r\n" + kFile, 20, nullptr, kFile},
        // A span whose length does not fit in 64 bits is no span: refused before a byte is written.
        {"Content-Range overflowing 64 bits",
         "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9223372036854775807/*\r\n\r\nxyz", -1,
         "Unexpected Content-Range: bytes 0-9223372036854775807/*", kFile.substr(0, 10), 0},
        {"Content-Range past the total",
         "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 6-25/20\r\n\r\n" + kFile.substr(6), -1,
         "Unexpected Content-Range: bytes 6-25/20", kFile.substr(0, 10)},
        // A body read to the close never grows the file past the known total.
        {"200 read to close, longer than the file", "HTTP/1.1 200 OK\r\n\r\n" + kFile + std::string(100000, 'z'), 20,
         "Response body longer than expected.", kFile},
        {"206 read to close, longer than its range",
         "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 6-19/20\r\n\r\n" + kFile.substr(6) +
             std::string(100000, 'z'),
         20, "Response body longer than expected.", kFile},
        {"206 chunked, longer than its range",
         "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 6-19/20\r\nTransfer-Encoding: chunked\r\n\r\ne\r\n" +
             kFile.substr(6) + "\r\n5\r\nzzzzz\r\n0\r\n\r\n",
         20, "Response body longer than expected.", kFile},
    };
    for (const auto& c : cases) {
        test::FaultServer server([&](const test::SeenRequest&, test::ServerConnection& conn) {
            conn.Send(c.answer);
            conn.Close();
        });
        THttpClient client;
        client.Request().Range = std::to_string(c.from) + "-";
        client.Request().EntityLength = c.knownTotal;
        MemoryStream stream;
        stream.Write(kFile.data(), 10);
        stream.Seek(c.from);
        std::string error;
        try {
            client.Get(server.Url("/f"), stream);
        } catch (const HttpError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error ? c.error : "") << c.name;
        EXPECT_EQ(stream.Data(), c.after) << c.name;
    }
}

TEST(HttpMends, ContentRangeFieldsAreUsableOrAbsent) {
    const struct {
        const char* value;
        int64_t start, end, total;
    } cases[] = {
        {"bytes 0-4/100", 0, 4, 100},
        {"bytes 0-9223372036854775806/*", 0, 9223372036854775806, -1},
        {"bytes 0-9223372036854775807/*", -1, -1, -1},
        {"bytes 1-9223372036854775807/*", 1, 9223372036854775807, -1},
        {"bytes 0-99/100", 0, 99, 100},
        {"bytes 0-100/100", -1, -1, 100},
        {"bytes 5-4/100", -1, -1, 100},
    };
    for (const auto& c : cases) {
        HttpResponse r;
        r.AddHeaderLine(std::string("Content-Range: ") + c.value);
        EXPECT_EQ(r.ContentRangeStart, c.start) << c.value;
        EXPECT_EQ(r.ContentRangeEnd, c.end) << c.value;
        EXPECT_EQ(r.ContentRangeInstanceLength, c.total) << c.value;
    }
}

}  // namespace
}  // namespace keplo::download
