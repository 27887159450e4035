// Pure rules of the download: progress figures, URL splitting, range texts, package names and paths.
#include <gtest/gtest.h>

#include "download/ByteRanges.h"
#include "download/DownloadController.h"
#include "download/FormatKilobytes.h"
#include "download/HttpError.h"
#include "download/PackageLocation.h"
#include "download/Url.h"

namespace keplo::download {
namespace {

// FormatKilobytes takes the kilobyte count as text. Counts below 1000 keep the KB unit, and 1000
// and above are divided by 1000 with one decimal, which is dropped when it is zero. For example,
// 1234 gives 1.234, shown as 1.2 MB, and 1050 gives 1.05, shown as 1 MB. Text that does not parse
// as a 32-bit integer comes back as it was: 2147483648 is one past the largest one, and the other
// two are "12a" and the empty string.
TEST(FormatKilobytes, Table) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"0", "0 KB"},
        {"999", "999 KB"},
        {"1000", "1 MB"},
        {"1050", "1 MB"},
        {"1234", "1.2 MB"},
        {"2621440", "2621.4 MB"},
        {"48", "48 KB"},
        {"2560000", "2560 MB"},
        {"2147483647", "2147483.6 MB"},
        {"2147483648", "2147483648"},  // not a 32-bit integer: unchanged
        {"12a", "12a"},
        {"", ""},
    };
    // The input is streamed into each failure message, so a failing row names its own case.
    for (const auto& c : cases)
        EXPECT_EQ(FormatKilobytes(c.in), c.out) << c.in;
}

// The expected scheme rules are as follows. The scheme is matched regardless of case. http
// defaults to port 80 and https to 443. A fragment is dropped, and a missing path becomes "/",
// even before a bare query. The Host header leaves the port out only when it is 80, which is why
// https gives "h:443".
TEST(Url, SplitsAndBuildsRequestUri) {
    const struct {
        const char* url;
        const char* host;
        uint16_t port;
        const char* uri;
        const char* hostHeader;
    } cases[] = {
        {"http://example.test/download/SQL64.zip", "example.test", 80, "/download/SQL64.zip", "example.test"},
        {"http://127.0.0.1:8080/download/SQL32.zip", "127.0.0.1", 8080, "/download/SQL32.zip", "127.0.0.1:8080"},
        {"HTTP://h:80/a/b?x=1&y=%20", "h", 80, "/a/b?x=1&y=%20", "h"},
        {"http://h", "h", 80, "/", "h"},
        {"http://h?q", "h", 80, "/?q", "h"},
        {"http://h/a b#frag", "h", 80, "/a b", "h"},
        {"https://h/x", "h", 443, "/x", "h:443"},
        {"gopher://h:70/x", "h", 70, "/x", "h:70"},
    };
    for (const auto& c : cases) {
        const Url u = Url::Parse(c.url);
        EXPECT_EQ(u.host, c.host) << c.url;
        EXPECT_EQ(u.port, c.port) << c.url;
        EXPECT_EQ(u.RequestUri(), c.uri) << c.url;
        EXPECT_EQ(u.HostHeader(), c.hostHeader) << c.url;
    }
}

// The first case checks the message text as well as the type. The loop covers a URL without a
// scheme, an empty host, port 0, port 65536 (one past the 16-bit range) and a port with a
// non-digit.
TEST(Url, RefusesUnknownSchemesAndBadPorts) {
    try {
        Url::Parse("ftp://h/x");
        FAIL();
    } catch (const HttpError& e) {
        EXPECT_STREQ(e.what(), "Unknown Protocol");
    }
    for (const char* bad : {"h/x", "http://:80/x", "http://h:0/x", "http://h:65536/x", "http://h:8x/"})
        EXPECT_THROW(Url::Parse(bad), HttpError) << bad;
}

// RangeHeaderValue adds "bytes=" unless the text already starts with it, and leaves empty text
// empty. FirstRange reports -1 for a part it cannot give: the end of an open range like "7-", the
// start of a suffix range like "-500", and the start of a reversed range like "9-3".
TEST(ByteRange, HeaderValueAndFirstRange) {
    EXPECT_EQ(RangeHeaderValue(""), "");
    EXPECT_EQ(RangeHeaderValue("0-50000"), "bytes=0-50000");
    EXPECT_EQ(RangeHeaderValue("45905-"), "bytes=45905-");
    EXPECT_EQ(RangeHeaderValue("bytes=1-2,5-"), "bytes=1-2,5-");
    EXPECT_EQ(RangeHeaderValue("-500"), "bytes=-500");
    EXPECT_EQ(FirstRange("45905-100001").start, 45905);
    EXPECT_EQ(FirstRange("45905-100001").end, 100001);
    EXPECT_EQ(FirstRange("bytes=7-").start, 7);
    EXPECT_EQ(FirstRange("7-").end, -1);
    EXPECT_EQ(FirstRange("-500").start, -1);
    EXPECT_EQ(FirstRange("9-3").start, -1);
}

// ForPackage combines the pieces checked above. The URL comes from DownloadHost and the package
// name, and the target goes under a KeploSystem folder of the given root.
TEST(PackageLocation, NamesUrlAndTarget) {
    EXPECT_EQ(PackageName(true), "SQL64.zip");
    EXPECT_EQ(PackageName(false), "SQL32.zip");
    EXPECT_EQ(PackageUrl("dl.example.test", "SQL64.zip"), "http://dl.example.test/download/SQL64.zip");
    EXPECT_EQ(PackageTargetPath("D:\\", "SQL32.zip"), "D:\\\\KeploSystem\\SQL32.zip");
    EXPECT_FALSE(DownloadHost().empty());
    const auto settings = TDownloadController::ForPackage("C:\\Apps", false);
    EXPECT_EQ(settings.url, "http://" + DownloadHost() + "/download/SQL32.zip");
    EXPECT_EQ(settings.targetPath, "C:\\Apps\\KeploSystem\\SQL32.zip");
}

}  // namespace
}  // namespace keplo::download
