// The start/stop button and the range loop against a loopback server that serves a file in ranges.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FaultServer.h"
#include "RecordingView.h"
#include "TempDir.h"
#include "download/DownloadController.h"

namespace keplo::download {
namespace {

using test::FaultServer;
using test::SeenRequest;
using test::ServerConnection;

using test::RecordingView;

std::vector<std::string> GetRanges(const FaultServer& server) {
    std::vector<std::string> ranges;
    for (const auto& r : server.Requests())
        if (r.method == "GET")
            ranges.push_back(r.Header("range"));
    return ranges;
}

TDownloadController::Settings SettingsFor(const FaultServer& server, const test::TempDir& dir) {
    TDownloadController::Settings s;
    s.url = server.Url("/download/SQL64.zip");
    s.targetPath = dir.File("SQL64.zip");
    s.readTimeoutMs = 5000;
    return s;
}

TEST(DownloadController, RangeSequences) {
    const struct {
        std::size_t size;
        std::size_t partial;  // bytes already on disk
        std::vector<std::string> ranges;
    } cases[] = {
        {120000, 0, {"bytes=0-50000", "bytes=45905-100001", "bytes=95906-"}},
        {120000, 3000, {"bytes=0-53000", "bytes=48905-103001", "bytes=98906-"}},
        {50000, 0, {"bytes=0-"}},
        {1000, 0, {"bytes=0-"}},
        {120000, 120000, {"bytes=0-"}},  // a complete file is fetched again whole
    };
    for (const auto& c : cases) {
        const std::string content = test::RandomBytes(c.size, 7);
        FaultServer server(
            [&](const SeenRequest& r, ServerConnection& conn) { conn.Send(test::FileResponse(content, r)); });
        test::TempDir dir;
        if (c.partial > 0)
            test::WriteWholeFile(dir.File("SQL64.zip"), content.substr(0, c.partial));
        RecordingView view;
        TDownloadController controller(view, SettingsFor(server, dir));
        controller.Label17Click();
        EXPECT_THAT(GetRanges(server), ::testing::ElementsAreArray(c.ranges)) << c.size << "/" << c.partial;
        EXPECT_EQ(test::ReadWholeFile(dir.File("SQL64.zip")), content);
        EXPECT_EQ(view.completions, 1);
        EXPECT_EQ(view.caption, "توقف");
        EXPECT_EQ(controller.Tag(), 1);
        EXPECT_EQ(controller.DownloadClient(), nullptr);
        EXPECT_EQ(server.Connections(), 2) << "one for the size query, one reused by the whole loop";
    }
}

TEST(DownloadController, ProgressTextOfAHugePackage) {
    const int64_t total = 2621440000;
    const std::string chunk = test::RandomBytes(50001, 1);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string head = "Content-Length: " + std::to_string(total) + "\r\n";
        if (r.method == "HEAD") {
            c.Send("HTTP/1.1 200 OK\r\n" + head + "\r\n");
        } else if (r.Header("range") == "bytes=0-50000") {
            c.Send("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-50000/" + std::to_string(total) +
                   "\r\nContent-Length: 50001\r\n\r\n" + chunk);
        } else {
            c.Close();
        }
    });
    test::TempDir dir;
    RecordingView view;
    TDownloadController controller(view, SettingsFor(server, dir));
    controller.Label17Click();
    ASSERT_FALSE(view.texts.empty());
    EXPECT_EQ(view.texts.front(), "48 KB / 2560 MB");
    EXPECT_FLOAT_EQ(view.maximum, 2621440000.0f);
    EXPECT_EQ(controller.DownloadTotal(), total);
    EXPECT_EQ(view.completions, 0);
    EXPECT_EQ(controller.Tag(), 1) << "a transfer error leaves the button downloading";
    EXPECT_EQ(test::ReadWholeFile(dir.File("SQL64.zip")), chunk) << "never sized ahead of the data";
    EXPECT_EQ(controller.LastError(), "Connection closed by the server.");
}

TEST(DownloadController, StopDuringTransferAndResume) {
    const std::string content = test::RandomBytes(400000, 3);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) { c.Send(test::FileResponse(content, r)); });
    test::TempDir dir;
    RecordingView view;
    TDownloadController controller(view, SettingsFor(server, dir));
    view.onProgress = [&] {
        // The user presses stop in the middle of the second or third range.
        if (view.value > 60000 && controller.Tag() == 1)
            controller.Label17Click();
    };
    controller.Label17Click();
    EXPECT_EQ(view.caption, "Start");
    EXPECT_EQ(controller.Tag(), 0);
    EXPECT_EQ(view.completions, 0);
    const std::string partial = test::ReadWholeFile(dir.File("SQL64.zip"));
    ASSERT_GT(partial.size(), 0u);
    ASSERT_LT(partial.size(), content.size());
    EXPECT_EQ(partial, content.substr(0, partial.size())) << "the file is a true prefix";

    view.onProgress = nullptr;
    const auto before = GetRanges(server).size();
    controller.Label17Click();
    const auto ranges = GetRanges(server);
    ASSERT_GT(ranges.size(), before);
    EXPECT_EQ(ranges[before],
              "bytes=" + std::to_string(partial.size() - 4096) + "-" + std::to_string(partial.size() + 50000));
    EXPECT_EQ(test::ReadWholeFile(dir.File("SQL64.zip")), content);
    EXPECT_EQ(view.completions, 1);
    EXPECT_EQ(controller.LastError(), "");  // the earlier run's failure is not this run's
}

