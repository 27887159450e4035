// A transfer that breaks off is tried again by itself: the pauses, the page's text while it waits, the
// count of attempts without a new byte, and the user's stop and start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "ControllerFixture.h"

namespace keplo::download {
namespace {

using test::FaultServer;
using test::SeenRequest;
using test::ServerConnection;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using DownloadRetry = ControllerFixture;

// Builds the expected waiting text around the attempt number exactly as passed in.
std::string Waiting(const char* attempt) {
    return std::string("در حال اتصال دوباره ... (تلاش ") + attempt + ")";
}

// The first three GETs fail in three different ways and the fourth succeeds. The pause doubles
// after each failure: 1000, 2000, then 4000 ms.
TEST_F(DownloadRetry, BreaksAreTriedAgainAfterGrowingPauses) {
    const std::string content = test::RandomBytes(90000, 21);
    std::atomic<int> gets{0};
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string all = test::FileResponse(content, r);
        if (r.method == "GET") {
            // gets counts only GETs. HEAD requests fall through to the full answer below.
            switch (++gets) {
                case 1:  // reset in the middle of the status line
                    c.Send("HTTP/1.1 2");
                    c.Abort();
                    return;
                case 2:  // the server is busy
                    c.Send("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
                    return;
                case 3:  // the headers, then nothing
                    c.Send(all.substr(0, all.find("\r\n\r\n") + 4));
                    c.Close();
                    return;
            }
        }
        c.Send(all);
    });
    TDownloadController controller(view, SettingsFor(server));
    controller.Label17Click();
    EXPECT_THAT(clock->waits, ElementsAre(1000, 2000, 4000));
    EXPECT_THAT(view.retryTexts, ElementsAre(Waiting("۲"), Waiting("۳"), Waiting("۴")));
    EXPECT_EQ(OnDisk(), content);
    EXPECT_EQ(view.completions, 1);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(controller.LastError(), "");
}

// Every GET breaks inside the status line. Ten GETs give nine pauses, doubling from 1000 ms and
// capped at 30000 ms, so 16000 is followed by 30000 rather than 32000. The message appears after
// the tenth attempt.
TEST_F(DownloadRetry, TenAttemptsWithoutANewByteGiveUp) {
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        if (r.method == "HEAD") {
            c.Send(test::FileResponse(std::string(5000, 'x'), r));
            return;
        }
        c.Send("HTTP/1.1 2");
        c.Close();
    });
    TDownloadController controller(view, SettingsFor(server));
    controller.Label17Click();
    EXPECT_EQ(GetRanges(server).size(), 10u);
    EXPECT_THAT(clock->waits, ElementsAre(1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000, 30000));
    EXPECT_THAT(view.messages, ElementsAre("خطای ارتباط به سرور\rConnection closed by the server."));
    EXPECT_EQ(view.caption, "Start");
    EXPECT_EQ(controller.Tag(), 0);
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.completions, 0);
}

TEST_F(DownloadRetry, AnyNewByteStartsTheCountAgain) {
    // Every answer breaks off 5000 bytes past the rewind: fifteen breaks, each one bringing new bytes.
    const std::string content = test::RandomBytes(75000, 22);
    // Set from onWait: once two pauses have been recorded, later GETs send only headers.
    std::atomic<bool> stalled{false};
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string all = test::FileResponse(content, r);
        if (r.method == "GET") {
            const std::size_t body = all.find("\r\n\r\n") + 4;
            // Headers plus 4096+5000 body bytes are sent. After the 4096-byte rewind, each attempt
            // therefore keeps 5000 new bytes. min keeps the cut inside the response near the end
            // of the file.
            c.Send(std::string_view(all).substr(0, std::min(all.size(), stalled ? body : body + 4096 + 5000)));
            c.Abort();
            return;
        }
        c.Send(all);
    });
    TDownloadController controller(view, SettingsFor(server));
    clock->onWait = [&] { stalled = clock->waits.size() >= 2; };
    controller.Label17Click();
    // Two breaks with new bytes, then ten without: the pauses start again after the second.
    EXPECT_THAT(clock->waits, ElementsAre(1000, 1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000, 30000, 30000));
    // Twelve GETs: two that brought new bytes and ten that did not.
    EXPECT_EQ(GetRanges(server).size(), 12u);
    EXPECT_EQ(view.messages.size(), 1u);

    // The second start resumes from the partial file, and each break brings new bytes, so the
    // count never grows and every pause stays at the first step.
    stalled = false;
    clock->onWait = nullptr;
    clock->waits.clear();
    controller.Label17Click();
    EXPECT_EQ(OnDisk(), content);
    EXPECT_EQ(view.completions, 1);
    ASSERT_GE(clock->waits.size(), 10u) << "more breaks than the attempts without progress allow";
    EXPECT_THAT(clock->waits, ::testing::Each(1000));
}

