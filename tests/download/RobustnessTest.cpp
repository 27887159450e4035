// A 64 MiB package through a server that drops connections at random, and through a client that is
// killed and started again: the file always ends byte-identical and verified, every partial file is a
// prefix, and the breaks are tried again without anyone starting the download anew.
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "FaultServer.h"
#include "TempDir.h"
#include "platform/ChildProcess.h"

namespace keplo::download {
namespace {

using test::FaultServer;
using test::SeenRequest;
using test::ServerConnection;

constexpr std::size_t kPackageSize = 64u << 20;

std::string Sha256(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (unsigned i = 0; i < length; ++i)
        s += {hex[digest[i] >> 4], hex[digest[i] & 15]};
    return s;
}

// keplo-fetch with pauses of a few milliseconds between attempts, checking the file it ends with.
platform::ChildProcess StartFetch(const FaultServer& server, const test::TempDir& dir, const std::string& content) {
    const std::string expect = std::to_string(content.size()) + ":" + Sha256(content);
    return platform::ChildProcess::Start({KEPLO_FETCH_EXE, server.Url("/download/SQL64.zip"), dir.File("SQL64.zip"),
                                          "--read-timeout", "10", "--retry-unit-ms", "5", "--expect", expect},
                                         dir.File("stdout"), dir.File("stderr"));
}

TEST(Robustness, ServerDroppingConnectionsAtRandomPoints) {
    const std::string content = test::RandomBytes(kPackageSize, 64);
    std::mt19937 random(2024);
    // Where the first 25 answers break off: at a random place of the file, and every fifth one inside
    // its status line or headers. Each break is a reset or a close.
    std::vector<std::size_t> breakAt(25);
    for (auto& b : breakAt)
        b = random() % kPackageSize;
    std::sort(breakAt.begin(), breakAt.end());
    std::atomic<int> gets{0}, drops{0};
    std::mutex randomMutex;
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string all = test::FileResponse(content, r);
        const int get = r.method == "GET" ? gets++ : -1;
        if (get < 0 || get >= static_cast<int>(breakAt.size())) {
            c.Send(all);
            return;
        }
        const std::size_t body = all.find("\r\n\r\n") + 4;
        const auto first = static_cast<std::size_t>(test::RequestedSpan(r, kPackageSize).first);
        std::size_t cut;
        bool reset;
        {
            std::lock_guard lock(randomMutex);
            const bool inHead = get % 5 == 4 || breakAt[get] <= first;
            cut = inHead ? random() % body : body + (breakAt[get] - first);
            reset = random() % 2 == 0;
        }
        c.Send(std::string_view(all).substr(0, cut));
        ++drops;
        reset ? c.Abort() : c.Close();
    });
    test::TempDir dir;
    auto fetch = StartFetch(server, dir, content);
    const auto exit = fetch.Wait();
    EXPECT_EQ(exit.code, 0) << test::ReadWholeFile(dir.File("stderr"));
    EXPECT_EQ(drops.load(), 25);
    EXPECT_EQ(gets.load(), 26) << "one request per attempt; every break tried again without a new start";
    const std::string result = test::ReadWholeFile(dir.File("SQL64.zip"));
    EXPECT_EQ(result.size(), content.size());
    EXPECT_EQ(Sha256(result), Sha256(content));
}

TEST(Robustness, ClientKilledFiveTimesAndRestarted) {
    const std::string content = test::RandomBytes(kPackageSize, 65);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        // 64 KiB every 5 ms: the whole package takes about five seconds, long enough to kill.
        const std::string all = test::FileResponse(content, r);
        for (std::size_t at = 0; at < all.size() && c.Open(); at += 65536) {
            if (!c.Send(std::string_view(all).substr(at, 65536)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    test::TempDir dir;
    std::mt19937 random(77);
    std::size_t previous = 0;
    for (int kill = 0; kill < 5; ++kill) {
        auto fetch = StartFetch(server, dir, content);
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 350));
        fetch.Kill();
        (void)fetch.Wait();
        const std::string partial = test::ReadWholeFile(dir.File("SQL64.zip"));
        ASSERT_LT(partial.size(), content.size()) << "killed too late to test anything";
        ASSERT_EQ(partial, content.substr(0, partial.size())) << "after kill " << kill << ": not a true prefix";
        EXPECT_GE(partial.size() + 4096, previous) << "a restart never loses more than the rewind";
        previous = partial.size();
    }
    auto fetch = StartFetch(server, dir, content);
    EXPECT_EQ(fetch.Wait().code, 0) << test::ReadWholeFile(dir.File("stderr"));
    EXPECT_EQ(Sha256(test::ReadWholeFile(dir.File("SQL64.zip"))), Sha256(content));
}

}  // namespace
}  // namespace keplo::download
