// The start/stop button and the transfer against a loopback server: one request per attempt for the
// rest of the file, progress during the transfer, stop and resume.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ControllerFixture.h"

namespace keplo::download {
namespace {

using test::FaultServer;
using test::SeenRequest;
using test::ServerConnection;

using DownloadController = ControllerFixture;

// Each case uses its own server, folder, view and controller, so request logs and files never mix.
// The range starts 4096 bytes before the data on disk: 60000 bytes already present gives 55904.
// Anything under 4096 bytes, such as 3000, starts from 0.
TEST_F(DownloadController, OneRequestForTheRestOfTheFile) {
    const struct {
        std::size_t size;
        std::size_t partial;  // bytes already on disk
        const char* range;
    } cases[] = {
        {120000, 0, "bytes=0-"},         {120000, 3000, "bytes=0-"},  // less than the rewind: from the start
        {120000, 60000, "bytes=55904-"}, {1000, 0, "bytes=0-"},
        {120000, 120000, "bytes=0-"},  // a complete file is fetched again whole
    };
    for (const auto& c : cases) {
        const std::string content = test::RandomBytes(c.size, 7);
        FaultServer server(
            [&](const SeenRequest& r, ServerConnection& conn) { conn.Send(test::FileResponse(content, r)); });
        test::TempDir folder;
        TDownloadController::Settings s = SettingsFor(server);
        s.targetPath = folder.File("SQL64.zip");
        if (c.partial > 0)
            test::WriteWholeFile(s.targetPath, content.substr(0, c.partial));
        test::RecordingView v;
        TDownloadController controller(v, s);
        // The assertions right after this call show that the click returns only once the transfer
        // has ended.
        controller.Label17Click();
        EXPECT_THAT(GetRanges(server), ::testing::ElementsAre(c.range)) << c.size << "/" << c.partial;
        EXPECT_EQ(test::ReadWholeFile(s.targetPath), content);
        EXPECT_EQ(v.completions, 1);
        EXPECT_EQ(v.caption, "توقف");
        EXPECT_EQ(controller.Tag(), 1);
        EXPECT_EQ(controller.DownloadClient(), nullptr);
        EXPECT_EQ(server.Connections(), 2) << "one for the size query, one for the loop";
        // No recorded pauses means no attempt was repeated.
        EXPECT_TRUE(clock->waits.empty());
    }
}

// The server sends 50000-byte chunks with a short sleep between them, so the controller receives
// bytes while the transfer is still in progress.
TEST_F(DownloadController, ProgressFollowsTheBytesAtMostTenTimesASecond) {
    const std::string content = test::RandomBytes(1600000, 4);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string all = test::FileResponse(content, r);
        for (std::size_t at = 0; at < all.size(); at += 50000) {
            c.Send(std::string_view(all).substr(at, 50000));
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    // Time advances only by 40 ms on each reading, so the update spacing is measured in simulated
    // time, not real time.
    clock->step = 40;  // every reading of the clock: 40 ms later
    std::vector<int64_t> progressAt, speedAt;
    view.onProgress = [&] { progressAt.push_back(clock->now); };
    view.onSpeed = [&] { speedAt.push_back(clock->now); };
    TDownloadController controller(view, SettingsFor(server));
    controller.Label17Click();
    ASSERT_EQ(view.completions, 1);
    ASSERT_GE(progressAt.size(), 5u) << "the bar moves during the transfer, not only at its end";
    // The last update is left out of the check, because the one at completion may follow sooner
    // than 100 ms.
    for (std::size_t i = 1; i + 1 < progressAt.size(); ++i)
        EXPECT_GE(progressAt[i] - progressAt[i - 1], 100) << i;
    EXPECT_EQ(view.texts.back(), "1.5 MB / 1.5 MB");
    EXPECT_GT(view.texts.size(), 2u);
    ASSERT_FALSE(view.speedTexts.empty());
    for (std::size_t i = 1; i < speedAt.size(); ++i)
        EXPECT_GE(speedAt[i] - speedAt[i - 1], 1000) << i;
    EXPECT_THAT(view.speedTexts.front(), ::testing::HasSubstr(" در ثانیه — حدود "));
}

// The response arrives in two halves with a pause between them, which gives the stop a chance to
// land in the middle of the body.
TEST_F(DownloadController, StopDuringTransferAndResume) {
    const std::string content = test::RandomBytes(400000, 3);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string all = test::FileResponse(content, r);
        const std::size_t half = all.size() / 2;
        c.Send(std::string_view(all).substr(0, half));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the rest arrives later
        c.Send(std::string_view(all).substr(half));
    });
    clock->step = 200;
    TDownloadController controller(view, SettingsFor(server));
    view.onProgress = [&] {
        // Tag 1 marks a running transfer. The check keeps the click from being issued again once
        // the stop has already set Tag back to 0.
        if (view.value > 60000 && controller.Tag() == 1)
            controller.Label17Click();  // the user presses stop during the transfer
    };
    controller.Label17Click();
    EXPECT_EQ(view.caption, "Start");
    EXPECT_EQ(controller.Tag(), 0);
    EXPECT_EQ(view.completions, 0);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(clock->waits.empty()) << "a stop is no break: nothing is tried again";
    const std::string partial = OnDisk();
    ASSERT_GT(partial.size(), 60000u);
    ASSERT_LT(partial.size(), content.size());
    EXPECT_EQ(partial, content.substr(0, partial.size())) << "the file is a true prefix";

