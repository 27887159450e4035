// A 64 MiB package through a server that drops connections at random, and through a client that is
// killed and started again: the file always ends byte-identical, and every partial file is a prefix.
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <thread>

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

platform::ChildProcess StartFetch(const FaultServer& server, const test::TempDir& dir) {
    return platform::ChildProcess::Start(
        {KEPLO_FETCH_EXE, server.Url("/download/SQL64.zip"), dir.File("SQL64.zip"), "--read-timeout", "10"},
        dir.File("stdout"), dir.File("stderr"));
}

TEST(Robustness, ServerDroppingConnectionsAtRandomPoints) {
    const std::string content = test::RandomBytes(kPackageSize, 64);
    std::mt19937 random(2024);
    std::set<int> dropAt;  // GET request numbers that are broken off
    while (dropAt.size() < 25)
        dropAt.insert(static_cast<int>(random() % 1100));
    std::atomic<int> gets{0}, drops{0};
    std::mutex randomMutex;
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        const std::string all = test::FileResponse(content, r);
        if (r.method != "GET" || !dropAt.count(gets++)) {
            c.Send(all);
            return;
        }
        std::size_t cut;
        bool reset;
        {
            std::lock_guard lock(randomMutex);
            cut = random() % all.size();  // anywhere: status line, headers or body
            reset = random() % 2 == 0;
        }
        c.Send(std::string_view(all).substr(0, cut));
        ++drops;
        reset ? c.Abort() : c.Close();
    });
    test::TempDir dir;
    auto fetch = StartFetch(server, dir);
    const auto exit = fetch.Wait();
    EXPECT_EQ(exit.code, 0) << test::ReadWholeFile(dir.File("stderr"));
    EXPECT_EQ(drops.load(), 25);
    const std::string result = test::ReadWholeFile(dir.File("SQL64.zip"));
    EXPECT_EQ(result.size(), content.size());
    EXPECT_EQ(Sha256(result), Sha256(content));
}

TEST(Robustness, ClientKilledFiveTimesAndRestarted) {
    const std::string content = test::RandomBytes(kPackageSize, 65);
    FaultServer server([&](const SeenRequest& r, ServerConnection& c) {
        // About 1300 ranges at 2 ms each: the whole download takes a few seconds, long enough to kill.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        c.Send(test::FileResponse(content, r));
    });
    test::TempDir dir;
    std::mt19937 random(77);
    std::size_t previous = 0;
    for (int kill = 0; kill < 5; ++kill) {
        auto fetch = StartFetch(server, dir);
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 350));
        fetch.Kill();
        (void)fetch.Wait();
        const std::string partial = test::ReadWholeFile(dir.File("SQL64.zip"));
        ASSERT_LT(partial.size(), content.size()) << "killed too late to test anything";
        ASSERT_EQ(partial, content.substr(0, partial.size())) << "after kill " << kill << ": not a true prefix";
        EXPECT_GE(partial.size() + 4096, previous) << "a restart never loses more than the rewind";
        previous = partial.size();
    }
    auto fetch = StartFetch(server, dir);
    EXPECT_EQ(fetch.Wait().code, 0) << test::ReadWholeFile(dir.File("stderr"));
    EXPECT_EQ(Sha256(test::ReadWholeFile(dir.File("SQL64.zip"))), Sha256(content));
}

}  // namespace
}  // namespace keplo::download
