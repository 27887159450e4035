// The client and the download loop against nginx on loopback: large lengths, ranges, connection reuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "NginxServer.h"
#include "RecordingView.h"
#include "TempDir.h"
#include "download/DownloadController.h"
#include "download/HttpClient.h"
#include "download/HttpError.h"
#include "download/MemoryStream.h"
#include "platform/ChildProcess.h"

namespace keplo::download {
namespace {

using test::NginxServer;

// Logs the connection serial number of every request, so tests can see reuse.
const char* const kConnectionFormat = "log_format conn '$connection $request_method $http_range $status';";

class NginxFixture : public ::testing::Test {
  protected:
    // Tests skip rather than fail when nginx is missing. The download folder under the web root
    // holds the served packages.
    void SetUp() override {
        if (!NginxServer::Available())
            GTEST_SKIP() << "nginx is not installed";
        std::filesystem::create_directories(root.Path() / "download");
    }
    // The access_log line goes before the caller's directives, so every server logs with the conn
    // format.
    std::unique_ptr<NginxServer> Start(const std::string& directives = "") {
        const std::string log = "access_log " + (logDir.Path() / "conn.log").string() + " conn;";
        return std::make_unique<NginxServer>(NginxServer::Options{root.Path(), kConnectionFormat, log + directives});
    }
    // Connection numbers of the GET requests, in order.
    // Connection ids of the GET requests in nginx's log. The server writes a request's line after it has
    // sent the answer, so the last line may trail the client's return: wait (a little) for `expected`.
    std::vector<std::string> GetConnections(std::size_t expected = 0) const {
        std::vector<std::string> ids;
        // Retries up to 100 times, 50 ms apart, which is about 5 s in all. With the default
        // expected of 0 it returns after the first read.
        for (int attempt = 0; attempt < 100; ++attempt) {
            ids.clear();
            std::ifstream in(logDir.Path() / "conn.log");
            std::string id, method, rest;
            // Reads the first two fields of each line and discards the rest. The range and status
            // are not needed here.
            while (in >> id >> method && std::getline(in, rest))
                if (method == "GET")
                    ids.push_back(id);
            if (ids.size() >= expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ids;
    }
    // The 10 s read timeout is far above the default-like 200 ms used in the stall test, so a slow
    // loopback does not fail the loop.
    TDownloadController::Settings Settings(const NginxServer& server, const std::string& name) {
        TDownloadController::Settings s;
        s.url = server.Url("/download/" + name);
        s.targetPath = target.File(name);
        s.readTimeoutMs = 10000;
        return s;
    }

    // Separate directories for the served files, the downloaded files and nginx's log.
    test::TempDir root{"keplo-www"}, target{"keplo-target"}, logDir{"keplo-log"};
};

// The file is made 5 GiB (5368709120 bytes) by resizing, with 16 bytes of text at 2^32 + 1000 =
// 4294968296. The inclusive range marker to marker+15 is exactly those 16 bytes. EntityLength is
// set to the full size so the 206 total matches.
TEST_F(NginxFixture, HeadReportsLengthsAbove32BitsAndRangesReachThere) {
    const auto big = root.Path() / "download" / "SQL64.zip";
    const int64_t size = int64_t{5} << 30;
    const int64_t marker = (int64_t{1} << 32) + 1000;
    {
        std::ofstream f(big, std::ios::binary);
        f.seekp(marker);
        f << "far beyond 4 GiB";
    }
    // The bytes before and after the marker read as zeros.
    std::filesystem::resize_file(big, static_cast<uintmax_t>(size));  // sparse: no real disk use
    auto server = Start();

    THttpClient client;
    client.Head(server->Url("/download/SQL64.zip"));
    EXPECT_EQ(client.Response().ContentLength, size);

    MemoryStream out;
    client.Request().Range = std::to_string(marker) + "-" + std::to_string(marker + 15);
    client.Request().EntityLength = size;
    client.Get(server->Url("/download/SQL64.zip"), out);
    EXPECT_EQ(out.Data(), "far beyond 4 GiB");
    EXPECT_EQ(client.Response().ContentRangeStart, marker);

    try {
        client.Head(server->Url("/download/missing.zip"));
        FAIL();
    } catch (const HttpError& e) {
        EXPECT_STREQ(e.what(), "HTTP/1.1 404 Not Found");
        EXPECT_EQ(e.ErrorCode(), 404);
    }
}

// 100000 of 300000 bytes are already on disk, and the loop must finish the file with one GET. The
// log shows the resume point 95904, which is 4096 below 100000, so the test expects that many
// bytes to be fetched again.
TEST_F(NginxFixture, OneRequestForTheRestOnTheLoopsOwnConnection) {
    const std::string content = test::RandomBytes(300000, 21);
    test::WriteWholeFile((root.Path() / "download" / "SQL32.zip").string(), content);
    test::WriteWholeFile(target.File("SQL32.zip"), content.substr(0, 100000));
    auto server = Start();
    test::RecordingView view;
    TDownloadController controller(view, Settings(*server, "SQL32.zip"));
    // This call runs the whole download loop. The test checks only its results afterwards.
    controller.Label17Click();
    EXPECT_EQ(test::ReadWholeFile(target.File("SQL32.zip")), content);
    EXPECT_EQ(view.completions, 1);
    EXPECT_EQ(GetConnections(1).size(), 1u);
    std::ifstream in(logDir.Path() / "conn.log");
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_THAT(log, ::testing::HasSubstr(" GET bytes=95904- 206"));
}

// keepalive_timeout 0 makes nginx close after each answer. Every GET then appears under its own
// connection id, which the test checks by comparing the set size with the list size.
TEST_F(NginxFixture, ConnectionCloseMakesEveryRequestConnectAgain) {
    const std::string content = test::RandomBytes(200000, 22);
    test::WriteWholeFile((root.Path() / "download" / "SQL64.zip").string(), content);
    auto server = Start("keepalive_timeout 0;");
    test::RecordingView view;
    TDownloadController controller(view, Settings(*server, "SQL64.zip"));
    controller.Label17Click();
    EXPECT_EQ(test::ReadWholeFile(target.File("SQL64.zip")), content);
    const auto ids = GetConnections();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(view.completions, 1);
}

// 130000 bytes are 126.95 units of 1024, and the progress line shows 126 KB, so the tool is
// expected to round the kilobytes down. A missing file must give exit code 1 and the status line
// on stderr.
TEST_F(NginxFixture, FetchToolCompletesAndReportsFailure) {
    const std::string content = test::RandomBytes(130000, 23);
    test::WriteWholeFile((root.Path() / "download" / "SQL64.zip").string(), content);
    auto server = Start();
    const std::string out = target.File("stdout"), err = target.File("stderr");
    auto ok = platform::ChildProcess::Start({KEPLO_FETCH_EXE, server->Url("/download/SQL64.zip"), target.File("a.zip")},
                                            out, err);
    EXPECT_EQ(ok.Wait().code, 0);
    EXPECT_EQ(test::ReadWholeFile(target.File("a.zip")), content);
    // The progress line is expected to be the last thing written to stdout.
    EXPECT_THAT(test::ReadWholeFile(out), ::testing::EndsWith("126 KB / 126 KB\n"));

    auto missing = platform::ChildProcess::Start(
        {KEPLO_FETCH_EXE, server->Url("/download/none.zip"), target.File("b.zip")}, out, err);
    EXPECT_EQ(missing.Wait().code, 1);
    EXPECT_THAT(test::ReadWholeFile(err), ::testing::HasSubstr("HTTP/1.1 404 Not Found"));
}

}  // namespace
}  // namespace keplo::download
