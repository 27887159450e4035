// A complete download is checked against the payload's manifest before it is handed on, with the
// SHA-256 computed while the bytes arrived, across breaks, rewinds and a partial file of an earlier run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "ControllerFixture.h"
#include "download/DownloadTexts.h"

namespace keplo::download {
namespace {

using test::FaultServer;
using test::SeenRequest;
using test::ServerConnection;

using PackageVerification = ControllerFixture;

// Serves `content`; the GETs numbered in `breakAt` (1 first) break off after that many body bytes.
FaultServer::Handler BreakingServer(const std::string& content, std::map<int, std::size_t> breakAt,
                                    std::atomic<int>& gets) {
    // `content` and `gets` are captured by reference and must outlive the server; `breakAt` is
    // copied. Only GETs take a number, so HEAD requests are never broken.
    return [&content, breakAt, &gets](const SeenRequest& r, ServerConnection& c) {
        const std::string all = test::FileResponse(content, r);
        const auto it = r.method == "GET" ? breakAt.find(++gets) : breakAt.end();
        if (it == breakAt.end()) {
            c.Send(all);
            return;
        }
        // Sends the status line and headers (up to and including the blank line) plus `it->second`
        // body bytes, then resets. E.g. {1, 70000} cuts the first GET after 70000 body bytes.
        c.Send(std::string_view(all).substr(0, all.find("\r\n\r\n") + 4 + it->second));
        c.Abort();
    };
}

// Each case breaks the first GET at 70000 bytes, so the verdict rests on a digest that followed a
// resume. The reported sha256 is that of the downloaded bytes, right.sha256, whatever was
// expected. A Damaged package is deleted, not handed on, shows one message and leaves the
// controller at "Start" with Tag 0. It is logged in the record file. Otherwise the file is handed
// on once, and the record stays empty exactly when the verdict is Verified.
TEST_F(PackageVerification, ThePackageIsCheckedBeforeItIsHandedOn) {
    const std::string content = test::RandomBytes(200000, 31);
    const PackageEntry right = EntryFor(content);
    std::string changed = content;
    changed[123456] ^= 1;  // one byte changed at the same length
    const struct {
        const char* name;
        std::optional<PackageEntry> expected;
        PackageVerdict verdict;
    } cases[] = {
        {"listed and right", right, PackageVerdict::Verified},
        {"another digest", EntryFor(changed), PackageVerdict::Damaged},
        {"another size", PackageEntry{"SQL64.zip", 200001, right.sha256}, PackageVerdict::Damaged},
        {"not listed", std::nullopt, PackageVerdict::Unlisted},
    };
    for (const auto& c : cases) {
        std::atomic<int> gets{0};
        FaultServer server(BreakingServer(content, {{1, 70000}}, gets));
        test::TempDir folder;
        TDownloadController::Settings s = SettingsFor(server);
        s.targetPath = folder.File("SQL64.zip");
        s.expected = c.expected;
        s.recordPath = folder.File("KeploPackages.log");
        test::RecordingView v;
        TDownloadController controller(v, s);
        // The checks that follow expect the whole download, resume included, to have ended when
        // Label17Click returns.
        controller.Label17Click();
        ASSERT_TRUE(controller.LastCheck().has_value()) << c.name;
        EXPECT_EQ(controller.LastCheck()->verdict, c.verdict) << c.name;
        EXPECT_EQ(controller.LastCheck()->sha256, right.sha256) << c.name;
        const std::string record = test::ReadWholeFile(s.recordPath);
        if (c.verdict == PackageVerdict::Damaged) {
            EXPECT_EQ(v.completions, 0) << c.name;
            EXPECT_FALSE(std::filesystem::exists(s.targetPath)) << c.name;
            EXPECT_THAT(v.messages, ::testing::ElementsAre(std::string(texts::kPackageDamaged))) << c.name;
            EXPECT_EQ(v.caption, "Start") << c.name;
            EXPECT_EQ(controller.Tag(), 0) << c.name;
            EXPECT_THAT(record, ::testing::HasSubstr("SQL64.zip: damaged, refused")) << c.name;
        } else {
            EXPECT_EQ(v.completions, 1) << c.name;
            EXPECT_EQ(test::ReadWholeFile(s.targetPath), content) << c.name;
            EXPECT_TRUE(v.messages.empty()) << c.name;
            EXPECT_EQ(record.empty(), c.verdict == PackageVerdict::Verified) << c.name;
        }
    }
}

// A 100000-byte prefix is on disk. The first three GETs break after 3000, 50000 and 0 body bytes,
// and the fourth completes. Verified shows the inherited prefix was hashed and every resume was
// followed.
TEST_F(PackageVerification, ThePrefixOfAnEarlierRunIsReadOnceAndBreaksAreFollowed) {
    const std::string content = test::RandomBytes(300000, 32);
    test::WriteWholeFile(Target(), content.substr(0, 100000));
    std::atomic<int> gets{0};
    FaultServer server(BreakingServer(content, {{1, 3000}, {2, 50000}, {3, 0}}, gets));
    TDownloadController::Settings s = SettingsFor(server);
    s.expected = EntryFor(content);
    TDownloadController controller(view, s);
    controller.Label17Click();
    EXPECT_EQ(OnDisk(), content);
    ASSERT_TRUE(controller.LastCheck().has_value());
    EXPECT_EQ(controller.LastCheck()->verdict, PackageVerdict::Verified);
    EXPECT_EQ(view.completions, 1);
}

// The leftover file is random data, so the finished file's digest cannot match. It is refused and
// deleted, and the second click starts from byte zero because nothing is left to resume.
TEST_F(PackageVerification, APartialFileThatIsNoPrefixOfThePackageIsRefused) {
    const std::string content = test::RandomBytes(120000, 33);
    test::WriteWholeFile(Target(), test::RandomBytes(50000, 99));  // left by something else
    std::atomic<int> gets{0};
    FaultServer server(BreakingServer(content, {}, gets));
    TDownloadController::Settings s = SettingsFor(server);
    s.expected = EntryFor(content);
    TDownloadController controller(view, s);
    controller.Label17Click();
    EXPECT_EQ(controller.LastCheck()->verdict, PackageVerdict::Damaged);
    EXPECT_FALSE(std::filesystem::exists(Target()));
    EXPECT_EQ(view.completions, 0);

    controller.Label17Click();  // fetched anew from the first byte
    EXPECT_EQ(OnDisk(), content);
    EXPECT_EQ(view.completions, 1);
}

TEST_F(PackageVerification, RewrittenBytesThatDifferFromTheFirstOnesAreCaught) {
    // The second answer carries another byte inside the 4096 bytes it writes again: what is on disk is
    // then not what was hashed as it first arrived.
    const std::string content = test::RandomBytes(120000, 34);
    // The changed byte at 58000 lies in 55904..59999, the span written again after the break at
    // 60000.
    std::string altered = content;
    altered[58000] ^= 0x20;
    std::atomic<int> gets{0};
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const bool first = r.method == "GET" && ++gets == 1;
        const std::string all = test::FileResponse(first ? content : altered, r);
        c.Send(first ? std::string_view(all).substr(0, all.find("\r\n\r\n") + 4 + 60000) : std::string_view(all));
        if (first)
            c.Abort();
    });
    TDownloadController::Settings s = SettingsFor(server);
    s.expected = EntryFor(content);
    TDownloadController controller(view, s);
    controller.Label17Click();
    // The resume asks from 55904 = 60000 - 4096, so the client rewinds 4096 bytes and receives the
    // altered byte there.
    EXPECT_THAT(GetRanges(server), ::testing::ElementsAre("bytes=0-", "bytes=55904-"));
    EXPECT_EQ(controller.LastCheck()->verdict, PackageVerdict::Damaged);
    EXPECT_EQ(view.completions, 0);
}

}  // namespace
}  // namespace keplo::download