// A 403 on the transfer is not retried: there is no pause and the message appears at once. The 503
// in the first test, by contrast, was retried.
TEST_F(DownloadRetry, AnswersThatWillNotChangeGiveUpAtOnce) {
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        if (r.method == "HEAD")
            c.Send(test::FileResponse(std::string(5000, 'x'), r));
        else
            c.Send("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    });
    TDownloadController controller(view, SettingsFor(server));
    controller.Label17Click();
    EXPECT_TRUE(clock->waits.empty());
    EXPECT_THAT(view.messages, ElementsAre("خطای ارتباط به سرور\rHTTP/1.1 403 Forbidden"));
    EXPECT_EQ(controller.Tag(), 0);
}

TEST_F(DownloadRetry, StopWhileWaitingEndsTheRetriesAndStartBeginsAfresh) {
    const std::string content = test::RandomBytes(30000, 23);
    // The first two GETs break. Later ones get the full answer.
    std::atomic<int> breaks{2};
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        if (r.method == "GET" && breaks-- > 0) {
            c.Send("HTTP/1.1 2");
            c.Close();
            return;
        }
        c.Send(test::FileResponse(content, r));
    });
    TDownloadController controller(view, SettingsFor(server));
    clock->onWait = [&] {
        if (clock->waits.size() == 2)
            controller.Label17Click();  // the user presses stop during the second pause
    };
    // Stopping during the second pause prevents a third GET.
    controller.Label17Click();
    EXPECT_THAT(clock->waits, ElementsAre(1000, 2000));
    EXPECT_EQ(GetRanges(server).size(), 2u) << "no attempt after the stop";
    EXPECT_EQ(view.caption, "Start");
    EXPECT_EQ(controller.Tag(), 0);
    EXPECT_TRUE(view.messages.empty());

    // clock->waits is not cleared, so the new start's pause is appended after the first two.
    breaks = 1;
    clock->onWait = nullptr;
    controller.Label17Click();
    EXPECT_THAT(clock->waits, ElementsAre(1000, 2000, 1000)) << "a new start counts from the first attempt";
    EXPECT_EQ(OnDisk(), content);
    EXPECT_EQ(view.completions, 1);
}

// The first answer keeps 50001 bytes, so the resume asks for bytes=45905- (50001 − 4096). Each
// later answer starts at 40000 instead, is not written, and counts as an attempt without new
// bytes.
TEST_F(DownloadRetry, AnAnswerThatDoesNotFitWritesNothing) {
    const std::string content = test::RandomBytes(120000, 11);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string all = test::FileResponse(content, r);
        if (r.Header("range") == "bytes=0-") {  // the first answer breaks off after 50001 bytes
            c.Send(all.substr(0, all.find("\r\n\r\n") + 4 + 50001));
            c.Abort();
        } else if (r.method == "GET") {  // then every answer starts somewhere else
            c.Send(
                "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 40000-119999/120000\r\nContent-Length: "
                "80000\r\n\r\n" +
                content.substr(40000));
        } else {
            c.Send(all);
        }
    });
    TDownloadController controller(view, SettingsFor(server));
    controller.Label17Click();
    // The file still holds exactly the first answer's bytes.
    EXPECT_EQ(OnDisk(), content.substr(0, 50001));
    EXPECT_THAT(controller.LastError(), ::testing::StartsWith("Unexpected Content-Range"));
    EXPECT_EQ(clock->waits.size(), 10u) << "one break with new bytes, then ten attempts without";
    EXPECT_EQ(view.completions, 0);
}

}  // namespace
}  // namespace keplo::download