TEST(DownloadController, FailedSizeQueryShowsMessageAndStaysIdle) {
    FaultServer server(
        [](const SeenRequest&, ServerConnection& c) { c.Send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"); });
    test::TempDir dir;
    RecordingView view;
    TDownloadController controller(view, SettingsFor(server, dir));
    controller.Label17Click();
    EXPECT_THAT(view.messages, ::testing::ElementsAre("خطای ارتباط به سرور\rHTTP/1.1 404 Not Found"));
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.caption, "");
    EXPECT_EQ(controller.Tag(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("SQL64.zip")));
}

TEST(DownloadController, WholeFileAnswerCompletesEarly) {
    const std::string content = test::RandomBytes(150000, 5);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        SeenRequest plain = r;
        plain.headers.erase("range");  // a server that ignores ranges
        c.Send(test::FileResponse(content, plain));
    });
    test::TempDir dir;
    test::WriteWholeFile(dir.File("SQL64.zip"), std::string(70000, '\0'));  // junk that must not survive
    RecordingView view;
    TDownloadController controller(view, SettingsFor(server, dir));
    controller.Label17Click();
    EXPECT_EQ(GetRanges(server).size(), 1u);
    EXPECT_EQ(test::ReadWholeFile(dir.File("SQL64.zip")), content);
    EXPECT_EQ(view.completions, 1);
}

TEST(DownloadController, BrokenLastRequestDoesNotComplete) {
    const std::string content = test::RandomBytes(120000, 9);
    bool dropLast = true;
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string all = test::FileResponse(content, r);
        if (r.Header("range") == "bytes=95906-" && dropLast) {
            dropLast = false;
            c.Send(all.substr(0, all.size() - 1000));
            c.Close();
            return;
        }
        c.Send(all);
    });
    test::TempDir dir;
    RecordingView view;
    TDownloadController controller(view, SettingsFor(server, dir));
    controller.Label17Click();
    EXPECT_EQ(view.completions, 0);
    EXPECT_EQ(controller.LastError(), "Connection closed by the server.");
    const std::string partial = test::ReadWholeFile(dir.File("SQL64.zip"));
    EXPECT_EQ(partial, content.substr(0, content.size() - 1000));

    controller.Label17Click();  // stop
    controller.Label17Click();  // start again
    EXPECT_EQ(test::ReadWholeFile(dir.File("SQL64.zip")), content);
    EXPECT_EQ(view.completions, 1);
}

TEST(DownloadController, BrokenRefetchOfACompleteFileIsNotCompletion) {
    const std::string content = test::RandomBytes(80000, 13);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string all = test::FileResponse(content, r);
        c.Send(r.method == "GET" ? all.substr(0, all.size() / 2) : all);
        c.Close();
    });
    test::TempDir dir;
    test::WriteWholeFile(dir.File("SQL64.zip"), content);  // already at full length
    RecordingView view;
    TDownloadController controller(view, SettingsFor(server, dir));
    controller.Label17Click();
    EXPECT_THAT(GetRanges(server), ::testing::ElementsAre("bytes=0-"));
    EXPECT_EQ(test::ReadWholeFile(dir.File("SQL64.zip")), content);
    EXPECT_EQ(view.completions, 0) << "the size matches, but the body broke off";
}

TEST(DownloadController, WrongContentRangeWritesNothing) {
    const std::string content = test::RandomBytes(120000, 11);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        if (r.Header("range") == "bytes=45905-100001") {
            c.Send(
                "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 40000-94096/120000\r\nContent-Length: "
                "54097\r\n\r\n" +
                content.substr(40000, 54097));
            return;
        }
        c.Send(test::FileResponse(content, r));
    });
    test::TempDir dir;
    RecordingView view;
    TDownloadController controller(view, SettingsFor(server, dir));
    controller.Label17Click();
    EXPECT_EQ(test::ReadWholeFile(dir.File("SQL64.zip")), content.substr(0, 50001));
    EXPECT_THAT(controller.LastError(), ::testing::StartsWith("Unexpected Content-Range"));
    EXPECT_EQ(view.completions, 0);
}

}  // namespace
}  // namespace keplo::download