    // The callback is cleared so the second click is not stopped again.
    view.onProgress = nullptr;
    controller.Label17Click();
    // One GET from the start, then one that resumes 4096 bytes before the end of the partial file.
    EXPECT_THAT(GetRanges(server),
                ::testing::ElementsAre("bytes=0-", "bytes=" + std::to_string(partial.size() - 4096) + "-"));
    EXPECT_EQ(OnDisk(), content);
    EXPECT_EQ(view.completions, 1);
    EXPECT_EQ(controller.LastError(), "");
}

// Only the HEAD size query is answered, with 404. The controller never starts, so no file is
// created and the caption is never set.
TEST_F(DownloadController, FailedSizeQueryShowsMessageAndStaysIdle) {
    FaultServer server(
        [](const SeenRequest&, ServerConnection& c) { c.Send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"); });
    TDownloadController controller(view, SettingsFor(server));
    controller.Label17Click();
    EXPECT_THAT(view.messages, ::testing::ElementsAre("خطای ارتباط به سرور\rHTTP/1.1 404 Not Found"));
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.caption, "");
    EXPECT_EQ(controller.Tag(), 0);
    EXPECT_FALSE(std::filesystem::exists(Target()));
}

// The 70000 junk bytes would lead to a request for bytes=65904-. The server answers with the whole
// file anyway, and the file on disk equals content, so the answer overwrote from the start rather
// than appending.
TEST_F(DownloadController, WholeFileAnswerReplacesWhatWasThere) {
    const std::string content = test::RandomBytes(150000, 5);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        SeenRequest plain = r;
        plain.headers.erase("range");  // a server that ignores ranges
        c.Send(test::FileResponse(content, plain));
    });
    test::WriteWholeFile(Target(), std::string(70000, '\0'));  // junk that must not survive
    TDownloadController controller(view, SettingsFor(server));
    controller.Label17Click();
    EXPECT_EQ(GetRanges(server).size(), 1u);
    EXPECT_EQ(OnDisk(), content);
    EXPECT_EQ(view.completions, 1);
}

// The total exceeds 2147483647, so the size must be kept in 64 bits. The single GET receives only
// 50001 body bytes before the connection closes.
TEST_F(DownloadController, ProgressTextOfAHugePackage) {
    const int64_t total = 2621440000;
    const std::string first = test::RandomBytes(50001, 1);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string head = "Content-Length: " + std::to_string(total) + "\r\n";
        if (r.method == "HEAD")
            c.Send("HTTP/1.1 200 OK\r\n" + head + "\r\n");
        else if (r.Header("range") == "bytes=0-")
            c.Send("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-" + std::to_string(total - 1) + "/" +
                   std::to_string(total) + "\r\n" + head + "\r\n" + first);
        // Every connection is closed after its answer. A GET with any other range receives nothing
        // at all.
        c.Close();
    });
    TDownloadController controller(view, SettingsFor(server));
    controller.Label17Click();
    EXPECT_THAT(view.texts, ::testing::Contains("48 KB / 2560 MB"));
    EXPECT_FLOAT_EQ(view.maximum, 2621440000.0f);
    EXPECT_EQ(controller.DownloadTotal(), total);
    EXPECT_EQ(view.completions, 0);
    // The file holds only what has arrived, so space is not reserved for the full total.
    EXPECT_EQ(OnDisk(), first) << "never sized ahead of the data";
}

}  // namespace
}  // namespace keplo::download
